// The entered quantities of CalcState by Quantity.
#include "calc/calc_state.h"

namespace vx {

double& CalcState::entered(Quantity q) {
  switch (q) {
    case Quantity::AXLE:
      return axle_ratio;
    case Quantity::RPM:
      return engine_rpm;
    case Quantity::MPH:
      return road_speed;
    case Quantity::TIRE:
      return tire_diameter;
    case Quantity::OVERDRIVE:
      break;
  }
  return overdrive_ratio;
}

double CalcState::entered(Quantity q) const {
  return const_cast<CalcState&>(*this).entered(q);
}

QuantityValues CalcState::entered_values() const {
  QuantityValues v;
  for (Quantity q : kQuantities) v[q] = entered(q);
  return v;
}

}  // namespace vx
