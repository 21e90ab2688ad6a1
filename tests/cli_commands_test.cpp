// The commands beyond a single solve, and the conventions every command
// keeps: gears, regear, speedo and crawl against an independent
// computation (exact quotients of integers, which IEEE division rounds once,
// and the x87 unit's 80-bit arithmetic in the solver's fixed order), the
// published cases, the drivetrain options of solve, the input forms, the
// decimal-comma rule, the output forms and the command line's conventions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "calc/solver.h"
#include "tests/calc_fixture.h"
#include "tests/cli_run.h"
#include "tests/table_readers.h"

namespace vx::test {
namespace {

#if !defined(__x86_64__)
// Without an x87 unit: the solver's unknown from the axle, tyre and reduction and
// one more value.
double solved(Quantity unknown, double axle, double tire, double reduction, Quantity given,
              double value) {
  QuantityValues v;
  v[Quantity::AXLE] = axle;
  v[Quantity::TIRE] = tire;
  v[Quantity::OVERDRIVE] = reduction;
  v[given] = value;
  return compute_unknown(unknown, v);
}
#endif

// The solver's two formulas in its fixed order, on the x87 unit where there
// is one (elsewhere the solver's own software arithmetic, which the
// extended tests check against the x87 unit).
double mph_of(double axle, double tire, double reduction, double rpm) {
#if defined(__x86_64__)
  using L = long double;
  const L k = PI_OVER_12;
  return static_cast<double>(((L(tire) / ((L(reduction) * L(axle)) * L(88))) * L(rpm)) * k);
#else
  return solved(Quantity::MPH, axle, tire, reduction, Quantity::RPM, rpm);
#endif
}

double rpm_of(double axle, double tire, double reduction, double mph) {
#if defined(__x86_64__)
  using L = long double;
  const L k = PI_OVER_12;
  return static_cast<double>((((L(mph) / (L(tire) * k)) * L(reduction)) * L(axle)) * L(88));
#else
  return solved(Quantity::RPM, axle, tire, reduction, Quantity::MPH, mph);
#endif
}

// ---- Conventions ----

TEST(CommandLineConventions, EachCaseGivesItsMessageAndStatus) {
  struct Case {
    const char* args;
    int status;
    const char* err;  // the whole error line, without "veltranox: "
  } cases[] = {
      {"--axel 3.73 --rpm 2000 --tire 28", 2,
       "unknown option: \"--axel\"; did you mean \"--axle\"?"},
      {"gears --gears 3,2,1 --axle 3.73 --tire 28 --rmp 2000", 2,
       "unknown option: \"--rmp\"; did you mean \"--rpm\"?"},
      {"--speed 60", 2, "unknown option: \"--speed\""},
      {"gaers --gears 3,2,1", 2,
       "unknown command: \"gaers\"; did you mean \"gears\"? (commands: solve, gears, regear, "
       "speedo, crawl, chart, help, completion; options start with --)"},
      // Each command refuses what it does not use, and says who does.
      {"gears --gears 3,2,1 --axle 3.73 --tire 28 --new-tire 35 --rpm 2000", 2,
       "--new-tire: not an option of gears (it is one of regear, speedo)"},
      {"speedo --tire 31 --new-tire 35 --mph 65 --shift 6000", 2,
       "--shift: not an option of speedo (it is one of gears, chart)"},
      {"--axle 3.73 --rpm 2000 --tire 28 --round --json --no-header", 2,
       "--no-header: not with --json"},
      {"--axle 3.73 --rpm 2000 --tire 28 --crlf", 2, "--crlf: only with --csv or --tsv"},
      {"--axle 3.73 --rpm 2000 --tire 28 --csv --tsv", 2, "--csv and --tsv: choose one"},
      // "--" ends the options: what follows is no option, and solve takes no word.
      {"--axle 3.73 --tire 28 -- --rpm 2000", 2, "unexpected argument: \"--rpm\""},
      {"--axle 3.73 --tire 28 -- --help", 2, "unexpected argument: \"--help\""},
      {"help nosuch", 2,
       "help: no command \"nosuch\" (commands: solve, gears, regear, speedo, crawl, chart, "
       "help, completion)"},
      {"help gears speedo", 2, "unexpected argument: \"speedo\" (options start with --)"},
      {"--tire 28 --revs-per-mile 640 --axle 3.73 --rpm 2000", 2,
       "--revs-per-mile: --tire already gives the tyre"},
      {"--kmh 100 --mph 60 --axle 3.73 --tire 28", 2, "--mph: --kmh already gives the speed"},
      {"--gears 3.97,2.34,1 --overdrive 0 --axle 3.73 --rpm 2000 --tire 28", 2,
       "--overdrive: cannot be the unknown with --gears or --tcase"},
      {"--gears 3.97,0,1 --axle 3.73 --rpm 2000 --tire 28", 2,
       "--gears: cannot be the unknown (a ratio of 0): \"3.97,0,1\""},
      {"--tcase 2.72 --axle 3.73 --rpm 2000 --mph 30 --tire 28", 2,
       "no unknown: one of --axle, --rpm, --mph, --tire must be left out or 0"},
  };
  for (const Case& c : cases) {
    const CliRun r = run_cli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, "veltranox: " + std::string(c.err) + "\n") << c.args;
  }
  // "--" after every option changes nothing.
  EXPECT_EQ(run_cli("--axle 3.73 --rpm 2000 --tire 28 --").out,
            run_cli("--axle 3.73 --rpm 2000 --tire 28").out);
  EXPECT_EQ(run_cli("solve --axle 3.73 --rpm 2000 --tire 28").out,
            run_cli("--axle 3.73 --rpm 2000 --tire 28").out);
}

TEST(CommandLineConventions, HelpAnywhereWinsAndNamesTheCommand) {
  const std::string general = run_cli("--help").out;
  const std::string gears = run_cli("help gears").out;
  ASSERT_NE(gears, general);
  for (const char* args : {"--bogus --help", "--axle 3,73 -h", "/?", "help", "nosuch --help"}) {
    const CliRun r = run_cli(args);
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_EQ(r.out, general) << args;
  }
  for (const char* args : {"gears --help", "gears --bogus --help", "gears --gears 0 -h"}) {
    const CliRun r = run_cli(args);
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_EQ(r.out, gears) << args;
  }
  EXPECT_EQ(run_cli("gears --version").out, run_cli("--version").out);
}

// ---- Values as people write them ----

TEST(CommandLineDecimalComma, ATwoNumberListThatCouldBeADecimalCommaIsRefused) {
  struct Case {
    const char* option;
    const char* text;
    const char* message;  // empty: read as a list
  } cases[] = {
      {"--axle", "3,73",
       "--axle: \"3,73\" could be 3.73 with a decimal comma: write 3.73 for one value, or 3,73.0 "
       "for the list of two"},
      {"--mph", "65,5",
       "--mph: \"65,5\" could be 65.5 with a decimal comma: write 65.5 for one value, or 65,5.0 "
       "for the list of two"},
      {"--mph", "-65,5",
       "--mph: \"-65,5\" could be -65.5 with a decimal comma: write -65.5 for one value, or "
       "-65,5.0 for the list of two"},
      {"--mph", "65,5.0", ""},
      {"--mph", "65.0,5", ""},
      {"--mph", "65,-5", ""},
      {"--mph", "60,65,70", ""},
      {"--axle", "3.06,1.63,1,0.7", ""},
      {"--axle", "41/11,4", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--tire", "28", c.option, c.text};
    args.insert(args.end(), {std::string(c.option) == "--axle" ? "--mph" : "--axle", "3.73"});
    const CliRun r = run_cli(args);
    if (*c.message == '\0') {
      EXPECT_EQ(r.status, 0) << c.text << ": " << r.err;
      EXPECT_GT(std::count(r.out.begin(), r.out.end(), '\n'), 2) << c.text << ": a table";
    } else {
      EXPECT_EQ(r.status, 2) << c.text;
      EXPECT_EQ(r.err, "veltranox: " + std::string(c.message) + "\n");
    }
  }
}

TEST(CommandLineInput, RatiosAndTiresInEachFormGiveTheirExactValueRoundedOnce) {
  // The tyre's forms are CommandLineTire's (cli_test.cpp); here, the ratio's
  // and the tyre given as revolutions per mile.
  struct Case {
    const char* args;
    std::size_t column;  // of the CSV table, read back
    double want;
  } cases[] = {
      {"--axle 4.10:1 --tire 28", 0, 4.1},
      {"--axle 41/11 --tire 28", 0, 41.0 / 11.0},
      {"--axle 41:11 --tire 28", 0, 41.0 / 11.0},
      // 63360 / (pi x 640), pi exact: worked out in exact rationals.
      {"--axle 3.73 --revs-per-mile 640", 3, 0x1.f833ee9d4222ap+4},
  };
  for (const Case& c : cases) {
    const auto csv = csv_of(std::string(c.args) + " --mph 60 --csv");
    EXPECT_EQ(csv.size() == 2 ? read_back(csv[1][c.column]) : NAN, c.want) << c.args;
  }
}

TEST(CommandLineInput, WhatIsNoRatioOrTireIsRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--axle", "4.10:1:2", "--rpm", "2000", "--tire", "28"},
       "--axle: the range runs the wrong way: \"4.10:1:2\""},
      {{"--axle", "41/0", "--rpm", "2000", "--tire", "28"}, "--axle: not a ratio: \"41/0\""},
      {{"--axle", "3.73", "--rpm", "2000", "--tire", "33x12.50-"},
       "--tire: not a tyre diameter or size: \"33x12.50-\""},
      {{"--axle", "3.73", "--rpm", "2000", "--tire", "285/75R16 12"},
       "--tire: not a tyre diameter or size: \"285/75R16 12\""},
      {{"--axle", "3.73", "--rpm", "2000", "--tire", "285/75R16 126/R"},
       "--tire: not a tyre diameter or size: \"285/75R16 126/R\""},
      {{"--axle", "3.73", "--rpm", "2000", "--tire", "33x12.50R15 "},
       "--tire: not a tyre diameter or size: \"33x12.50R15 \""},
      {{"--axle", "3.73", "--rpm", "2000", "--tire", "0rpmi"},
       "--tire: not a tyre diameter or size: \"0rpmi\""},
      {{"--axle", "3.73", "--rpm", "2000", "--revs-per-mile", "600:700:50"},
       "--revs-per-mile: a range of revolutions is not taken: list them: \"600:700:50\""},
      {{"--axle", "3.73", "--rpm", "2000", "--tire", "70cm:72in:1"},
       "--tire: a range takes one unit: \"70cm:72in:1\""},
  };
  for (const Case& c : cases) {
    const CliRun r = run_cli(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, "veltranox: " + std::string(c.message) + "\n");
  }
}

