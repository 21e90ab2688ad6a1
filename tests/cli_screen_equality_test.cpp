// The command line prints, bit for bit, what the full-screen program stores
// in `results` for the same entries: solve_and_show on a scripted keyboard
// for random doubles of every size, and the whole screen flow for entries
// typed into its fields. The printed text is read back with strtod.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "calc/solver.h"
#include "tests/calc_fixture.h"
#include "tests/cli_run.h"

namespace vx::test {
namespace {

constexpr const char* kOptions[] = {"--axle", "--rpm", "--mph", "--tire", "--overdrive"};

std::string text_of(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

bool same_bits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(CommandLineAgreesWithTheScreen, RandomEntriesOfEveryUnknown) {
  std::mt19937_64 rng(20261225);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  std::uniform_int_distribution<int> near(-20, 20), far(-1000, 1000), die(0, 9);
  int solved = 0, refused = 0;
  for (Quantity q : kQuantities) {
    for (int n = 0; n < 300; ++n) {
      CalcState s;
      std::vector<std::string> args;
      for (Quantity k : kQuantities) {
        if (k == q) continue;
        // Now and then an exponent far out, so that some results leave the double range.
        double v = std::ldexp(mantissa(rng), die(rng) == 0 ? far(rng) : near(rng));
        if (die(rng) == 0) v = -v;
        s.entered(k) = v;
        args.insert(args.end(), {kOptions[static_cast<int>(k)], text_of(v)});
      }
      s.entered(q) = 0;
      // The unknown given as 0, or left out (the overdrive ratio cannot be).
      if (q == Quantity::OVERDRIVE || n % 2 == 0)
        args.insert(args.end(), {kOptions[static_cast<int>(q)], "0"});

      ScriptedPlatform platform;
      Console con(platform);
      platform.type_text("x");  // ends the wait after the result
      solve_and_show(con, s);
      const double stored = s.result(q);

      const CliRun r = run_cli(args);
      std::string line;
      for (const std::string& a : args) line += a + " ";
      if (!std::isfinite(stored) || stored == 0) {
        EXPECT_EQ(r.status, 1) << line << "stored " << stored << ", printed " << r.out;
        EXPECT_EQ(r.out, "") << line;
        ++refused;
        continue;
      }
      ASSERT_EQ(r.status, 0) << line << r.err;
      const double printed = std::strtod(r.out.c_str(), nullptr);
      EXPECT_TRUE(same_bits(printed, stored))
          << line << "printed " << r.out << " stored " << std::hexfloat << stored;
      ++solved;
    }
  }
  // Both kinds of outcome were met.
  EXPECT_GT(solved, 1000);
  EXPECT_GT(refused, 0);
}

// A short number as typed into a field: up to 8 characters, digits first.
std::string typed_number(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> whole(1, 9999), decimals(0, 3), digit(0, 9);
  std::string text = std::to_string(whole(rng));
  const int d = decimals(rng);
  if (d > 0) text += ".";
  for (int i = 0; i < d; ++i) text += static_cast<char>('0' + digit(rng));
  return text;
}

using CommandLineAgreesWithTheFlow = CalcTest;

TEST_F(CommandLineAgreesWithTheFlow, EntriesTypedIntoTheFieldsGiveTheSameResult) {
  std::mt19937_64 rng(7);
  struct Pass {
    Quantity unknown;
    std::string typed;
    std::vector<std::string> args;
    double stored = NAN;
  };
  std::vector<Pass> passes(40);
  for (std::size_t n = 0; n < passes.size(); ++n) {
    Pass& p = passes[n];
    p.unknown = kQuantities[n % 5];
    for (Quantity k : kQuantities) {
      const std::string text = k == p.unknown ? "0" : typed_number(rng);
      p.typed += text + "\r";
      p.args.insert(p.args.end(), {kOptions[static_cast<int>(k)], text});
    }
  }
  // At each result: keep what the screen stored, then a key back to the
  // fields and the next pass's entries.
  keys(passes[0].typed);
  for (std::size_t n = 0; n < passes.size(); ++n) {
    then([this, &passes, n](const Screen& shown) {
      ASSERT_NE(shown.row_bytes(20).find("HIT ANY KEY"), std::string::npos) << "pass " << n;
      passes[n].stored = state.result(passes[n].unknown);
      if (n + 1 < passes.size()) keys("x" + passes[n + 1].typed);
    });
  }
  run();
  for (const Pass& p : passes) {
    const CliRun r = run_cli(p.args);
    ASSERT_EQ(r.status, 0) << p.typed << r.err;
    EXPECT_TRUE(same_bits(std::strtod(r.out.c_str(), nullptr), p.stored))
        << p.typed << ": printed " << r.out << " stored " << std::hexfloat << p.stored;
  }
}

}  // namespace
}  // namespace vx::test
