// The text chart is drawn on a grid of cells: the axes, labels and legend as
// characters, the plot as dots (eight to a braille cell, one to an ASCII
// cell), each dot's cell taking the colour of what was drawn there last.
//
//   row 0       km/h labels         (the units stand in the left margin)
//   row 1       the km/h axis
//   rows 2-20   the plot: the redline at the top, 0 rpm at the bottom
//   row 21      the mph axis
//   row 22      mph labels
//   row 23      the legend
#include "chart/text_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "chart/gear_colors.h"

namespace vx::chart {
namespace {

constexpr int kTopLabels = 0, kTopAxis = 1, kPlotTop = 2, kPlotBottom = 20, kBottomAxis = 21,
              kBottomLabels = 22, kLegend = 23;
constexpr int kPlotRows = kPlotBottom - kPlotTop + 1;
// The plot's last column: what lies right of it is room for the top gear's
// label.
constexpr int kPlotRight = 73;

struct Cell {
  char32_t ch = ' ';
  int sgr = 0;  // 0: the terminal's own colour
  std::uint8_t dots = 0;
  bool label = false;
};

// The braille dot of column x (0-1) and row y (0-3) in a cell.
constexpr std::uint8_t kDotBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

class Canvas {
 public:
  Canvas(const Chart& chart, const TextOptions& options) : chart_(chart), ascii_(options.ascii) {
    std::size_t widest = redline_text().size();
    for (const Tick& t : chart.rpm.ticks) widest = std::max(widest, t.label.size());
    // The units' names ("km/h") fit in the margin too.
    axis_col_ = static_cast<int>(std::max<std::size_t>(widest, 4)) + 1;
    per_col_ = ascii_ ? 1 : 2;
    per_row_ = ascii_ ? 1 : 4;
    dots_wide_ = (kPlotRight - axis_col_) * per_col_;
    dots_high_ = kPlotRows * per_row_;
  }

  std::string draw(bool color) {
    band();
    for (const GearLine& g : chart_.gears) gear(g);
    for (const drivetrain::Upshift& s : chart_.shifts) shift(s);
    axes();
    end_labels();
    legend();
    return write(color);
  }

 private:
  // Dot coordinates: x from the plot's left, y from its bottom.
  double x_of(double mph) const { return mph / chart_.speed_max * (dots_wide_ - 1); }
  double y_of(double rpm) const { return rpm / chart_.redline * (dots_high_ - 1); }
  int col_of_dot(long x) const { return axis_col_ + 1 + static_cast<int>(x) / per_col_; }
  int row_of_dot(long y) const {
    return kPlotTop + static_cast<int>(dots_high_ - 1 - y) / per_row_;
  }
  int col_of(double mph) const { return col_of_dot(std::lround(x_of(mph))); }
  int row_of(double rpm) const { return row_of_dot(std::lround(y_of(rpm))); }

  Cell& at(int row, int col) { return cells_[row][col]; }

  void put(int row, int col, char32_t ch, int sgr = 0) {
    if (col < 0 || col >= kTextColumns) return;
    Cell& c = at(row, col);
    c.ch = ch;
    c.sgr = sgr;
  }
  void put(int row, int col, const std::string& text, int sgr = 0) {
    for (char ch : text) put(row, col++, static_cast<char32_t>(ch), sgr);
  }

  // One dot of the plot; in ASCII the whole cell, as `ch`.
  void dot(long x, long y, int sgr, char ch) {
    if (x < 0 || x >= dots_wide_ || y < 0 || y >= dots_high_) return;
    Cell& c = at(row_of_dot(y), col_of_dot(x));
    c.sgr = sgr;
    if (ascii_) {
      c.ch = static_cast<char32_t>(ch);
    } else {
      c.dots |= kDotBits[(dots_high_ - 1 - y) % 4][x % 2];
      c.ch = 0x2800 + c.dots;
    }
  }