TEST(CommandLineInput, EachValueOfALongRangeIsItsExactValueRoundedOnce) {
  // Each value i x step, in the solver's unit, against the quotient of two
  // exact integers, which IEEE division rounds once.
  const auto kmh = csv_of("--axle 3.73 --tire 28 --kmh 0.5:1000:0.5 --csv");
  ASSERT_EQ(kmh.size(), 2001u);
  for (std::size_t i = 1; i < kmh.size(); ++i) {
    const double mph = static_cast<double>(i) * 500000 / 1609344;  // i x 0.5 / 1.609344
    ASSERT_EQ(read_back(kmh[i][1]), rpm_of(3.73, 28, 1, mph)) << kmh[i][2] << " km/h";
  }
  const auto mm = csv_of("--axle 3.73 --mph 60 --tire 700.5mm:800mm:0.5mm --csv");
  ASSERT_EQ(mm.size(), 201u);
  for (std::size_t i = 1; i < mm.size(); ++i) {
    ASSERT_EQ(read_back(mm[i][3]), static_cast<double>(1400 + i) * 5 / 254) << mm[i][4];
  }
  const auto mph = csv_of("--axle 3.73 --tire 28 --mph 0.001:100:0.001 --csv");
  ASSERT_EQ(mph.size(), 100001u);
  for (std::size_t i = 1; i < mph.size(); ++i) {
    ASSERT_EQ(read_back(mph[i][2]), static_cast<double>(i) / 1000) << "row " << i;
  }
}

