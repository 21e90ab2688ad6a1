// The drivetrain relation as the tests' own statement of it: for each
// unknown, its five operations in order, each on the entered values, the two
// constants or the step before. Any number type with * and / runs it, so the
// hardware long double and Extended follow the very same steps.
#pragma once

#include <array>

#include "calc/calc_state.h"

namespace vx::test {

enum Operand { A, R, M, T, O, K, FT, PREVIOUS };

struct Step {
  char op;  // '*' or '/'
  Operand left;
  Operand right;
};

using Steps = std::array<Step, 5>;

inline const Steps& steps_for(Quantity q) {
  // ((T / ((P x Q) x 88)) x R) x K, with P x Q the product of the other two.
  static const Steps axle{{{'*', M, O},
                           {'*', PREVIOUS, FT},
                           {'/', T, PREVIOUS},
                           {'*', PREVIOUS, R},
                           {'*', PREVIOUS, K}}};
  static const Steps mph{{{'*', O, A},
                          {'*', PREVIOUS, FT},
                          {'/', T, PREVIOUS},
                          {'*', PREVIOUS, R},
                          {'*', PREVIOUS, K}}};
  static const Steps overdrive{{{'*', M, A},
                                {'*', PREVIOUS, FT},
                                {'/', T, PREVIOUS},
                                {'*', PREVIOUS, R},
                                {'*', PREVIOUS, K}}};
  // (((M / (P x K)) x O) x A) x 88.
  static const Steps rpm{{{'*', T, K},
                          {'/', M, PREVIOUS},
                          {'*', PREVIOUS, O},
                          {'*', PREVIOUS, A},
                          {'*', PREVIOUS, FT}}};
  static const Steps tire{{{'*', R, K},
                           {'/', M, PREVIOUS},
                           {'*', PREVIOUS, O},
                           {'*', PREVIOUS, A},
                           {'*', PREVIOUS, FT}}};
  switch (q) {
    case Quantity::AXLE:
      return axle;
    case Quantity::RPM:
      return rpm;
    case Quantity::MPH:
      return mph;
    case Quantity::TIRE:
      return tire;
    case Quantity::OVERDRIVE:
      break;
  }
  return overdrive;
}

// The operands of a solve in the number type X: A, R, M, T, O, K, 88.
template <class X>
struct Operands {
  std::array<X, 7> v;
};

template <class X, class FromDouble>
Operands<X> operands_of(const CalcState& s, FromDouble from) {
  return {{from(s.axle_ratio), from(s.engine_rpm), from(s.road_speed), from(s.tire_diameter),
           from(s.overdrive_ratio), from(PI_OVER_12), from(FT_PER_MIN_PER_MPH)}};
}

// Step i on the operands, with previous as the step before's value.
template <class X>
X run_step(const Step& step, const Operands<X>& in, X previous) {
  const X x = step.left == PREVIOUS ? previous : in.v[step.left];
  const X y = step.right == PREVIOUS ? previous : in.v[step.right];
  return step.op == '*' ? x * y : x / y;
}

// Every step's value, the last being the unknown in X.
template <class X>
std::array<X, 5> run_steps(Quantity q, const Operands<X>& in) {
  std::array<X, 5> out{};
  X previous{};
  for (std::size_t i = 0; i < 5; ++i) previous = out[i] = run_step(steps_for(q)[i], in, previous);
  return out;
}

}  // namespace vx::test
