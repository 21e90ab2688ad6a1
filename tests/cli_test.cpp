// The command line from the outside: what each kind of argument gives, the
// tables in each form read back, and every error with its message and status.
// Expected doubles were worked out apart from this code: IEEE division of
// exact integers where that is the exact quotient rounded once, and exact
// rational arithmetic for the rest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <streambuf>
#include <string>

#include "calc/build_settings.h"
#include "calc/solver.h"
#include "tests/cli_run.h"
#include "tests/table_readers.h"

namespace vx::test {
namespace {

// No decimal text of fewer significant digits reads back to the value.
bool is_shortest(const std::string& text, double value) {
  // Only the part before an exponent is counted: "1.5e300" has two digits.
  std::size_t digits = 0;
  for (char c : text.substr(0, text.find_first_of("eE")))
    digits += std::isdigit(static_cast<unsigned char>(c)) ? 1 : 0;
  // Leading zeros ("0.5") are no significant digits.
  const std::size_t lead = text.find_first_of("123456789");
  const std::size_t point = text.find('.');
  // Taking a sign and a point off the position of the first nonzero digit leaves the number of
  // leading zeros. For "-0.05" three digits are counted and lead is 4, so 4 - 1 - 1 = 2 zeros go
  // and one digit is left.
  if (lead != std::string::npos) digits -= lead - (text[0] == '-' ? 1 : 0) - (point < lead ? 1 : 0);
  // A single digit cannot be shortened; returning here also keeps the precision below from going
  // negative.
  if (digits <= 1) return true;
  char shorter[40];
  // %e writes one digit before the point, so a precision of digits - 2 gives digits - 1 in all.
  // For "66.7" the precision is 1 and the text 6.7e+01, which reads back as 67, so "66.7" counts
  // as shortest.
  std::snprintf(shorter, sizeof shorter, "%.*e", static_cast<int>(digits) - 2, value);
  return std::strtod(shorter, nullptr) != value;
}

TEST(CommandLineSolve, PrintsTheUnknownAloneAsTheShortestTextOfItsDouble) {
  // Hexadecimal literals give the doubles bit for bit. 0x1.0b1af1eeebe5cp+6, about 66.776, recurs
  // because a speed left out, a speed of 0, an overdrive of 1, other spellings of the numbers and
  // --tyre must all lead to the same solve.
  struct Case {
    const char* args;
    double want;
  } cases[] = {
      {"--axle 3.23 --rpm 2500 --mph 0 --tire 29", 0x1.0b1af1eeebe5cp+6},
      {"--axle 3.23 --rpm 2500 --tire 29", 0x1.0b1af1eeebe5cp+6},  // left out
      {"--rpm 2500 --mph 60 --tire 29", 0x1.cc22211c9b26dp+1},
      {"--axle=3.23 --mph=60 --tire=29 --overdrive=1", 0x1.18c9c69d11f8cp+11},
      {"--axle 3.23 --rpm 2500 --mph 60", 0x1.a0ea0f8de0856p+4},
      {"--axle 3.23 --rpm 2500 --mph 60 --tire 29 --overdrive 0", 0x1.1ce98a9873174p+0},
      {"--axle 4.10 --rpm 3000 --tire 31.5 --overdrive 0.7", 0x1.87d44a0e902d8p+6},
      {"--axle -3.23 --rpm 2500 --tire 29", -0x1.0b1af1eeebe5cp+6},
      {"--axle 3.23e0 --rpm +2.5E3 --tire 29. --overdrive 1", 0x1.0b1af1eeebe5cp+6},
      {"--tyre 29 --axle 3.23 --rpm 2500", 0x1.0b1af1eeebe5cp+6},
      // The speed in km/h: 66.776... mph times 1.609344, rounded once.
      {"--axle 3.23 --rpm 2500 --tire 29 --kmh 0", 0x1.addd3eb4c1631p+6},
  };
  for (const Case& c : cases) {
    const CliRun r = run_cli(c.args);
    EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.args;
    ASSERT_EQ(r.out.find('\n'), r.out.size() - 1) << c.args << ": not one line: " << r.out;
    const std::string text = r.out.substr(0, r.out.size() - 1);
    EXPECT_EQ(read_back(text), c.want) << c.args << ": " << text;
    EXPECT_TRUE(is_shortest(text, c.want)) << c.args << ": " << text;
  }
}

TEST(CommandLineSolve, ASpeedInKmhIsTurnedIntoMphExactlyBeforeTheSolve) {
  CalcState s;
  s.axle_ratio = 3.73;
  // 100 / 1.609344 scaled to whole numbers is 100000000 / 1609344, and 64 divides both. The two
  // literals are exact doubles, so the quotient is rounded only once.
  s.road_speed = 1562500.0 / 25146.0;  // 100 km/h
  s.tire_diameter = 28;
  const CliRun r = run_cli("--axle 3.73 --kmh 100 --tire 28");
  EXPECT_EQ(read_back(r.out), compute_unknown(Quantity::RPM, s)) << r.out << r.err;
}

TEST(CommandLineSolve, ASpeedInKmhOnOrNearAHalfwayPointIsRoundedOnce) {
  // Each km/h text is, in miles per hour, exactly halfway between two
  // doubles, or a hair above or below: where a few digits of the quotient
  // cannot decide, all of them must.
  struct Case {
    // Kept as text because the deciding digits would not survive in a double: the first two are
    // both nearest to 100, yet their speeds in mph must differ in the last place, ...3e against
    // ...3f.
    const char* kmh;
    // The second and fourth texts approach ...3f from its two ends, just above the halfway point
    // below it and just below the one above it. The ties themselves go to ...3e and ...40, whose
    // last bit is 0.
    double mph;
  } cases[] = {
      {"99.99999999999999920373738859780132770538330078125", 0x1.f118d1f6acb3ep+5},  // to even
      {"99.999999999999999203737388597801327705383300781250000001", 0x1.f118d1f6acb3fp+5},
      {"100.00000000000001063881427398882806301116943359375", 0x1.f118d1f6acb40p+5},  // to even
      {"100.000000000000010638814273988828063011169433593749999999999", 0x1.f118d1f6acb3fp+5},
  };
  for (const Case& c : cases) {
    CalcState s;
    s.axle_ratio = 3.73;
    s.road_speed = c.mph;
    s.tire_diameter = 28;
    const CliRun r = run_cli({"--axle", "3.73", "--tire", "28", "--kmh", c.kmh});
    EXPECT_EQ(read_back(r.out), compute_unknown(Quantity::RPM, s))
        << c.kmh << ": " << r.out << r.err;
  }
}

// The tyre column of a one-row CSV table, in inches.
double tire_inches(const std::string& tire) {
  const CliRun r = run_cli({"--axle", "3.73", "--mph", "60", "--tire", tire, "--csv"});
  EXPECT_EQ(r.status, 0) << tire << ": " << r.err;
  const auto csv = read_csv(r.out);
  // NAN compares unequal to everything, so an unreadable table fails the caller's check too. The
  // size is 2 for the header and one row.
  if (!csv || csv->size() != 2) return NAN;
  return read_back((*csv)[1][3]);
}

TEST(CommandLineTire, EachFormGivesItsDiameterInInches) {
  struct Case {
    const char* tire;
    double inches;
  } cases[] = {
      {"28", 28},
      {"28in", 28},
      {"28.5IN", 28.5},
      {"35in", 35},
      {"35\"", 35},
      {"711mm", 3555.0 / 127},  // 711 / 25.4
      {"711MM", 3555.0 / 127},
      {"889mm", 35},
      {"88.9cm", 35},
      {"71.1cm", 7110.0 / 254.0},
      // The rim and two sidewalls: (rim x 1270 + width x aspect) / 1270.
      {"275/65R18", (18 * 1270.0 + 275 * 65) / 1270},
      {"P275/65R18", (18 * 1270.0 + 275 * 65) / 1270},
      {"LT285/75R16", (16 * 1270.0 + 285 * 75) / 1270},
      {"lt285/75r16", (16 * 1270.0 + 285 * 75) / 1270},
      {"265/70R17LT", (17 * 1270.0 + 265 * 70) / 1270},
      {"255/40R19.5", (24765.0 + 255 * 40) / 1270},
      {"245/40ZR18", (18 * 1270.0 + 245 * 40) / 1270},
      // A load index and speed rating after the size change nothing.
      {"LT285/75R16 126/123R", (16 * 1270.0 + 285 * 75) / 1270},
      {"265/70R17 113T", (17 * 1270.0 + 265 * 70) / 1270},
      {"33x12.50R15", 33},
      {"33x12.50R15LT", 33},
      {"33x12.50-15", 33},
      {"35X12.5R17LT", 35},
      {"LT37x13.50R20", 37},
      // 63360 / (pi x 640), pi exact: worked out in exact rationals.
      {"640rpmi", 0x1.f833ee9d4222ap+4},
  };
  for (const Case& c : cases) EXPECT_EQ(tire_inches(c.tire), c.inches) << c.tire;
}

TEST(CommandLineTable, RowsComeInOptionOrderWithTheLastVaryingFastest) {
  // Three speeds times two overdrives make six rows, seven with the header. The rpm is not given,
  // so it is the solved column.
  const CliRun r = run_cli("--axle 3.73 --mph 30:40:5 --tire 28 --overdrive 1,0.7 --csv");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto csv = read_csv(r.out);
  ASSERT_TRUE(csv) << r.out;
  ASSERT_EQ(csv->size(), 7u) << r.out;
  EXPECT_EQ((*csv)[0], (std::vector<std::string>{"axle", "rpm", "mph", "tire", "overdrive"}));
  const double want[][2] = {{30, 1}, {30, 0.7}, {35, 1}, {35, 0.7}, {40, 1}, {40, 0.7}};
  for (std::size_t i = 0; i < 6; ++i) {
    const std::vector<std::string>& row = (*csv)[i + 1];
    ASSERT_EQ(row.size(), 5u);
    CalcState s;
    s.axle_ratio = 3.73;
    s.road_speed = want[i][0];
    s.tire_diameter = 28;
    s.overdrive_ratio = want[i][1];
    EXPECT_EQ(read_back(row[0]), 3.73);
    EXPECT_EQ(read_back(row[2]), want[i][0]) << "row " << i;
    EXPECT_EQ(read_back(row[4]), want[i][1]) << "row " << i;
    EXPECT_EQ(read_back(row[1]), compute_unknown(Quantity::RPM, s)) << "row " << i;
  }
  // Given the other way round, the overdrive varies slowest.
  const auto swapped =
      read_csv(run_cli("--overdrive 1,0.7 --axle 3.73 --mph 30:40:5 --tire 28 --csv").out);
  ASSERT_TRUE(swapped && swapped->size() == 7u);
  // The columns keep their order whatever the order of the options; only the rows move. Row 2 is
  // now 35 with 1, where the first table has 30 with 0.7.
  EXPECT_EQ((*swapped)[2][2], "35");
  EXPECT_EQ((*swapped)[2][4], "1");
}

// The values of one column of a CSV table, as given.
std::vector<std::string> column(const std::string& args, std::size_t k) {
  const auto csv = csv_of(args + " --csv");
  std::vector<std::string> values;
  for (std::size_t i = 1; i < csv.size(); ++i) values.push_back(csv[i][k]);
  return values;
}

TEST(CommandLineTable, RangesStepInDecimalsAndIncludeTheirEnd) {
  using V = std::vector<std::string>;
  // Added up in binary, the third would be 0.30000000000000004.
  EXPECT_EQ(column("--axle 3.73 --tire 28 --mph 0.1:0.3:0.1", 2), (V{"0.1", "0.2", "0.3"}));
  EXPECT_EQ(column("--axle 3.73 --tire 28 --mph 1:2:0.3", 2), (V{"1", "1.3", "1.6", "1.9"}));
  EXPECT_EQ(column("--axle 3.73 --tire 28 --mph 5:5:1", 2), (V{"5"}));
  EXPECT_EQ(column("--axle 3.73 --tire 28 --mph -1.5:1.5:1", 2), (V{"-1.5", "-0.5", "0.5", "1.5"}));
  EXPECT_EQ(column("--axle 3.73 --mph 60 --overdrive 3.06,1:2:0.5,0.7 --tire 28", 4),
            (V{"3.06", "1", "1.5", "2", "0.7"}));
  EXPECT_EQ(column("--axle 3.73 --mph 60 --tire 700mm:720mm:10mm", 3),
            (V{"27.559055118110237", "27.95275590551181", "28.346456692913385"}));
  EXPECT_EQ(column("--axle 3.73 --tire 28 --kmh 50,100.0", 2), (V{"50", "100"}));
}

TEST(CommandLineTable, JsonIsAnArrayOfObjectsWithTheFiveKeys) {
  const CliRun r = run_cli("--axle 3.73 --tire 28 --mph 30:40:10 --rpm 0 --json");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = JsonReader(r.out).read();
  ASSERT_TRUE(rows) << r.out;
  ASSERT_EQ(rows->size(), 2u);
  for (const JsonObject& o : *rows) {
    ASSERT_EQ(o.size(), 5u) << r.out;
    CalcState s;
    s.axle_ratio = o.at("axle");
    s.road_speed = o.at("mph");
    s.tire_diameter = o.at("tire");
    s.overdrive_ratio = o.at("overdrive");
    EXPECT_EQ(o.at("rpm"), compute_unknown(Quantity::RPM, s));
  }
  EXPECT_EQ(rows->at(1).at("mph"), 40);
  // The speed solved in km/h names its column so.
  const auto kmh =
      JsonReader(run_cli("--axle 3.23 --rpm 2500 --tire 29 --kmh 0 --json").out).read();
  ASSERT_TRUE(kmh && kmh->size() == 1u);
  EXPECT_EQ(kmh->at(0).count("mph"), 0u);
  EXPECT_EQ(kmh->at(0).at("kmh"), 0x1.addd3eb4c1631p+6);
}

TEST(CommandLineTable, AlignedTextShowsInputsAsGivenAndRoundsOnlyTheSolvedValue) {
  // 4.5556 and 4.56 stay apart (rounded to the screen's 2 decimals, both
  // would read 4.56); 4.5600 is 4.56, its shortest exact form.
  const CliRun r = run_cli(
      "--axle 4.5556,4.56,4.5600 --rpm 0 --mph -10,65.5 --tire 28.0 "
      "--overdrive 0.7");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "  axle    rpm   mph  tire  overdrive\n"
            "4.5556   -383   -10    28        0.7\n"
            "4.5556   2507  65.5    28        0.7\n"
            "  4.56   -383   -10    28        0.7\n"
            "  4.56   2510  65.5    28        0.7\n"
            "  4.56   -383   -10    28        0.7\n"
            "  4.56   2510  65.5    28        0.7\n");
  // One solve with --csv or --json is a table of one row.
  EXPECT_EQ(run_cli("--axle 3 --rpm 2000 --tire 28 --mph 0 --csv").out.substr(0, 28),
            "axle,rpm,mph,tire,overdrive\n");
}

TEST(CommandLineTable, AListOrARangeIsATableEvenOfOneRowAndASingleValueIsNot) {
  struct Case {
    const char* args;
    const char* out;
  } cases[] = {
      {"--axle 3.73 --tire 28 --mph 30:80:10",
       "axle   rpm  mph  tire  overdrive\n"
       "3.73  1343   30    28          1\n"
       "3.73  1791   40    28          1\n"
       "3.73  2239   50    28          1\n"
       "3.73  2687   60    28          1\n"
       "3.73  3134   70    28          1\n"
       "3.73  3582   80    28          1\n"},
      {"--axle 3.73 --tire 28 --mph 5:5:1",
       "axle  rpm  mph  tire  overdrive\n"
       "3.73  224    5    28          1\n"},
      {"--axle 3.73 --tire 28 --mph 5", "223.88956340718323\n"},
  };
  for (const Case& c : cases) {
    const CliRun r = run_cli(c.args);
    EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
}

// Where each field of a line ends: the columns are right-aligned.
std::vector<std::size_t> field_ends(const std::string& line) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != ' ' && (i + 1 == line.size() || line[i + 1] == ' ')) ends.push_back(i);
  }
  return ends;
}

