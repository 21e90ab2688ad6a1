// The benchmark's figures: samples per program, their median and worst, and
// the table that sets our program beside the ncurses peer.
#pragma once

#include <string>
#include <vector>

namespace vx::bench {

struct Series {
  std::vector<double> values;
  void add(double v) { values.push_back(v); }
  bool empty() const { return values.empty(); }
  double median() const;
  double worst() const;  // the largest
};

enum class Unit { BYTES, MILLIS, COUNT, KIB };

struct Row {
  std::string figure;
  Unit unit = Unit::COUNT;
  Series ours, peer;
  Series least;      // the least bytes the change takes, where that applies
  std::string note;  // e.g. the cells the change needs
};

class Report {
 public:
  Row& row(const std::string& figure, Unit unit, const std::string& note = "");
  // The table in Markdown: median and worst for each program, the ratio of
  // the medians, and the least needed with our median's ratio to it.
  std::string markdown(const std::string& ours_label, const std::string& peer_label) const;

 private:
  std::vector<Row> rows_;
};

std::string format_value(double v, Unit unit);

}  // namespace vx::bench
