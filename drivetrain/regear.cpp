// The regear ratio as one exact quotient, and the list of ratios sold.
#include "drivetrain/regear.h"

#include <algorithm>

namespace vx::drivetrain {
namespace {

// The ratios that ring-and-pinion sets for the common axles are made in.
constexpr CommonRatio kCommon[] = {
    {"2.73", 2.73}, {"3.07", 3.07}, {"3.08", 3.08}, {"3.23", 3.23}, {"3.27", 3.27}, {"3.31", 3.31},
    {"3.42", 3.42}, {"3.45", 3.45}, {"3.55", 3.55}, {"3.73", 3.73}, {"3.90", 3.90}, {"3.91", 3.91},
    {"4.10", 4.10}, {"4.11", 4.11}, {"4.30", 4.30}, {"4.33", 4.33}, {"4.44", 4.44}, {"4.56", 4.56},
    {"4.63", 4.63}, {"4.88", 4.88}, {"5.13", 5.13}, {"5.29", 5.29}, {"5.38", 5.38}, {"5.71", 5.71},
    {"5.89", 5.89}, {"6.17", 6.17}, {"6.50", 6.50}, {"7.17", 7.17},
};

}  // namespace

std::optional<double> regear_ratio(const ExactRatio& axle, const ExactRatio& old_tire,
                                   const ExactRatio& new_tire) {
  return nearest_double(quotient(axle * new_tire, old_tire));
}

std::span<const CommonRatio> common_axle_ratios() {
  return kCommon;
}

std::vector<CommonRatio> nearest_common_ratios(double ratio, std::size_t below, std::size_t above) {
  const CommonRatio* first_above =
      std::lower_bound(std::begin(kCommon), std::end(kCommon), ratio,
                       [](const CommonRatio& c, double r) { return c.value < r; });
  const auto start = first_above - std::min<std::ptrdiff_t>(below, first_above - kCommon);
  const auto end = first_above + std::min<std::ptrdiff_t>(above, std::end(kCommon) - first_above);
  return {start, end};
}

std::optional<double> percent_change(double from, double to) {
  if (from == 0) return std::nullopt;
  const Decimal f = Decimal::of_double(from);
  return nearest_quotient((Decimal::of_double(to) - f) * Decimal(100), f);
}

}  // namespace vx::drivetrain