TEST(CommandLineInput, ZeroInAListIsAValueWhereTheUnknownIsLeftOut) {
  // The engine speed at 0 mph is 0.
  const auto csv = csv_of("--axle 3.73 --tire 28 --mph 0:80:40 --csv");
  ASSERT_EQ(csv.size(), 4u);
  EXPECT_EQ(csv[1][1], "0");
  EXPECT_EQ(read_back(csv[3][1]), rpm_of(3.73, 28, 1, 80));
  // A 0 where it divides gives no number: status 1 before any row.
  const CliRun r = run_cli("--axle 0:4:2 --rpm 2000 --tire 28");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "veltranox: mph is beyond the range of a double (axle=0, rpm=2000, tire=28, "
            "overdrive=1)\n");
}

// ---- Output forms ----

TEST(CommandLineOutput, EachFormEndsItsLinesAndNamesItsColumnsAsAsked) {
  const std::string args = "--axle 3.73 --tire 28 --mph 30:40:10";
  const std::string rows = "3.73,1343.3373804430994,30,28,1\n3.73,1791.1165072574659,40,28,1\n";
  EXPECT_EQ(run_cli(args + " --csv").out, "axle,rpm,mph,tire,overdrive\n" + rows);
  EXPECT_EQ(run_cli(args + " --csv --no-header").out, rows);
  EXPECT_EQ(run_cli(args + " --csv --crlf").out,
            "axle,rpm,mph,tire,overdrive\r\n3.73,1343.3373804430994,30,28,1\r\n"
            "3.73,1791.1165072574659,40,28,1\r\n");
  // Where the stream adds the CR itself, CRLF is not doubled.
  EXPECT_EQ(run_cli(args + " --csv --crlf", StreamNewlines::ADDS_CR).out,
            run_cli(args + " --csv").out);
  EXPECT_EQ(run_cli(args + " --tsv --no-header").out,
            "3.73\t1343.3373804430994\t30\t28\t1\n3.73\t1791.1165072574659\t40\t28\t1\n");
  EXPECT_EQ(run_cli(args + " --no-header").out, "3.73  1343  30  28  1\n3.73  1791  40  28  1\n");
  const auto json = JsonReader(run_cli(args + " --json").out).read();
  ASSERT_TRUE(json && json->size() == 2);
  EXPECT_EQ(json->at(0).texts.at("solved"), "rpm");
  // A single answer as the screen shows it; the table's solved column too.
  EXPECT_EQ(run_cli("--axle 3.73 --tire 31 --mph 65 --round").out, "2629\n");
  EXPECT_EQ(run_cli("--axle 3.23 --rpm 2500 --tire 29 --round").out, "66.8\n");
  EXPECT_EQ(run_cli(args + " --csv --round --no-header").out,
            "3.73,1343,30,28,1\n3.73,1791,40,28,1\n");
}

