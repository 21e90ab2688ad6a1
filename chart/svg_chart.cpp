// The SVG is written as text, element by element, with every coordinate to
// two decimals (integer arithmetic, so no locale or printf is involved).
// Each tick's label stands at the tick's own place (the rpm labels centred
// on it by their baseline), which is how the tests read the drawing back.
#include "chart/svg_chart.h"

#include <algorithm>
#include <cmath>

#include "chart/gear_colours.h"

namespace vx::chart {
namespace {

constexpr const char* kBandFill = "#fff0c0";
constexpr const char* kGrid = "#e4e4e4";
constexpr const char* kInk = "#222222";

// Two decimals at most, trailing zeros dropped: 70, 140.2, -3.05.
void number(std::string& out, double v) {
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

void escaped(std::string& out, const std::string& text) {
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

// A value rounded as the screen rounds it (from its 16 significant digits,
// a dropped 5 rounding up), with no trailing zeros.
std::string rounded(double v, int decimals) {
  return decimal_text(cut_at_power(sixteen_digits(v), -decimals));
}

class Writer {
 public:
  explicit Writer(const Chart& chart) : c_(chart) {}

  std::string write() {
    const SvgFrame& f = kSvgFrame;
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ +=
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"800\" height=\"500\"";
    out_ += " viewBox=\"0 0 800 500\" font-family=\"sans-serif\" font-size=\"12\" fill=\"";
    out_ += kInk;
    out_ += "\">\n";
    out_ += "<title id=\"vx-chart-title\">";
    escaped(out_, title());
    out_ += "</title>\n<desc id=\"vx-chart-desc\">";
    escaped(out_, description());
    out_ += "</desc>\n";
    out_ += "<rect width=\"800\" height=\"500\" fill=\"#ffffff\"/>\n";
    band();
    grid();
    gears();
    shifts();
    axes(f);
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

  void attr(const char* name, double v) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    number(out_, v);
    out_ += '"';
  }
  void attr(const char* name, const std::string& v) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    escaped(out_, v);
    out_ += '"';
  }
  void line(double x1, double y1, double x2, double y2) {
    out_ += "<line";
    attr("x1", x1);
    attr("y1", y1);
    attr("x2", x2);
    attr("y2", y2);
    out_ += "/>\n";
  }
  void text(double x, double y, const std::string& content, const char* more = "") {
    out_ += "<text";
    attr("x", x);
    attr("y", y);
    out_ += more;
    out_ += '>';
    escaped(out_, content);
    out_ += "</text>\n";
  }

  std::string title() const {
    return "Gear chart: engine speed against road speed in " + std::to_string(c_.gears.size()) +
           (c_.gears.size() == 1 ? " gear" : " gears");
  }

  std::string description() const {
    const Setup& s = c_.setup;
    std::string d = "Engine speed in rpm, from 0 to the redline of " + rounded(c_.redline, 0) +
                    ", against road speed in mph (below) and km/h (above). Axle " +
                    double_text(s.axle_ratio) + ", tyre " + double_text(s.tire_diameter) +
                    " in, transfer case " + s.tcase.text + ", overdrive " + s.overdrive.text +
                    ". At the redline:";
    for (const GearLine& g : c_.gears) {
      d += (g.gear == 0 ? " gear " : "; gear ") + std::to_string(g.gear + 1) + " (" + g.ratio_text +
           ") " + rounded(g.top_speed, 1) + " mph";
    }
    d += '.';
    for (const drivetrain::Upshift& u : c_.shifts) {
      d += " Upshift " + std::to_string(u.from + 1) + " to " + std::to_string(u.from + 2) + " at " +
           rounded(u.road_speed, 1) + " mph: " + rounded(u.rpm_before, 0) + " to " +
           rounded(u.rpm_after, 0) + " rpm.";
    }
    if (s.band) {
      d += " Band " + double_text(s.band->low) + " to " + double_text(s.band->high) + " rpm.";
    }
    return d;
  }

  void band() {
    if (!c_.setup.band) return;
    const SvgFrame& f = kSvgFrame;
    const double top = y_of(c_.setup.band->high), bottom = y_of(c_.setup.band->low);
    out_ += "<rect id=\"band\"";
    attr("x", f.left);
    attr("y", top);
    attr("width", f.right - f.left);
    attr("height", bottom - top);
    out_ += " fill=\"";
    out_ += kBandFill;
    out_ += "\"/>\n";
  }

  void grid() {
    const SvgFrame& f = kSvgFrame;
    out_ += "<g stroke=\"";
    out_ += kGrid;
    out_ += "\" stroke-width=\"1\">\n";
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
      const GearColour colour = gear_colour(g.gear);
      out_ += "<polyline id=\"gear-" + std::to_string(g.gear + 1) + "\" class=\"gear\"";
      out_ += " points=\"";
      number(out_, x_of(0));
      out_ += ',';
      number(out_, y_of(0));
      out_ += ' ';
      number(out_, x_of(g.top_speed));
      out_ += ',';
      number(out_, y_of(c_.redline));
      out_ += "\" stroke=\"";
      out_ += colour.rgb;
      out_ += '"';
      if (colour.dash) attr("stroke-dasharray", colour.dash);
      out_ += "/>\n";
    }
    out_ += "</g>\n<g font-weight=\"bold\">\n";
    double free_from = 0;
    for (const GearLine& g : c_.gears) {
      const std::string label = std::to_string(g.gear + 1);
      const double x = std::max(x_of(g.top_speed) + 5, free_from);
      out_ += "<text id=\"gear-" + label + "-label\"";
      attr("x", x);
      attr("y", f.top + 14);
      out_ += " fill=\"";
      out_ += gear_colour(g.gear).rgb;
      out_ += "\">" + label + "</text>\n";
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
      out_ += "<line id=\"shift-" + std::to_string(u.from + 1) + "\" class=\"shift\"";
      attr("x1", x);
      attr("y1", y_of(u.rpm_before));
      attr("x2", x);
      attr("y2", y_of(u.rpm_after));
      out_ += " stroke=\"";
      out_ += gear_colour(u.from + 1).rgb;
      out_ += "\"/>\n";
    }
    out_ += "</g>\n";
  }

  void axes(const SvgFrame& f) {
    out_ += "<g stroke=\"";
    out_ += kInk;
    out_ += "\" stroke-width=\"1\">\n";
    line(f.left, f.top, f.right, f.top);
    line(f.left, f.bottom, f.right, f.bottom);
    line(f.left, f.top, f.left, f.bottom);
    for (const Tick& t : c_.mph.ticks) line(x_of(t.at), f.bottom, x_of(t.at), f.bottom + 5);
    for (const Tick& t : c_.kmh.ticks) line(x_of(t.at), f.top, x_of(t.at), f.top - 5);
    for (const Tick& t : c_.rpm.ticks) line(f.left - 5, y_of(t.at), f.left, y_of(t.at));
    out_ += "</g>\n";

    out_ += "<g id=\"mph-axis\" text-anchor=\"middle\">\n";
    for (const Tick& t : c_.mph.ticks) text(x_of(t.at), f.bottom + 19, t.label);
    out_ += "</g>\n<g id=\"kmh-axis\" text-anchor=\"middle\">\n";
    for (const Tick& t : c_.kmh.ticks) text(x_of(t.at), f.top - 9, t.label);
    out_ += "</g>\n<g id=\"rpm-axis\" text-anchor=\"end\" dominant-baseline=\"middle\">\n";
    for (const Tick& t : c_.rpm.ticks) text(f.left - 8, y_of(t.at), t.label);
    out_ += "</g>\n<g font-size=\"13\" text-anchor=\"middle\">\n";
    const double middle = (f.left + f.right) / 2;
    text(middle, f.bottom + 42, "road speed (mph)");
    text(middle, f.top - 32, "road speed (km/h)");
    out_ += "<text transform=\"translate(22 ";
    number(out_, (f.top + f.bottom) / 2);
    out_ += ") rotate(-90)\">engine speed (rpm)</text>\n</g>\n";
  }

  // Each gear's sample line and ratio, then the shift speeds, the band and
  // the drivetrain's other parts.
  void legend() {
    const SvgFrame& f = kSvgFrame;
    const double x = f.right + 24;
    double y = f.top + 4;
    out_ += "<g id=\"legend\">\n";
    text(x, y, "gear  ratio", " font-weight=\"bold\"");
    for (const GearLine& g : c_.gears) {
      y += 16;
      const GearColour colour = gear_colour(g.gear);
      out_ += "<line";
      attr("x1", x);
      attr("y1", y - 4);
      attr("x2", x + 20);
      attr("y2", y - 4);
      out_ += " stroke=\"";
      out_ += colour.rgb;
      out_ += "\" stroke-width=\"2.5\"";
      if (colour.dash) attr("stroke-dasharray", colour.dash);
      out_ += "/>\n";
      text(x + 26, y, std::to_string(g.gear + 1));
      text(x + 48, y, g.ratio_text);
    }
    const Setup& s = c_.setup;
    y += 10;
    if (s.band) {
      y += 16;
      out_ += "<rect";
      attr("x", x);
      attr("y", y - 10);
      attr("width", 20);
      attr("height", 12);
      out_ += " fill=\"";
      out_ += kBandFill;
      out_ += "\" stroke=\"#d8c070\"/>\n";
      text(x + 26, y,
           "band " + double_text(s.band->low) + "-" + double_text(s.band->high) + " rpm");
    }
    if (!s.shift_rpm.empty()) {
      std::string at;
      for (std::size_t i = 0; i < s.shift_rpm.size(); ++i) {
        at += (i == 0 ? "" : "/") + double_text(s.shift_rpm[i]);
      }
      y += 16;
      text(x, y, "shifts at " + at + " rpm");
    }
    y += 16;
    text(x, y, "redline " + double_text(c_.redline) + " rpm");
    const std::pair<const char*, std::string> parts[] = {
        {"axle ", double_text(s.axle_ratio)},
        {"tyre ", double_text(s.tire_diameter) + " in"},
        {"tcase ", s.tcase.text},
        {"overdrive ", s.overdrive.text},
    };
    for (const auto& [name, value] : parts) {
      y += 16;
      text(x, y, name + value);
    }
    out_ += "</g>\n";
  }

  const Chart& c_;
  std::string out_;
};

}  // namespace

std::string svg_chart(const Chart& chart) {
  return Writer(chart).write();
}

}  // namespace vx::chart
