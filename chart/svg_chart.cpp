// The SVG is written as text from patterns, each "@" in one filled by the
// next value: a number to two decimals (integer arithmetic, so no locale
// or printf is involved), or a text with XML's special characters escaped.
// Each tick's label stands at the tick's own place (the rpm labels centred
// on it by their baseline), which is how the tests read the drawing back.
#include "chart/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "chart/gear_colors.h"

namespace vx::chart {
namespace {

constexpr const char* kBandFill = "#fff0c0";

// One value for a pattern's "@".
struct Value {
  Value(double v) : number(v) {}
  Value(int v) : number(v) {}
  Value(std::size_t v) : number(static_cast<double>(v)) {}
  Value(const char* t) : text(t), is_text(true) {}
  Value(const std::string& t) : text(t), is_text(true) {}
  double number = 0;
  std::string_view text;
  bool is_text = false;
};

// Two decimals at most, trailing zeros dropped: 70, 140.2, -3.05.
void put_number(std::string& out, double v) {
  long long n = std::llround(v * 100);
  if (n < 0) {
    out += '-';
    n = -n;
  }
  out += std::to_string(n / 100);
  const int cents = static_cast<int>(n % 100);
  if (cents != 0) {
    out += '.';
    out += static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) out += static_cast<char>('0' + cents % 10);
  }
}

void put_text(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

void put(std::string& out, std::string_view pattern, std::initializer_list<Value> values) {
  const Value* next = values.begin();
  for (char c : pattern) {
    if (c != '@' || next == values.end()) {
      out += c;
    } else if (next->is_text) {
      put_text(out, (next++)->text);
    } else {
      put_number(out, (next++)->number);
    }
  }
}

// A value rounded as the screen rounds it (from its 16 significant digits,
// a dropped 5 rounding up), with no trailing zeros.
std::string rounded(double v, int decimals) {
  return decimal_text(cut_at_power(sixteen_digits(v), -decimals));
}

// "6000" or "5500/6000/6200".
std::string shift_speeds(const Setup& s) {
  std::string at;
  for (double r : s.shift_rpm) at += (at.empty() ? "" : "/") + double_text(r);
  return at;
}

class Writer {
 public:
  explicit Writer(const Chart& chart) : c_(chart) {}

  std::string write() {
    put(out_,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"800\" height=\"500\""
        " viewBox=\"0 0 800 500\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#222222\">\n"
        "<title id=\"vx-chart-title\">Gear chart: engine speed against road speed in @ @</title>\n",
        {c_.gears.size(), c_.gears.size() == 1 ? "gear" : "gears"});
    description();
    out_ += "<rect width=\"800\" height=\"500\" fill=\"#ffffff\"/>\n";
    band();
    grid();
    gears();
    shifts();
    axes();
    legend();
    out_ += "</svg>\n";
    return out_;
  }

 private:
  double x_of(double mph) const {
    const SvgFrame& f = kSvgFrame;
    return f.left + mph / c_.speed_max * (f.right - f.left);
  }
  double y_of(double rpm) const {
    const SvgFrame& f = kSvgFrame;
    return f.bottom - std::min(rpm, c_.redline) / c_.redline * (f.bottom - f.top);
  }

  void line(double x1, double y1, double x2, double y2) {
    put(out_, "<line x1=\"@\" y1=\"@\" x2=\"@\" y2=\"@\"/>\n", {x1, y1, x2, y2});
  }
  void text(double x, double y, const std::string& content) {
    put(out_, "<text x=\"@\" y=\"@\">@</text>\n", {x, y, content});
  }

  // What the chart shows, in words, for those who cannot see it.
  void description() {
    const Setup& s = c_.setup;
    put(out_,
        "<desc id=\"vx-chart-desc\">Engine speed in rpm, from 0 to the redline of @, against "
        "road speed in mph (below) and km/h (above). Axle @, tyre @ in, transfer case @, "
        "overdrive @. At the redline:",
        {rounded(c_.redline, 0), double_text(s.axle_ratio), double_text(s.tire_diameter),
         s.tcase.text, s.overdrive.text});
    for (const GearLine& g : c_.gears) {
      put(out_, "@ gear @ (@) @ mph",
          {g.gear == 0 ? "" : ";", g.gear + 1, g.ratio_text, rounded(g.top_speed, 1)});
    }
    out_ += '.';
    for (const drivetrain::Upshift& u : c_.shifts) {
      put(out_, " Upshift @ to @ at @ mph: @ to @ rpm.",
          {u.from + 1, u.from + 2, rounded(u.road_speed, 1), rounded(u.rpm_before, 0),
           rounded(u.rpm_after, 0)});
    }
    if (s.band) {
      put(out_, " Band @ to @ rpm.", {double_text(s.band->low), double_text(s.band->high)});
    }
    out_ += "</desc>\n";
  }

  void band() {
    if (!c_.setup.band) return;
    const SvgFrame& f = kSvgFrame;
    const double top = y_of(c_.setup.band->high), bottom = y_of(c_.setup.band->low);
    put(out_, "<rect id=\"band\" x=\"@\" y=\"@\" width=\"@\" height=\"@\" fill=\"@\"/>\n",
        {f.left, top, f.right - f.left, bottom - top, kBandFill});
  }

  void grid() {
    const SvgFrame& f = kSvgFrame;
    out_ += "<g stroke=\"#e4e4e4\" stroke-width=\"1\">\n";
    for (const Tick& t : c_.mph.ticks) line(x_of(t.at), f.top, x_of(t.at), f.bottom);
    for (const Tick& t : c_.rpm.ticks) line(f.left, y_of(t.at), f.right, y_of(t.at));
    out_ += "</g>\n";
  }

  // Each gear's line, and its number just right of its end, moved on past
  // the number before it where they would overlap.
  void gears() {
    const SvgFrame& f = kSvgFrame;
    out_ += "<g fill=\"none\" stroke-width=\"2.5\" stroke-linecap=\"round\">\n";
    for (const GearLine& g : c_.gears) {
      const GearColor color = gear_color(g.gear);
      put(out_, "<polyline id=\"gear-@\" class=\"gear\" points=\"@,@ @,@\" stroke=\"@\"",
          {g.gear + 1, x_of(0), y_of(0), x_of(g.top_speed), y_of(c_.redline), color.rgb});
      if (color.dash) put(out_, " stroke-dasharray=\"@\"", {color.dash});
      out_ += "/>\n";
    }
    out_ += "</g>\n<g font-weight=\"bold\">\n";
    double free_from = 0;
    for (const GearLine& g : c_.gears) {
      const std::string label = std::to_string(g.gear + 1);
      const double x = std::max(x_of(g.top_speed) + 5, free_from);
      put(out_, "<text id=\"gear-@-label\" x=\"@\" y=\"@\" fill=\"@\">@</text>\n",
          {label, x, f.top + 14, gear_color(g.gear).rgb, label});
      free_from = x + 8.0 * static_cast<double>(label.size()) + 3;
    }
    out_ += "</g>\n";
  }

  // Each upshift's drop, in the colour of the gear it lands in.
  void shifts() {
    if (c_.shifts.empty()) return;
    out_ += "<g stroke-width=\"1.5\" stroke-dasharray=\"4 2\">\n";
    for (const drivetrain::Upshift& u : c_.shifts) {
      const double x = x_of(u.road_speed);
      put(out_,
          "<line id=\"shift-@\" class=\"shift\" x1=\"@\" y1=\"@\" x2=\"@\" y2=\"@\" "
          "stroke=\"@\"/>\n",
          {u.from + 1, x, y_of(u.rpm_before), x, y_of(u.rpm_after), gear_color(u.from + 1).rgb});
    }
    out_ += "</g>\n";
  }

  void axes() {
    const SvgFrame& f = kSvgFrame;
    out_ += "<g stroke=\"#222222\" stroke-width=\"1\">\n";
    line(f.left, f.top, f.right, f.top);
    line(f.left, f.bottom, f.right, f.bottom);
    line(f.left, f.top, f.left, f.bottom);
    for (const Tick& t : c_.mph.ticks) line(x_of(t.at), f.bottom, x_of(t.at), f.bottom + 5);
    for (const Tick& t : c_.kmh.ticks) line(x_of(t.at), f.top, x_of(t.at), f.top - 5);
    for (const Tick& t : c_.rpm.ticks) line(f.left - 5, y_of(t.at), f.left, y_of(t.at));
    out_ += "</g>\n<g id=\"mph-axis\" text-anchor=\"middle\">\n";
    for (const Tick& t : c_.mph.ticks) text(x_of(t.at), f.bottom + 19, t.label);
    out_ += "</g>\n<g id=\"kmh-axis\" text-anchor=\"middle\">\n";
    for (const Tick& t : c_.kmh.ticks) text(x_of(t.at), f.top - 9, t.label);
    out_ += "</g>\n<g id=\"rpm-axis\" text-anchor=\"end\" dominant-baseline=\"middle\">\n";
    for (const Tick& t : c_.rpm.ticks) text(f.left - 8, y_of(t.at), t.label);
    const double middle = (f.left + f.right) / 2;
    put(out_,
        "</g>\n<g font-size=\"13\" text-anchor=\"middle\">\n"
        "<text x=\"@\" y=\"@\">road speed (mph)</text>\n"
        "<text x=\"@\" y=\"@\">road speed (km/h)</text>\n"
        "<text transform=\"translate(22 @) rotate(-90)\">engine speed (rpm)</text>\n</g>\n",
        {middle, f.bottom + 42, middle, f.top - 32, (f.top + f.bottom) / 2});
  }

  // Each gear's sample line and ratio, then the band, the shift speeds, the
  // redline and the drivetrain's other parts.
  void legend() {
    const SvgFrame& f = kSvgFrame;
    const double x = f.right + 24;
    double y = f.top + 4;
    out_ += "<g id=\"legend\">\n";
    put(out_, "<text x=\"@\" y=\"@\" font-weight=\"bold\">gear  ratio</text>\n", {x, y});
    for (const GearLine& g : c_.gears) {
      y += 16;
      const GearColor color = gear_color(g.gear);
      put(out_, "<line x1=\"@\" y1=\"@\" x2=\"@\" y2=\"@\" stroke=\"@\" stroke-width=\"2.5\"",
          {x, y - 4, x + 20, y - 4, color.rgb});
      if (color.dash) put(out_, " stroke-dasharray=\"@\"", {color.dash});
      put(out_, "/>\n<text x=\"@\" y=\"@\">@</text>\n<text x=\"@\" y=\"@\">@</text>\n",
          {x + 26, y, g.gear + 1, x + 48, y, g.ratio_text});
    }
    const Setup& s = c_.setup;
    y += 10;
    if (s.band) {
      y += 16;
      put(out_,
          "<rect x=\"@\" y=\"@\" width=\"20\" height=\"12\" fill=\"@\" stroke=\"#d8c070\"/>\n"
          "<text x=\"@\" y=\"@\">band @-@ rpm</text>\n",
          {x, y - 10, kBandFill, x + 26, y, double_text(s.band->low), double_text(s.band->high)});
    }
    if (!s.shift_rpm.empty()) {
      y += 16;
      put(out_, "<text x=\"@\" y=\"@\">shifts at @ rpm</text>\n", {x, y, shift_speeds(s)});
    }
    put(out_,
        "<text x=\"@\" y=\"@\">redline @ rpm</text>\n<text x=\"@\" y=\"@\">axle @</text>\n"
        "<text x=\"@\" y=\"@\">tyre @ in</text>\n<text x=\"@\" y=\"@\">tcase @</text>\n"
        "<text x=\"@\" y=\"@\">overdrive @</text>\n</g>\n",
        {x, y + 16, double_text(c_.redline), x, y + 32, double_text(s.axle_ratio), x, y + 48,
         double_text(s.tire_diameter), x, y + 64, s.tcase.text, x, y + 80, s.overdrive.text});
  }

  const Chart& c_;
  std::string out_;
};

}  // namespace

std::string svg_chart(const Chart& chart) {
  return Writer(chart).write();
}

}  // namespace vx::chart