  // Empty cells whose middle lies in the band: a light pattern, in grey.
  void band() {
    if (!chart_.setup.band) return;
    const Band& b = *chart_.setup.band;
    for (int row = kPlotTop; row <= kPlotBottom; ++row) {
      const double middle = dots_high_ - 1 - ((row - kPlotTop) * per_row_ + (per_row_ - 1) / 2.0);
      const double rpm = middle / (dots_high_ - 1) * chart_.redline;
      if (rpm < b.low || rpm > b.high) continue;
      for (int col = axis_col_ + 1; col <= kPlotRight; ++col)
        put(row, col, ascii_ ? '.' : 0x2802, 90);
    }
  }

  // A straight line from the origin to the gear's end at the redline, a dot
  // for each step along the longer way.
  void gear(const GearLine& g) {
    const int sgr = gear_color(g.gear).sgr;
    const double end_x = x_of(g.top_speed);
    const double top_y = dots_high_ - 1;
    // In ASCII one character shows the line's slope (cells are about twice
    // as high as wide).
    const double slope = end_x > 0 ? top_y / end_x : 1e9;
    const char ch = slope > 1.5 ? '|' : slope < 0.35 ? '_' : '/';
    if (end_x > top_y) {
      for (long x = 0; x <= static_cast<long>(end_x); ++x) {
        dot(x, std::lround(x / end_x * top_y), sgr, ch);
      }
    } else {
      for (long y = 0; y <= static_cast<long>(top_y); ++y) {
        dot(std::lround(y / top_y * end_x), y, sgr, ch);
      }
    }
  }

  // The drop at an upshift: straight down at its road speed, from the shift
  // speed to the next gear's engine speed, in the next gear's colour. Held
  // to the plot first: gears out of order put the next gear's engine speed
  // anywhere up to 1e300, and the walk below goes dot by dot.
  void shift(const drivetrain::Upshift& s) {
    const auto on_plot = [](double v, long size) {
      return std::lround(std::clamp(v, -1.0, static_cast<double>(size)));
    };
    const long x = on_plot(x_of(s.road_speed), dots_wide_);
    const long from = on_plot(y_of(s.rpm_after), dots_high_);
    const long to = on_plot(y_of(s.rpm_before), dots_high_);
    const int sgr = gear_color(s.from + 1).sgr;
    for (long y = std::min(from, to); y <= std::max(from, to); ++y) dot(x, y, sgr, ':');
  }

  // A row of labels centred on their columns, each dropped where it would
  // touch the one before or run past `last`.
  void labels(int row, const Axis& axis, int last) {
    int free_from = axis_col_ + 1;
    for (const Tick& t : axis.ticks) {
      const int len = static_cast<int>(t.label.size());
      const int start = col_of(t.at) - (len - 1) / 2;
      if (start < free_from || start + len - 1 > last) continue;
      put(row, start, t.label);
      free_from = start + len + 1;
    }
  }

  void axes() {
    const bool a = ascii_;
    for (int col = axis_col_ + 1; col <= kPlotRight; ++col) {
      put(kTopAxis, col, a ? '-' : U'─');
      put(kBottomAxis, col, a ? '-' : U'─');
    }
    for (int row = kPlotTop; row <= kPlotBottom; ++row) put(row, axis_col_, a ? '|' : U'│');
    put(kTopAxis, axis_col_, a ? '+' : U'┌');
    put(kBottomAxis, axis_col_, a ? '+' : U'└');
    for (const Tick& t : chart_.kmh.ticks) put(kTopAxis, col_of(t.at), a ? '+' : U'┴');
    for (const Tick& t : chart_.mph.ticks) put(kBottomAxis, col_of(t.at), a ? '+' : U'┬');
    bool top_taken = false;
    const auto rpm_label = [&](int row, const std::string& label) {
      put(row, axis_col_, a ? '+' : U'┤');
      put(row, axis_col_ - 1 - static_cast<int>(label.size()), label);
      top_taken = top_taken || row == kPlotTop;
    };
    for (const Tick& t : chart_.rpm.ticks) rpm_label(row_of(t.at), t.label);
    // A redline that is no tick is named at the top, where there is room.
    redline_named_ = chart_.rpm.ticks.back().at == chart_.redline;
    if (!redline_named_ && !top_taken) {
      rpm_label(kPlotTop, redline_text());
      redline_named_ = true;
    }
    put(kTopLabels, 0, "km/h");
    put(kTopAxis, 0, "rpm");
    put(kBottomLabels, 0, "mph");
    labels(kTopLabels, chart_.kmh, kTextColumns - 1);
    labels(kBottomLabels, chart_.mph, kTextColumns - 1);
  }

