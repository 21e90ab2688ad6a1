// Placeholder until the number forms land.
#include "console/number_text.h"

#include "console/console.h"

namespace vx {

std::string number_text(double) { return " 0"; }
std::string format_picture(double, std::string_view picture) { return std::string(picture); }
double parse_number(std::string_view) { return 0; }
void put_number(Console& con, double value) { con.put_text(number_text(value) + " "); }

}  // namespace vx