TEST(CommandLineOutput, ATireGivenAsASizeKeepsItBesideTheInches) {
  const CliRun r = run_cli("--axle 3.73 --mph 60 --tire 285/75R16,33x12.50R15,889mm");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "axle   rpm  mph                tire    tire_size  overdrive\n"
            "3.73  2291   60  32.830708661417326    285/75R16          1\n"
            "3.73  2280   60                  33  33x12.50R15          1\n"
            "3.73  2149   60                  35        889mm          1\n");
  const auto json =
      JsonReader(run_cli("--axle 3.73 --mph 60 --tire 700mm:710mm:10mm --json").out).read();
  ASSERT_TRUE(json && json->size() == 2);
  EXPECT_EQ(json->at(1).texts.at("tire_size"), "710mm");
  EXPECT_EQ(json->at(1).at("tire"), 7100.0 / 254.0);
}

// ---- The drivetrain chain in solve ----

TEST(CommandLineChain, EachGearAndRangeIsARowWithItsExactReduction) {
  const auto csv = csv_of("--gears 3.97,2.34 --tcase 1,2.72 --axle 3.73 --tire 28 --mph 60 --csv");
  ASSERT_EQ(csv.size(), 5u);
  EXPECT_EQ(csv[0],
            (std::vector<std::string>{"axle", "rpm", "mph", "tire", "overdrive", "gear", "tcase"}));
  // Given first, the gears vary slowest; 3.97 x 2.72 = 10.7984 exactly.
  const double want[][3] = {{1, 1, 3.97}, {1, 2.72, 10.7984}, {2, 1, 2.34}, {2, 2.72, 6.3648}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(read_back(csv[i + 1][5]), want[i][0]);
    EXPECT_EQ(read_back(csv[i + 1][6]), want[i][1]);
    EXPECT_EQ(read_back(csv[i + 1][1]), rpm_of(3.73, 28, want[i][2], 60)) << "row " << i;
  }
}

// A ratio text of 1 to 3 decimals, and its value in thousandths.
std::string ratio_text(std::mt19937_64& rng, long long& thousandths) {
  std::uniform_int_distribution<long long> value(300, 6999);
  thousandths = value(rng);
  return std::to_string(thousandths / 1000) + "." + std::to_string(thousandths / 100 % 10) +
         std::to_string(thousandths / 10 % 10) + std::to_string(thousandths % 10);
}