TEST(CommandLineTable, EveryLineOfTheAlignedTextLinesUpWithTheHeader) {
  for (const char* args : {
           // The value nearest 0 is inside the range and gives the widest result.
           "--rpm 2000 --tire 28 --mph -10.5:10.5:1",
           "--axle 3.73 --rpm 2000 --mph -10.5:10.5:1",
           // Results on both sides of 10^14, where the text takes an exponent.
           "--axle 3.73 --tire 28 --mph 1e12,1e13,3e13",
           "--axle -12.5:7.5:1 --rpm 9e-14 --mph 5.66 --overdrive -6e9,-28",
           // Exponents of two digits and of three.
           "--axle 3.73 --tire 28 --mph 1e90,1e100,-1e99",
       }) {
    const CliRun r = run_cli(args);
    ASSERT_EQ(r.status, 0) << args << ": " << r.err;
    std::istringstream lines(r.out);
    std::string header;
    std::getline(lines, header);
    const std::vector<std::size_t> ends = field_ends(header);
    ASSERT_EQ(ends.size(), 5u) << header;
    for (std::string line; std::getline(lines, line);) {
      EXPECT_EQ(line.size(), header.size()) << args << "\n" << header << "\n" << line;
      EXPECT_EQ(field_ends(line), ends) << args << "\n" << header << "\n" << line;
    }
  }
}