  // Each gear's number just right of its line's end at the top, moved on
  // past any number already there.
  void end_labels() {
    for (const GearLine& g : chart_.gears) {
      const std::string text = std::to_string(g.gear + 1);
      const int len = static_cast<int>(text.size());
      int col = col_of(g.top_speed) + 1;
      const auto taken = [&](int c) {
        for (int i = -1; i <= len; ++i) {
          if (c + i < kTextColumns && c + i > axis_col_ && at(kPlotTop, c + i).label) return true;
        }
        return false;
      };
      while (col + len <= kTextColumns && taken(col)) ++col;
      if (col + len > kTextColumns) continue;
      put(kPlotTop, col, text, gear_color(g.gear).sgr);
      for (int i = 0; i < len; ++i) {
        at(kPlotTop, col + i).label = true;
        at(kPlotTop, col + i).dots = 0;
      }
    }
  }

  // "gears 1:3.97 2:2.34 ...", then the shift speeds, the band and a
  // redline that no tick names; cut with an ellipsis where the row ends.
  void legend() {
    struct Item {
      std::string text;
      int sgr;
    };
    std::vector<Item> items{{"gears", 0}};
    for (const GearLine& g : chart_.gears) {
      items.push_back({std::to_string(g.gear + 1) + ":" + g.ratio_text, gear_color(g.gear).sgr});
    }
    const Setup& s = chart_.setup;
    if (!chart_.shifts.empty()) {
      std::string text = " shifts at";
      for (std::size_t i = 0; i < s.shift_rpm.size(); ++i) {
        text += (i == 0 ? " " : "/") + double_text(s.shift_rpm[i]);
      }
      items.push_back({text + " rpm", 0});
    }
    if (s.band) {
      items.push_back(
          {" band " + double_text(s.band->low) + "-" + double_text(s.band->high) + " rpm", 90});
    }
    if (!redline_named_) items.push_back({" redline " + redline_text() + " rpm", 0});

    int col = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string& text = items[i].text;
      const int len = static_cast<int>(text.size()) + (i > 0 ? 1 : 0);
      if (col + len > kTextColumns) {
        put(kLegend, std::min(col, kTextColumns - 1), ascii_ ? '~' : U'…');
        return;
      }
      if (i > 0) ++col;
      put(kLegend, col, text, items[i].sgr);
      col += static_cast<int>(text.size());
    }
  }

  std::string redline_text() const { return double_text(chart_.redline); }

  static void utf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else if (ch < 0x800) {
      out += static_cast<char>(0xC0 | (ch >> 6));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (ch >> 12));
      out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }

  std::string write(bool color) {
    std::string out;
    for (auto& row : cells_) {
      int end = kTextColumns;
      while (end > 0 && row[end - 1].ch == ' ') --end;
      int shown = 0;
      for (int col = 0; col < end; ++col) {
        const Cell& c = row[col];
        const int sgr = c.ch == ' ' ? shown : c.sgr;
        if (color && sgr != shown) {
          out += "\x1b[" + std::to_string(sgr) + "m";
          shown = sgr;
        }
        utf8(out, c.ch);
      }
      if (color && shown != 0) out += "\x1b[0m";
      out += '\n';
    }
    return out;
  }

  const Chart& chart_;
  bool ascii_;
  int axis_col_ = 0;
  bool redline_named_ = false;
  int per_col_ = 2, per_row_ = 4;
  long dots_wide_ = 0, dots_high_ = 0;
  std::array<std::array<Cell, kTextColumns>, kTextRows> cells_{};
};

}  // namespace

std::string text_chart(const Chart& chart, const TextOptions& options) {
  return Canvas(chart, options).draw(options.color);
}

}  // namespace vx::chart