TEST(CommandLineChain, SameBitsAsTheScreenGivenTheExactProductAsItsOverdrive) {
  std::mt19937_64 rng(26);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  std::uniform_int_distribution<int> power(-3, 10), which(0, 3);
  constexpr const char* kOptions[] = {"--axle", "--rpm", "--mph", "--tire"};
  for (int n = 0; n < 400; ++n) {
    long long g = 0, t = 0, o = 0;
    const std::string gear = ratio_text(rng, g), tcase = ratio_text(rng, t),
                      overdrive = ratio_text(rng, o);
    // gear x tcase x overdrive exactly, in billionths: below 2^63.
    const long long product = g * t * o;
    const std::string exact = std::to_string(product / 1000000000) + "." +
                              std::to_string(1000000000 + product % 1000000000).substr(1);
    CalcState s;
    s.overdrive_ratio = std::strtod(exact.c_str(), nullptr);
    const Quantity unknown = kQuantities[static_cast<std::size_t>(which(rng))];
    std::vector<std::string> args{"--gears", gear, "--tcase", tcase, "--overdrive", overdrive};
    for (Quantity q : {Quantity::AXLE, Quantity::RPM, Quantity::MPH, Quantity::TIRE}) {
      if (q == unknown) continue;
      char text[40];
      std::snprintf(text, sizeof text, "%.17g", std::ldexp(mantissa(rng), power(rng)));
      s.entered(q) = std::strtod(text, nullptr);
      args.insert(args.end(), {kOptions[static_cast<std::size_t>(q)], text});
    }
    s.entered(unknown) = 0;
    ScriptedPlatform platform;
    Console con(platform);
    platform.type_text("x");
    solve_and_show(con, s);
    const CliRun r = run_cli(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const double printed = read_back(r.out), stored = s.result(unknown);
    EXPECT_EQ(std::memcmp(&printed, &stored, sizeof printed), 0)
        << gear << " x " << tcase << " x " << overdrive << " = " << exact << ": printed " << r.out;
  }
}

// ---- gears ----

TEST(CommandLineGears, EachGearsSpeedsAndTheUpshiftsComeFromTheSolver) {
  const double gears[] = {3.97, 2.34, 1.46, 1, 0.79};
  const auto csv = csv_of(
      "gears --gears 3.97,2.34,1.46,1,0.79 --axle 3.73 --tire 28 --rpm 1000:6000:1000 --csv");
  ASSERT_EQ(csv.size(), 31u);
  EXPECT_EQ(csv[0], (std::vector<std::string>{"gear", "rpm", "mph"}));
  for (std::size_t i = 1; i < csv.size(); ++i) {
    const std::size_t gear = (i - 1) % 5;
    const double rpm = 1000.0 * static_cast<double>((i - 1) / 5 + 1);
    EXPECT_EQ(read_back(csv[i][0]), static_cast<double>(gear + 1));
    EXPECT_EQ(read_back(csv[i][1]), rpm);
    EXPECT_EQ(read_back(csv[i][2]), mph_of(3.73, 28, gears[gear], rpm)) << "row " << i;
  }
  // The engine speed in each gear at each road speed, in km/h.
  const auto kmh = csv_of("gears --gears 3.97,2.34 --axle 3.73 --tire 28 --kmh 100 --csv");
  ASSERT_EQ(kmh.size(), 3u);
  EXPECT_EQ(kmh[0], (std::vector<std::string>{"gear", "kmh", "rpm"}));
  EXPECT_EQ(read_back(kmh[2][2]), rpm_of(3.73, 28, 2.34, 1562500.0 / 25146.0));

  // Each upshift: the road speed at the shift speed in one gear, the engine
  // speed in the next at that road speed, the drop; one shift speed for each.
  const auto shifts = csv_of(
      "gears --gears 3.97,2.34,1.46,1,0.79 --axle 3.73 --tire 28 --shift 5000,5500,6000,6500 "
      "--csv");
  ASSERT_EQ(shifts.size(), 5u);
  EXPECT_EQ(shifts[0],
            (std::vector<std::string>{"from", "to", "mph", "rpm_before", "rpm_after", "drop"}));
  const double at[] = {5000, 5500, 6000, 6500};
  for (std::size_t n = 0; n < 4; ++n) {
    const std::vector<std::string>& s = shifts[n + 1];
    const double speed = mph_of(3.73, 28, gears[n], at[n]);
    const double after = rpm_of(3.73, 28, gears[n + 1], speed);
    EXPECT_EQ(read_back(s[0]), static_cast<double>(n + 1));
    EXPECT_EQ(read_back(s[1]), static_cast<double>(n + 2));
    EXPECT_EQ(read_back(s[2]), speed) << "upshift " << n + 1;
    EXPECT_EQ(read_back(s[3]), at[n]);
    EXPECT_EQ(read_back(s[4]), after) << "upshift " << n + 1;
    EXPECT_EQ(read_back(s[5]), at[n] - after) << "upshift " << n + 1;
  }
}

TEST(CommandLineGears, TheLowRangeMultipliesEveryGear) {
  const auto csv =
      csv_of("gears --gears 3.97,2.34 --tcase 1,2.72 --axle 3.73 --tire 28 --rpm 2000 --csv");
  ASSERT_EQ(csv.size(), 5u);
  EXPECT_EQ(csv[0], (std::vector<std::string>{"gear", "tcase", "rpm", "mph"}));
  // 3.97 x 2.72 = 10.7984 and 2.34 x 2.72 = 6.3648, exactly.
  EXPECT_EQ(read_back(csv[3][3]), mph_of(3.73, 28, 10.7984, 2000));
  EXPECT_EQ(read_back(csv[4][3]), mph_of(3.73, 28, 6.3648, 2000));
  EXPECT_EQ(csv[4][1], "2.72");
}

TEST(CommandLineGears, TheTextFormIsAGearPerColumnWithItsUpshiftsBelow) {
  const CliRun r = run_cli(
      "gears --gears 3.97,2.34,1.46,1,0.79 --axle 3.73 --tire 28 --rpm 2000:6000:2000 --shift "
      "6000");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "      mph in gear\n"
            " rpm      1      2      3      4      5\n"
            "2000   11.3   19.1   30.6   44.7   56.5\n"
            "4000   22.5   38.2   61.2   89.3  113.1\n"
            "6000   33.8   57.3   91.8  134.0  169.6\n"
            "\n"
            "from  to    mph  rpm_before  rpm_after  drop\n"
            "   1   2   33.8        6000       3537  2463\n"
            "   2   3   57.3        6000       3744  2256\n"
            "   3   4   91.8        6000       4110  1890\n"
            "   4   5  134.0        6000       4740  1260\n");
  const auto both = JsonReader(run_cli("gears --gears 3.97,2.34,1.46 --axle 3.73 --tire 28 --rpm "
                                       "1000,2000,3000 --shift 6000 --json")
                                   .out)
                        .read_members();
  ASSERT_TRUE(both);
  EXPECT_EQ(both->at("gears").size(), 9u);
  EXPECT_EQ(both->at("shifts").size(), 2u);
  EXPECT_EQ(both->at("gears")[0].texts.at("solved"), "mph");
}