TEST(CommandLineTable, WhereTheStreamAddsCarriageReturnsCsvLeavesThemOut) {
  const std::string args = "--axle 3.73 --mph 30:40:10 --tire 28";
  EXPECT_EQ(run_cli(args + " --csv", StreamNewlines::ADDS_CR).out.find('\r'), std::string::npos);
  EXPECT_EQ(run_cli(args, StreamNewlines::ADDS_CR).out, run_cli(args).out);
}

TEST(CommandLineTable, AtMostTheRowLimit) {
  // 100000 rows exactly, from one option or as 400 x 250: the limit itself is allowed.
  for (const char* args : {"--axle 3.73 --tire 28 --mph 1:100000:1 --csv",
                           "--axle 1:400:1 --tire 28 --mph 1:250:1 --csv"}) {
    const CliRun full = run_cli(args);
    ASSERT_EQ(full.status, 0) << args << ": " << full.err;
    std::size_t lines = 0;
    for (char c : full.out) lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(lines, 100001u) << args;
  }
  const CliRun over = run_cli("--axle 1:401:1 --tire 28 --mph 1:250:1 --csv");
  EXPECT_EQ(over.status, 2);
  EXPECT_EQ(over.out, "");
  EXPECT_EQ(over.err, "veltranox: the table would have more than 100000 rows\n");
}

