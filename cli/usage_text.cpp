// The usage, options and examples, as `veltranox --help` prints them.
#include "cli/usage_text.h"

namespace vx::cli {

// Holds the help as one raw string literal, so every line break, space and backslash below is
// output as it stands; the backslash in the second example is text, not a line continuation. The
// text starts right after the opening parenthesis to avoid a blank first line, and its last line
// break ends the output. The sequence of a closing parenthesis and a double quote would end the
// literal early. The included header's extern declaration gives this const external linkage;
// without it other sources could not link to it. The decimals listed under Output repeat
// kReadingDecimals by hand, so the two must change together.
const std::string_view kUsageText =
    R"(Usage: veltranox                 the full-screen calculator (needs a terminal)
       veltranox OPTION...      solve from the command line
       veltranox --help | -h | --version

Veltranox relates five quantities of a drivetrain:
  engine RPM x tyre diameter x 0.2618 = 88 x MPH x axle ratio x overdrive ratio
Give four of them; the fifth, left out or given as 0, is solved.

Quantities:
  --axle A        axle (final-drive) ratio
  --rpm R         engine speed in revolutions per minute
  --mph M         road speed in miles per hour
  --kmh K         road speed in kilometres per hour, instead of --mph; with
                  --kmh 0 the speed is solved and shown in km/h
  --tire T        tyre diameter (also --tyre): inches (28 or 28in),
                  millimetres (711mm), a metric size (275/65R18 or ZR18,
                  P or LT before it) or a flotation size (33x12.50R15);
                  shown and solved in inches
  --overdrive O   overdrive ratio (or any other reduction); 1 unless given
A value follows its option (--mph 60) or an "=" (--mph=60). It is a decimal
number (sign, digits, point, exponent: 60, -1.5, 2.5e3), a list of values
separated by commas (3.06,1.63,1,0.7), or a range FROM:TO:STEP (30:80:5, both
ends included, STEP above 0); a list may hold ranges. Only the unknown is 0.

Output:
  With single values, the unknown alone on one line, as the shortest decimal
  text that reads back to the same double (the value the full-screen program
  computes for the same entries).
  With a list or a range, a table: one row per combination, the option given
  first varying slowest, at most 100000 rows. Its columns are axle, rpm, mph
  (kmh when the speed is in km/h), tire (inches) and overdrive.
  --csv           the table as CSV (RFC 4180) with a header row
  --json          the table as a JSON array of objects
                  (either makes single values a table of one row)
  Without either, aligned text with a header line, rounded as the screen
  rounds its results: axle 2 decimals, rpm 0, mph and kmh 1, tire 1,
  overdrive 3. CSV and JSON give every value in full (shortest) form.

Exit status: 0 done; 1 a result beyond the range of a double, or output that
cannot be written; 2 arguments that cannot be used (one line on standard
error says which).

Examples:
  veltranox --axle 3.23 --rpm 2500 --tire 29
      the road speed in MPH
  veltranox --axle 3.73 --tire 285/75R16 --overdrive 3.06,1.63,1,0.7 \
            --mph 30:80:10
      the engine speed at 30 to 80 MPH in four gears
  veltranox --rpm 2000 --kmh 100 --tire 711mm --axle 0 --csv
      the axle ratio as CSV
)";

}  // namespace vx::cli