TEST(CommandLineGears, WhatItCannotUseIsRefused) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"gears --axle 3.73 --tire 28 --rpm 2000", "--gears: needed"},
      {"gears --gears 3,2,1 --tire 28 --rpm 2000", "--axle: needed"},
      {"gears --gears 3,2,1 --axle 3.73 --rpm 2000", "--tire: needed"},
      {"gears --gears 3,2,1 --axle 3.73 --tire 28",
       "gears: needs --rpm, --mph or --kmh (the speeds of the table), or --shift"},
      {"gears --gears 3,2,1 --axle 3.73 --tire 28 --rpm 2000 --mph 60",
       "--rpm and --mph: choose one"},
      {"gears --gears 3,2,1 --axle 3.73,4.10,4.56 --tire 28 --rpm 2000",
       "--axle: one value here, not a list or range: \"3.73,4.10,4.56\""},
      {"gears --gears 3,2,1.5,1 --axle 3.73 --tire 28 --shift 5000,5500.0",
       "--shift: one engine speed, or one for each of the 3 upshifts: \"5000,5500.0\""},
      {"gears --gears 2:3:0.5 --axle 3.73 --tire 28 --rpm 2000",
       "--gears: a list of ratios, not a range: \"2:3:0.5\""},
  };
  for (const Case& c : cases) {
    const CliRun r = run_cli(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.err, "veltranox: " + std::string(c.message) + "\n") << c.args;
  }
}

// ---- regear, speedo, crawl ----

