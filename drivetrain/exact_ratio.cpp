// Reading ratio texts and multiplying them without rounding.
#include "drivetrain/exact_ratio.h"

namespace vx::drivetrain {

std::optional<ExactRatio> read_ratio(std::string_view text) {
  const std::size_t at = text.find_first_of(":/");
  if (at == std::string_view::npos) {
    const std::optional<Decimal> plain = Decimal::read(text);
    if (!plain) return std::nullopt;
    return ExactRatio{*plain, Decimal(1)};
  }
  const std::string_view rest = text.substr(at + 1);
  if (rest.find_first_of(":/") != std::string_view::npos) return std::nullopt;
  const std::optional<Decimal> num = Decimal::read(text.substr(0, at));
  const std::optional<Decimal> den = Decimal::read(rest);
  if (!num || !den || den->is_zero()) return std::nullopt;
  return ExactRatio{*num, *den};
}

ExactRatio product(std::span<const ExactRatio> factors) {
  ExactRatio p;
  for (const ExactRatio& f : factors) {
    p.num = p.num * f.num;
    p.den = p.den * f.den;
  }
  return p;
}

std::optional<double> nearest_double(const ExactRatio& ratio) {
  return nearest_quotient(ratio.num, ratio.den);
}

ExactRatio scaled(const Decimal& value, const ExactRatio& ratio) {
  static const Decimal kOne(1);
  return {ratio.num == kOne ? value : value * ratio.num, ratio.den};
}

std::optional<double> nearest_double(const Decimal& value, const ExactRatio& ratio) {
  return nearest_double(scaled(value, ratio));
}

ExactRatio quotient(const ExactRatio& a, const ExactRatio& b) {
  return {a.num * b.den, a.den * b.num};
}

ExactRatio operator*(const ExactRatio& a, const ExactRatio& b) {
  return {a.num * b.num, a.den * b.den};
}

}  // namespace vx::drivetrain
