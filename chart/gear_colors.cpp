// The hues in the order gears take them: red, green, blue, magenta, brown
// and cyan, which stay apart from each other on a dark or a white ground.
#include "chart/gear_colors.h"

namespace vx::chart {
namespace {

struct Hue {
  int bright_sgr;
  int normal_sgr;
  const char* rgb;
};
constexpr Hue kHues[] = {
    {91, 31, "#aa0000"}, {92, 32, "#00aa00"}, {94, 34, "#0000aa"},
    {95, 35, "#aa00aa"}, {93, 33, "#aa5500"}, {96, 36, "#00aaaa"},
};
constexpr std::size_t kHueCount = sizeof kHues / sizeof kHues[0];
constexpr const char* kDashes[] = {nullptr, "9 5", "2 4"};

}  // namespace

GearColor gear_color(std::size_t gear) {
  const Hue& hue = kHues[gear % kHueCount];
  const std::size_t round = gear / kHueCount;
  return {round % 2 == 0 ? hue.bright_sgr : hue.normal_sgr, hue.rgb, kDashes[round % 3]};
}

}  // namespace vx::chart
