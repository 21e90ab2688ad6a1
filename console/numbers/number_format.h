// The text forms of numbers for display: number_text for the fields and the
// echo, format_picture for the result lines.
//
// Every form starts from the value's 16 significant decimal digits, correctly
// rounded from its exact binary value. Nothing here depends on the C locale,
// the floating-point rounding mode or printf.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// Sign character (blank or "-"), then up to 15 significant digits, in plain or
// "D" exponent form: 0 -> " 0", 0.85 -> " .85", 1e15 -> " 1D+15".
// Negative zero gives " 0"; infinities " OVERFLOW" and "-OVERFLOW"; NaN " NAN".
std::string number_text(double value);

// The value laid out by a picture of "#" with an optional "." and decimals;
// other text around the picture is literal: 2.675 in "###.##" -> "  2.68".
// The first run of "#" (or ".#") is the picture; any later "#" is literal.
// Too wide by 1 to 4: "%" and the full value ("%1234.50"); wider: "%", sign,
// the pictured places and an exponent (123456789 in "##.##" -> "% 1.23D+08";
// the exponent 123 shows as "D+%3").
// A value that rounds to zero shows no "-". Infinities stand as "%OVERFLOW"
// and "%-OVERFLOW", NaN as "%NAN". Text without any "#" comes back as it is.
std::string format_picture(double value, std::string_view picture);

}  // namespace vx