TEST(CommandLineRegear, TheExactRatioAndTheSoldOnesAroundItEachWithItsEngineSpeed) {
  const auto csv = csv_of("regear --axle 3.73 --tire 31 --new-tire 35 --csv");
  ASSERT_EQ(csv.size(), 7u);
  EXPECT_EQ(csv[0], (std::vector<std::string>{"kind", "axle", "tire", "mph", "rpm", "change_pct"}));
  const double old_rpm = rpm_of(3.73, 31, 1, 65);
  EXPECT_EQ(csv[1][0], "now");
  EXPECT_EQ(read_back(csv[1][4]), old_rpm);
  // 3.73 x 35 / 31 = 13055 / 3100, rounded once: the published 4.21.
  EXPECT_EQ(csv[2][0], "exact");
  EXPECT_EQ(read_back(csv[2][1]), 13055.0 / 3100.0);
  const double sold[] = {4.10, 4.11, 4.30, 4.33};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::vector<std::string>& row = csv[i + 3];
    EXPECT_EQ(row[0], "sold");
    EXPECT_EQ(read_back(row[1]), sold[i]);
    EXPECT_EQ(read_back(row[2]), 35);
    const double rpm = rpm_of(sold[i], 35, 1, 65);
    EXPECT_EQ(read_back(row[4]), rpm) << sold[i];
    EXPECT_NEAR(read_back(row[5]), (rpm - old_rpm) / old_rpm * 100, 1e-12) << sold[i];
  }
  // In top gear of a gearbox, at the speed given; and one new ratio alone.
  const auto top = csv_of(
      "regear --axle 3.73 --tire 31 --new-tire 35 --gears 2.5,1,0.7 --mph 70 "
      "--new-axle 4.56 --csv");
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(read_back(top[1][4]), rpm_of(3.73, 31, 0.7, 70));
  EXPECT_EQ(top[2][0], "new");
  EXPECT_EQ(read_back(top[2][4]), rpm_of(4.56, 35, 0.7, 70));
}

TEST(CommandLineSpeedo, TheTrueSpeedWhatItShowsAndTheErrorAreExactQuotients) {
  struct Case {
    const char* args;
    double true_speed, shown, error;
  } cases[] = {
      // Published: 65 shown on 30 to 33 inch tyres is 71.5 true.
      {"speedo --tire 30 --new-tire 33 --mph 65", 71.5, 650.0 / 11.0, -100.0 / 11.0},
      // Published: 60 shown after 3.73 to 4.10 is 54.58 true.
      {"speedo --tire 31 --new-tire 31 --axle 3.73 --new-axle 4.10 --mph 60", 22380.0 / 410.0,
       24600.0 / 373.0, 3700.0 / 373.0},
      {"speedo --tire 31 --new-tire 35 --axle 3.73 --new-axle 4.56 --kmh 100",
       100.0 * 373 * 35 / (456.0 * 31), 100.0 * 456 * 31 / (373.0 * 35),
       (456.0 * 31 - 373.0 * 35) * 100 / (373.0 * 35)},
  };
  for (const Case& c : cases) {
    const auto csv = csv_of(std::string(c.args) + " --csv");
    ASSERT_EQ(csv.size(), 2u) << c.args;
    EXPECT_EQ(read_back(csv[1][1]), c.true_speed) << c.args;
    EXPECT_EQ(read_back(csv[1][2]), c.shown) << c.args;
    EXPECT_EQ(read_back(csv[1][3]), c.error) << c.args;
  }
  EXPECT_EQ(run_cli("speedo --tire 30 --new-tire 33 --mph 55:65:10").out,
            "mph  true_mph  shown_mph  error_pct\n"
            " 55      60.5       50.0       -9.1\n"
            " 65      71.5       59.1       -9.1\n");
}