TEST(CommandLineErrors, EachBadArgumentIsOneLineNamingItWithStatus2) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--axle", "3.73", "--rpm", "2000", "--mph", "6O"}, "--mph: not a number: \"6O\""},
      {{"--axle", "3.73", "--rpm", "2000", "--mph", "1D2"}, "--mph: not a number: \"1D2\""},
      {{"--axle", "3.73", "--rpm", "2000", "--mph", " 60"}, "--mph: not a number: \" 60\""},
      {{"--axle", "3.73", "--rpm", "2000", "--mph", "&H10"}, "--mph: not a number: \"&H10\""},
      {{"--axle", "3.73", "--rpm", "2000", "--mph", "inf"}, "--mph: not a number: \"inf\""},
      {{"--axle", "3.73", "--rpm", "2000", "--mph", "1e"}, "--mph: not a number: \"1e\""},
      {{"--axle", "3.73", "--rpm", "2000", "--mph="}, "--mph: not a number: \"\""},
      // What was given is shown as it was, on one line, with nothing a
      // terminal would act on: control characters, bytes that are no UTF-8
      // and C1 controls as escapes; well-formed UTF-8 as it is.
      {{"--axle", "3.73", "--rpm", "2000", "--mph", "6\n0"}, "--mph: not a number: \"6\\n0\""},
      {{"--axle", "3.73", "--rpm", "2000", "--mph", "\x1b[2J\t"},
       "--mph: not a number: \"\\x1B[2J\\t\""},
      {{"--axle", "3.73", "--rpm", "2000", "--mph",
        "6\x7f"
        "0"},
       "--mph: not a number: \"6\\x7F0\""},
      {{"--axle", "3.73", "--rpm", "2000", "--mph", "6\"0\\"},
       "--mph: not a number: \"6\\\"0\\\\\""},
      {{"--axle", "3.73", "--rpm", "2000", "--mph", "60\xc3\xa9"},
       "--mph: not a number: \"60\xc3\xa9\""},
      {{"--axle", "3.73", "--rpm", "2000", "--mph", "60\xff\xc3"},
       "--mph: not a number: \"60\\xFF\\xC3\""},
      {{"--axle", "3.73", "--rpm", "2000", "--mph",
        "\xc2\x9b"
        "1"},
       "--mph: not a number: \"\\xC2\\x9B1\""},
      {{"--axle", "3.73", "--sp\reed", "60"}, "unknown option: \"--sp\\reed\""},
      {{"--axle", "3.73", "--rpm", "2000", "--tire", ""},
       "--tire: not a tyre diameter or size: \"\""},
      {{"--axle", "3.73", "--rpm", "2000", "--tire", "28ft"},
       "--tire: not a tyre diameter or size: \"28ft\""},
      {{"--axle", "3.73", "--rpm", "2000", "--tire", "275/65"},
       "--tire: not a tyre diameter or size: \"275/65\""},
      {{"--axle", "3.73", "--rpm", "2000", "--tire", "275/0R18"},
       "--tire: not a tyre diameter or size: \"275/0R18\""},
      // A flotation size needs its width, a number.
      {{"--axle", "3.73", "--rpm", "2000", "--tire", "33xR15"},
       "--tire: not a tyre diameter or size: \"33xR15\""},
      {{"--axle", "3.73", "--rpm", "2000", "--tire", "33xabcR15"},
       "--tire: not a tyre diameter or size: \"33xabcR15\""},
      {{"--axle", "3.73", "--rpm", "2000", "--tire", "28:30"},
       "--tire: a range is FROM:TO:STEP: \"28:30\""},
      {{"--axle", "3.73", "--rpm", "2000", "--tire", "28:30mm:1"},
       "--tire: a range takes one unit: \"28:30mm:1\""},
      {{"--axle", "3.73", "--rpm", "2000", "--tire", "1e400"}, "--tire: out of range: \"1e400\""},
      {{"--axle", "3.73", "--rpm", "2000", "--tire", "1e-400"}, "--tire: out of range: \"1e-400\""},
      {{"--axle", "3.73", "--tire", "28", "--mph", "30:80:0"},
       "--mph: the step must be above 0: \"30:80:0\""},
      {{"--axle", "3.73", "--tire", "28", "--mph", "30:80:-5"},
       "--mph: the step must be above 0: \"30:80:-5\""},
      {{"--axle", "3.73", "--tire", "28", "--mph", "80:30:5"},
       "--mph: the range runs the wrong way: \"80:30:5\""},
      {{"--axle", "3.73", "--tire", "28", "--mph", "30,,40"},
       "--mph: an empty value in a list: \"30,,40\""},
      // Where the unknown's mark is 0, no list or range may hold a 0.
      {{"--axle", "3.73", "--tire", "28", "--rpm", "0", "--mph", "0,40,50"},
       "--mph: 0 in a list or range (the unknown is 0 alone): \"0\""},
      {{"--axle", "3.73", "--tire", "28", "--mph", "-10:10:5", "--rpm", "0"},
       "--mph: 0 in a list or range (the unknown is 0 alone): \"-10:10:5\""},
      {{"--axle", "3.73", "--tire", "28", "--mph", "1:200000:1"},
       "--mph: more values than a table has rows (100000): \"1:200000:1\""},
      {{"--axle", "3.73", "--tire", "28", "--mph"}, "--mph: needs a value"},
      {{"--axle", "3.73", "--tire", "28", "--speed", "60"}, "unknown option: \"--speed\""},
      {{"--axle", "3.73", "-x"}, "unknown option: \"-x\""},
      {{"--axle", "3.73", "60"}, "unexpected argument: \"60\" (options start with --)"},
      {{"--axle", "3.73", "-5"}, "unexpected argument: \"-5\" (options start with --)"},
      {{"--axle", "3.73", "--axle", "3.55"}, "--axle: given twice"},
      {{"--axle", "3.73", "--mph", "60", "--kmh", "100"}, "--kmh: --mph already gives the speed"},
      {{"--tire", "28", "--tyre", "29"}, "--tyre: --tire already gives the tyre"},
      {{"--axle", "3.73", "--mph", "60", "--tire", "28", "--csv", "--json"},
       "--csv and --json: choose one"},
      {{"--axle", "3.73", "--csv=yes"}, "--csv: takes no value: \"--csv=yes\""},
      {{"--axle", "3.73", "--rpm", "2000", "--mph", "60", "--tire", "28"},
       "no unknown: one of --axle, --rpm, --mph, --tire, --overdrive must be left out or 0"},
      {{"--axle", "3.73", "--kmh", "0", "--tire", "0", "--rpm", "2000"},
       "2 unknowns (--kmh, --tire): give all values but one, which is left out or 0"},
      {{"--csv"},
       "4 unknowns (--axle, --rpm, --mph, --tire): give all values but one, which is left out or "
       "0"},
  };
  for (const Case& c : cases) {
    const CliRun r = run_cli(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_EQ(r.err, std::string("veltranox: ") + c.message + "\n");
  }
}

