// Medians, worst cases and the Markdown table.
#include "bench/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace vx::bench {

// Sorts a copy, so the samples keep the order they were added in. An even count takes the mean of
// the middle two: 9, 1, 4, 2 gives (2 + 4) / 2 = 3. No samples give 0, so callers that must tell
// that from a measured 0 check empty() first.
double Series::median() const {
  if (values.empty()) return 0;
  std::vector<double> v = values;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Series::worst() const {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Looks rows up by figure alone: when the figure already exists, the unit and note passed in are
// ignored. The reference points into rows_, so it may dangle once a later call adds a row; fill it
// before asking for another.
Row& Report::row(const std::string& figure, Unit unit, const std::string& note) {
  for (Row& r : rows_) {
    if (r.figure == figure) return r;
  }
  rows_.push_back(Row{figure, unit, {}, {}, {}, note});
  return rows_.back();
}

std::string format_value(double v, Unit unit) {
  char buf[64];
  switch (unit) {
    case Unit::MILLIS:
      std::snprintf(buf, sizeof buf, "%.3f", v);
      break;
    case Unit::BYTES:
    case Unit::COUNT:
    case Unit::KIB:
      // A whole value prints without decimals and others with one, since the median of an even
      // number of counts can end in a half: 12 gives "12", 12.5 gives "12.5".
      if (std::fabs(v - std::round(v)) < 1e-9) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
      } else {
        std::snprintf(buf, sizeof buf, "%.1f", v);
      }
      break;
  }
  return buf;
}

namespace {

const char* unit_name(Unit u) {
  switch (u) {
    case Unit::BYTES:
      return "B";
    case Unit::MILLIS:
      return "ms";
    case Unit::COUNT:
      return "";
    case Unit::KIB:
      return "KiB";
  }
  return "";
}

// Our median over another's, with what to say when the other's is 0.
std::string median_ratio(const Series& ours, const Series& other, const char* other_zero) {
  double a = ours.median(), b = other.median();
  // Both zero cases are settled before the division, so a / b never has a zero divisor; medians 3
  // and 4 give "0.75".
  if (a == 0 && b == 0) return "equal (0)";
  if (b == 0) return other_zero;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", a / b);
  return buf;
}

std::string ratio(const Row& r) {
  if (r.ours.empty() || r.peer.empty()) return "n/a";
  return median_ratio(r.ours, r.peer, "n/a (ncurses 0)");
}

std::string least_ratio(const Row& r) {
  // Blank rather than "n/a", as a row without least samples is one where that figure does not
  // apply.
  if (r.least.empty() || r.ours.empty()) return "";
  return median_ratio(r.ours, r.least, "n/a");
}

std::string cell(const Series& s, Unit u, bool worst) {
  // Without this check an empty series would print as 0, like a real measurement.
  if (s.empty()) return "n/a";
  return format_value(worst ? s.worst() : s.median(), u);
}

}  // namespace

std::string Report::markdown(const std::string& ours_label, const std::string& peer_label) const {
  std::ostringstream os;
  os << "| figure | unit | " << ours_label << " median | " << ours_label << " worst | "
     << peer_label << " median | " << peer_label
     << " worst | ours / ncurses | least needed | ours / least | the change |\n";
  os << "|---|---|---:|---:|---:|---:|---:|---:|---:|---|\n";
  for (const Row& r : rows_) {
    os << "| " << r.figure << " | " << unit_name(r.unit) << " | " << cell(r.ours, r.unit, false)
       << " | " << cell(r.ours, r.unit, true) << " | " << cell(r.peer, r.unit, false) << " | "
       << cell(r.peer, r.unit, true) << " | " << ratio(r) << " | "
       << (r.least.empty() ? "" : cell(r.least, r.unit, false)) << " | " << least_ratio(r) << " | "
       << r.note << " |\n";
  }
  return os.str();
}

}  // namespace vx::bench