TEST(CommandLineCrawl, TheCrawlRatioAndSpeedFromFirstGearAndTheLowRange) {
  // Published: 4.0 x 2.72 x 4.10 is 44.61.
  EXPECT_EQ(run_cli("crawl --gears 4.0 --tcase 2.72 --axle 4.10 --tire 35").out,
            "crawl ratio 44.61:1 = first gear 4 x low range 2.72 x axle 4.1\n"
            "rpm  mph  kmh\n"
            "750  1.8  2.8\n");
  const auto csv = csv_of(
      "crawl --gears 3.97,2.34,1.46,1,0.79 --tcase 2.72,1 --axle 4.56 --tire 35 --rpm 600 --csv");
  ASSERT_EQ(csv.size(), 2u);
  EXPECT_EQ(csv[0], (std::vector<std::string>{"gear", "tcase", "axle", "crawl_ratio", "rpm", "mph",
                                              "kmh"}));
  EXPECT_EQ(read_back(csv[1][0]), 3.97);
  EXPECT_EQ(read_back(csv[1][1]), 2.72);
  EXPECT_EQ(read_back(csv[1][3]), 49.240704);  // 3.97 x 2.72 x 4.56, exactly
  const double mph = mph_of(4.56, 35, 10.7984, 600);
  EXPECT_EQ(read_back(csv[1][5]), mph);
  EXPECT_NEAR(read_back(csv[1][6]), mph * 1.609344, 1e-15);
  // Which ratios were taken is said.
  EXPECT_EQ(run_cli("crawl --gears 3.97,2.34 --tcase 1,2.72 --axle 4.56 --tire 35").out,
            "crawl ratio 49.24:1 = first gear 3.97 x low range 2.72 x axle 4.56\n"
            "(first gear of 2; low range: the largest of 1,2.72)\n"
            "rpm  mph  kmh\n"
            "750  1.6  2.6\n");
}

TEST(CommandLineTexts, RatiosAndShiftSpeedsAreShownInTheFormsGiven) {
  // Each upshift's row of the text form: its range of the transfer case and
  // its shift speed, each the shortest exact text of what was given for
  // that range and that upshift.
  struct Shifts {
    const char* args;
    std::vector<std::string> tcase, before;
  };
  const Shifts shifts[] = {
      {"--tcase 4.10:1,41/11 --shift 5500,5200.0",
       {"4.1", "4.1", "41/11", "41/11"},
       {"5500", "5200", "5500", "5200"}},
      {"--tcase 2.720,1 --shift 6e3", {"2.72", "2.72", "1", "1"}, {"6000", "6000", "6000", "6000"}},
  };
  for (const Shifts& c : shifts) {
    const CliRun r =
        run_cli(std::string("gears --gears 3.97,2.34,1.46 --axle 3.73 --tire 28 ") + c.args);
    ASSERT_EQ(r.status, 0) << c.args << ": " << r.err;
    std::vector<std::string> lines;
    for (std::size_t at = 0, nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1)
      lines.push_back(r.out.substr(at, nl - at));
    ASSERT_EQ(lines.size(), c.tcase.size() + 1) << r.out;
    EXPECT_EQ(words(lines[0]), (std::vector<std::string>{"from", "to", "tcase", "mph", "rpm_before",
                                                         "rpm_after", "drop"}));
    for (std::size_t i = 0; i < c.tcase.size(); ++i) {
      const std::vector<std::string> row = words(lines[i + 1]);
      ASSERT_EQ(row.size(), 7u) << lines[i + 1];
      EXPECT_EQ(row[2], c.tcase[i]) << c.args << ", row " << i + 1;
      EXPECT_EQ(row[4], c.before[i]) << c.args << ", row " << i + 1;
    }
  }
  // The upshift's speed in CSV is the text given too.
  const auto csv = csv_of(
      "gears --gears 3.97,2.34,1.46 --axle 3.73 --tire 28 --tcase 41/11 --shift 5.5e3,5200.0 "
      "--csv");
  ASSERT_EQ(csv.size(), 3u);
  EXPECT_EQ(csv[1][4], "5500");
  EXPECT_EQ(csv[2][4], "5200");

  // crawl's first line names the ratios it took as they were given.
  struct Crawl {
    const char* args;
    const char* line;
  };
  const Crawl crawls[] = {
      {"--tcase 4.10:1 --overdrive 41/11",
       "crawl ratio 226.13:1 = first gear 3.97 x low range 4.1 x axle 41/11 x overdrive 41/11"},
      {"--tcase 1,41/11 --overdrive 0.70",
       "crawl ratio 38.61:1 = first gear 3.97 x low range 41/11 x axle 41/11 x overdrive 0.7"},
      {"--overdrive 4.10:1", "crawl ratio 60.67:1 = first gear 3.97 x axle 41/11 x overdrive 4.1"},
  };
  for (const Crawl& c : crawls) {
    const CliRun r =
        run_cli(std::string("crawl --gears 3.97,2.34 --axle 41/11 --tire 28 ") + c.args);
    ASSERT_EQ(r.status, 0) << c.args << ": " << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.line) << c.args;
  }
}

}  // namespace
}  // namespace vx::test