TEST(CommandLineErrors, AResultBeyondTheDoubleRangeIsStatus1BeforeAnyRow) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--rpm 1e300 --tire 1e300 --mph 1e-300 --overdrive 1e-300",
       "axle is beyond the range of a double (rpm=1e+300, mph=1e-300, tire=1e+300, "
       "overdrive=1e-300)"},
      {"--rpm 1e-300 --tire 1e-300 --mph 1e300",
       "axle is too small to tell from 0 (rpm=1e-300, mph=1e+300, tire=1e-300, overdrive=1)"},
      // Only the last row overflows; nothing of the table is written.
      {"--rpm 1e300 --tire 1e300 --overdrive 1e-300 --mph 1,1e-300 --csv",
       "axle is beyond the range of a double (rpm=1e+300, mph=1e-300, tire=1e+300, "
       "overdrive=1e-300)"},
      // Only the speed nearest 0 overflows, inside the range, not at an end.
      {"--rpm 1e300 --tire 1 --overdrive 2e-11 --mph -1.5:1.5:1 --csv",
       "axle is beyond the range of a double (rpm=1e+300, mph=-0.5, tire=1, overdrive=2e-11)"},
      // Finite in miles per hour, beyond the range in km/h.
      {"--axle 1e-300 --rpm 1e300 --tire 1.7e300 --overdrive 1e-10 --kmh 0",
       "kmh is beyond the range of a double (axle=1e-300, rpm=1e+300, tire=1.7e+300, "
       "overdrive=1e-10)"},
  };
  for (const Case& c : cases) {
    const CliRun r = run_cli(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, std::string("veltranox: ") + c.message + "\n");
  }
}

