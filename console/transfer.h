// Transfers of control: a due trap sends the program to one of its points by
// unwinding to the loop that runs the points. Transfer is the only exception
// the console throws, and run_points is the only place that catches it.
#pragma once

#include <optional>

namespace vx {

// A point of the program, numbered by the program itself.
using PointId = int;

struct Transfer {
  PointId target;
};

// Runs the program's points, starting at `start`. `run(point)` runs one point
// and returns the point that follows, or nothing when the program is done. A
// transfer abandons the point under way and goes on at its target; nothing of
// the abandoned point stays behind, however often this happens.
template <typename RunPoint>
void run_points(PointId start, RunPoint&& run) {
  std::optional<PointId> point = start;
  while (point) {
    try {
      point = run(*point);
    } catch (const Transfer& t) {
      point = t.target;
    }
  }
}

}  // namespace vx