// A stream that takes `room` bytes and then fails.
class FullDisk : public std::streambuf {
 public:
  explicit FullDisk(std::size_t room) : room_(room) {}

 protected:
  // The buffer sets up no put area, so a character written singly comes here. Returning eof makes
  // the ostream set its badbit.
  int overflow(int c) override { return room_-- > 0 ? c : traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    // Takes what still fits: with room for 100 and 150 offered, 100 is returned, and a count short
    // of n makes the ostream set its badbit.
    const auto taken = std::min<std::streamsize>(n, static_cast<std::streamsize>(room_));
    room_ -= static_cast<std::size_t>(taken);
    return taken;
  }

 private:
  std::size_t room_;
};

TEST(CommandLineErrors, OutputThatCannotBeWrittenIsStatus1) {
  for (const char* args : {"--axle 3.73 --tire 28 --mph 60",
                           "--axle 3.73 --tire 28 --mph 1:90000:1 --csv", "--version"}) {
    // Each command line gets a disk of its own, and run_command_line is called directly because
    // run_cli supplies string streams, which have no such limit.
    FullDisk disk(100);
    std::ostream out(&disk);
    std::ostringstream err;
    const std::vector<std::string> w = words(args);
    std::vector<const char*> argv{"veltranox"};
    for (const std::string& a : w) argv.push_back(a.c_str());
    // 100 bytes take a single value, not a table.
    const bool fits = std::string(args).find("--csv") == std::string::npos;
    EXPECT_EQ(run_command_line(static_cast<int>(argv.size()), argv.data(), out, err), fits ? 0 : 1)
        << args;
    EXPECT_EQ(err.str(), fits ? "" : "veltranox: cannot write the output\n") << args;
  }
  // With no room at all even the short version line fails, so the check on writing is not for
  // tables alone.
  FullDisk none(0);
  std::ostream out(&none);
  std::ostringstream err;
  const char* argv[] = {"veltranox", "--version"};
  EXPECT_EQ(run_command_line(2, argv, out, err), 1);
  EXPECT_EQ(err.str(), "veltranox: cannot write the output\n");
}

TEST(CommandLineInfo, VersionAndHelpAnswerWithStatus0) {
  const CliRun version = run_cli("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "veltranox " + std::string(kVersion) + "\n");
  for (const char* args : {"--help", "-h", "/?", "--axle 3 --help --bogus"}) {
    const CliRun help = run_cli(args);
    EXPECT_EQ(help.status, 0) << args;
    EXPECT_EQ(help.err, "") << args;
    for (const char* option :
         {"--axle", "--rpm", "--mph", "--kmh", "--tire", "--tyre", "--overdrive", "--csv", "--json",
          "--help", "--version", "FROM:TO:STEP"}) {
      EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  }
  // --help wins over everything else on the line, an error before it too.
  EXPECT_EQ(run_cli("--bogus --help").out, run_cli("--help").out);
}

}  // namespace
}  // namespace vx::test
