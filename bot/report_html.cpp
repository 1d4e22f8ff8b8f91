// The balance report as one HTML page: inline SVG charts and a table, no outside files. A small
// script at the end checks that every chart has drawn its marks and says so on the page's body
// (data-charts-rendered), which the report's browser test reads.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "bot/report.h"

namespace dovra::bot {

namespace {

// Per series: the three level modes, then free mode's two maps.
const char* const kModeColors[] = {"#2b7bb9", "#e07b39", "#3a9e5b", "#8e5bb5", "#b5495b"};
// Must match the number of entries in kModeColors, since series numbers are clamped to it before
// they index the colours.
constexpr int kSeries = 5;
const char* const kWeaponColors[] = {"#555f6b", "#c0392b", "#d4a017"};
// Width and height of a chart, then its left, right, top and bottom margins. They leave a plot
// area of 828 by 196 units.
constexpr double kW = 900, kH = 270, kL = 56, kR = 16, kT = 34, kB = 40;

// Works character by character, so an ampersand it has just written is not escaped again. Quotes
// are covered because titles also go into attributes.
std::string Esc(const std::string& s) {
  std::string o;
  for (char c : s) {
    switch (c) {
      case '&': o += "&amp;"; break;
      case '<': o += "&lt;"; break;
      case '>': o += "&gt;"; break;
      case '"': o += "&quot;"; break;
      default: o += c;
    }
  }
  return o;
}

// Fixed notation keeps coordinates free of exponents and of long digit tails.
std::string Num(double v, int decimals = 1) {
  std::ostringstream o;
  o.setf(std::ios::fixed);
  o.precision(decimals);
  o << v;
  return o.str();
}

// Rounds an axis maximum up to 1, 2, 2.5, 5 or 10 times a power of ten: 23 gives 25 and 37 gives
// 50. Zero or less gives 1, so the charts that use it do not divide by zero in Y.
double NiceMax(double v) {
  if (v <= 0) return 1;
  const double p = std::pow(10.0, std::floor(std::log10(v)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (v <= m * p) return m * p;
  return 10 * p;
}

// The frame of a chart: title, y axis with five ticks, x axis line.
std::string Frame(std::ostringstream& o, const std::string& id, const std::string& title, const std::string& yLabel, double yMax) {
  // Only the opening half of the figure is written here. The closing tags are returned, and the
  // caller has to append them after its own marks.
  o << "<figure><svg class=\"chart\" id=\"" << id << "\" viewBox=\"0 0 " << kW << ' ' << kH
    << "\" width=\"" << kW << "\" height=\"" << kH << "\" role=\"img\" aria-label=\"" << Esc(title) << "\">\n";
  o << "<text x=\"" << kL << "\" y=\"20\" class=\"title\">" << Esc(title) << "</text>\n";
  for (int i = 0; i <= 4; ++i) {
    const double v = yMax * i / 4.0;
    // SVG's y grows downwards, so tick 0 lies at 230 on the bottom line and tick 4 at 34 under the
    // top margin.
    const double y = kH - kB - (kH - kT - kB) * i / 4.0;
    o << "<line x1=\"" << kL << "\" x2=\"" << kW - kR << "\" y1=\"" << Num(y) << "\" y2=\"" << Num(y)
      << "\" class=\"grid\"/><text x=\"" << kL - 6 << "\" y=\"" << Num(y + 4) << "\" class=\"tick\" text-anchor=\"end\">"
      << Num(v, v < 10 ? 1 : 0) << "</text>\n";
  }
  // The label is turned about its own anchor point, so both places need the same y.
  o << "<text x=\"14\" y=\"" << Num((kT + kH - kB) / 2) << "\" class=\"axis\" transform=\"rotate(-90 14 "
    << Num((kT + kH - kB) / 2) << ")\" text-anchor=\"middle\">" << Esc(yLabel) << "</text>\n";
  return "</svg></figure>\n";
}

// With a maximum of 50, a value of 25 lands at 230 - 196 * 0.5 = 132. Values beyond the axis are
// held at its edge, so no mark leaves the plot area. The maximum must be above zero.
double Y(double v, double yMax) { return kH - kB - (kH - kT - kB) * std::clamp(v / yMax, 0.0, 1.0); }

// Names are escaped but colours go in as they are; the callers pass entries of the colour tables
// above.
std::string Legend(const std::vector<std::pair<std::string, std::string>>& items) {
  std::ostringstream o;
  o << "<div class=\"legend\">";
  for (const auto& [name, color] : items)
    o << "<span><i style=\"background:" << color << "\"></i>" << Esc(name) << "</span>";
  o << "</div>\n";
  return o.str();
}

// Shown numbers start at 1: series 0 is "mode 1" and series 3 is "free map 1".
std::string ModeName(int mode) { return mode >= 3 ? "free map " + std::to_string(mode - 2) : "mode " + std::to_string(mode + 1); }

// "mode 2 level 5", "free map 1 wave 3".
std::string Item(const Json& row) {
  const int mode = row["mode"].get<int>();
  return ModeName(mode) + (mode >= 3 ? " wave " : " level ") + std::to_string(row["level"].get<int>() + 1);
}

// The waves as rows of the charts: series 3 + map, the wave as the level, no time limit.
Json Rows(const Json& report) {
  // A copy, so the report itself stays as it was. Waves are appended after the levels.
  Json rows = report["levels"];
  for (const Json& w : report.value("waves", Json::array())) {
    Json r = w;
    r["mode"] = 3 + w["map"].get<int>();
    r["level"] = w["wave"];
    // A wave's JSON has no such key, while the time chart and the table read it from every row.
    r["time_limit_s"] = 0.0;
    rows.push_back(r);
  }
  return rows;
}

// Difficulty per level, one line per mode; a lost level is a red cross.
void DifficultyChart(std::ostringstream& o, const Json& levels) {
  // The first pass finds the highest difficulty and level index, which scale both axes for all
  // modes alike.
  double yMax = 0;
  int maxLevel = 1;
  for (const Json& l : levels) yMax = std::max(yMax, l["difficulty"].get<double>()), maxLevel = std::max(maxLevel, l["level"].get<int>());
  // A tenth of headroom keeps the highest mark off the top edge.
  yMax = NiceMax(yMax * 1.1);
  // Level 0 sits on the left edge and the highest level on the right: with index 14 the steps are
  // 828 / 14, about 59 units.
  const double dx = (kW - kL - kR) / std::max(1, maxLevel);
  const std::string end = Frame(o, "difficulty", "Difficulty curve: health lost per minute of play, by level and wave", "% health / min", yMax);
  for (int lv = 0; lv <= maxLevel; ++lv)
    o << "<text x=\"" << Num(kL + dx * lv) << "\" y=\"" << kH - kB + 16 << "\" class=\"tick\" text-anchor=\"middle\">" << lv + 1 << "</text>";
  o << "\n";
  // Line and marks are gathered separately and written line first, because SVG paints later
  // elements on top.
  for (int mode = 0; mode < kSeries; ++mode) {
    std::ostringstream pts;
    std::ostringstream marks;
    for (const Json& l : levels) {
      if (l["mode"] != mode) continue;
      const double x = kL + dx * l["level"].get<int>(), y = Y(l["difficulty"], yMax);
      // Lost levels join the line too; only their mark differs. Points are connected in the order
      // of the rows.
      pts << Num(x) << ',' << Num(y) << ' ';
      if (l["won"].get<bool>())
        marks << "<circle class=\"mark\" cx=\"" << Num(x) << "\" cy=\"" << Num(y) << "\" r=\"4\" fill=\"" << kModeColors[mode] << "\"><title>"
              << Item(l) << ": " << Num(l["difficulty"]) << "</title></circle>";
      else
        marks << "<path class=\"mark lost\" d=\"M" << Num(x - 5) << ',' << Num(y - 5) << "l10,10m0,-10l-10,10\"><title>" << Item(l)
              << " lost (" << Esc(l["outcome"]) << ")</title></path>";
    }
    // A mode without rows would otherwise leave an empty polyline.
    if (pts.str().empty()) continue;
    o << "<polyline class=\"line\" fill=\"none\" stroke=\"" << kModeColors[mode] << "\" points=\"" << pts.str() << "\"/>" << marks.str() << "\n";
  }
  o << "<text x=\"" << (kL + kW - kR) / 2 << "\" y=\"" << kH - 6 << "\" class=\"axis\" text-anchor=\"middle\">level (free mode: wave)</text>\n" << end;
}

// One bar per level in play order, coloured by mode; `key` the figure, `limitKey` a tick above it.
void LevelBars(std::ostringstream& o, const Json& levels, const std::string& id, const std::string& title, const std::string& yLabel,
               const char* key, const char* limitKey, double fixedMax) {
  // A positive fixedMax is used as given. Otherwise the axis covers both the figures and their
  // limits, so that a limit tick above its bar is not pressed down to the edge.
  double yMax = fixedMax;
  if (yMax <= 0) {
    for (const Json& l : levels) yMax = std::max({yMax, l[key].get<double>(), limitKey ? l[limitKey].get<double>() : 0.0});
    yMax = NiceMax(yMax * 1.05);
  }
  const std::string end = Frame(o, id, title, yLabel, yMax);
  // At least 1, so that an empty list does not divide by zero.
  const size_t n = std::max<size_t>(1, levels.size());
  // 45 levels get slots of 18.4 units with bars of 12.88. Very long lists still get bars one unit
  // wide.
  const double slot = (kW - kL - kR) / double(n), bw = std::max(1.0, slot * 0.7);
  for (size_t i = 0; i < levels.size(); ++i) {
    const Json& l = levels[i];
    const int mode = std::clamp(l["mode"].get<int>(), 0, kSeries - 1);
    // Half of the slot's spare width goes before the bar, which centres it.
    const double x = kL + slot * double(i) + (slot - bw) / 2, y = Y(l[key], yMax);
    // The rectangle starts at its upper edge, so its height is the distance down to the axis line.
    o << "<rect class=\"mark" << (l["won"].get<bool>() ? "" : " lost") << "\" x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" width=\"" << Num(bw)
      << "\" height=\"" << Num(kH - kB - y) << "\" fill=\"" << kModeColors[mode] << "\"><title>" << Item(l) << ": " << Num(l[key]) << (l["won"].get<bool>() ? "" : " (lost)") << "</title></rect>";
    if (limitKey && l[limitKey].get<double>() > 0)  // a wave has no time limit
      o << "<line class=\"limit\" x1=\"" << Num(x) << "\" x2=\"" << Num(x + bw) << "\" y1=\"" << Num(Y(l[limitKey], yMax)) << "\" y2=\""
        << Num(Y(l[limitKey], yMax)) << "\"/>";
    // The mode's name stands once, under its first level or wave, rather than under each bar.
    if (l["level"] == 0)
      o << "<text x=\"" << Num(x) << "\" y=\"" << kH - kB + 16 << "\" class=\"tick\">" << ModeName(mode) << "</text>";
  }
  o << "\n" << end;
}

// Hits and rounds per weapon, per mode.
void WeaponChart(std::ostringstream& o, const Json& levels) {
  // Modes are kept in order of first appearance, and the position in this list is the index into
  // the sums below.
  std::vector<int> modes;
  for (const Json& l : levels)
    if (std::find(modes.begin(), modes.end(), l["mode"].get<int>()) == modes.end()) modes.push_back(l["mode"]);
  std::vector<std::array<double, kWeaponNames.size()>> hits(modes.size()), rounds(modes.size());
  double yMax = 0;
  for (const Json& l : levels) {
    // The search cannot fail, since the loop above has entered the mode of every row.
    const size_t m = size_t(std::find(modes.begin(), modes.end(), l["mode"].get<int>()) - modes.begin());
    for (size_t w = 0; w < kWeaponNames.size(); ++w) {
      hits[m][w] += l["weapons"][kWeaponNames[w]]["hits"].get<double>();
      rounds[m][w] += l["weapons"][kWeaponNames[w]]["rounds"].get<double>();
      yMax = std::max(yMax, hits[m][w]);
    }
  }
  // The axis is scaled to hits, not rounds; misses show only in the accuracy and the tooltip.
  yMax = NiceMax(yMax * 1.1);
  const std::string end = Frame(o, "weapons", "Weapon use: hits per weapon and mode (accuracy above each bar)", "hits", yMax);
  const double group = (kW - kL - kR) / double(std::max<size_t>(1, modes.size()));
  // The bars of a group share 80 % of its width. With three modes a group is 276 units wide and
  // each weapon gets 73.6.
  const double bw = group * 0.8 / double(kWeaponNames.size());
  for (size_t m = 0; m < modes.size(); ++m) {
    for (size_t w = 0; w < kWeaponNames.size(); ++w) {
      // A tenth of the group stays free on either side, which sets the modes apart.
      const double x = kL + group * double(m) + group * 0.1 + bw * double(w), y = Y(hits[m][w], yMax);
      o << "<rect class=\"mark\" x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" width=\"" << Num(bw * 0.9) << "\" height=\"" << Num(kH - kB - y)
        << "\" fill=\"" << kWeaponColors[w] << "\"><title>" << ModeName(modes[m]) << ", " << kWeaponNames[w] << ": " << Num(hits[m][w], 0)
        << " hits of " << Num(rounds[m][w], 0) << " rounds</title></rect>";
      // Without rounds there is no accuracy to show, and the division would have no meaning.
      if (rounds[m][w] > 0)
        o << "<text x=\"" << Num(x + bw * 0.45) << "\" y=\"" << Num(y - 4) << "\" class=\"tick\" text-anchor=\"middle\">"
          << Num(100.0 * hits[m][w] / rounds[m][w], 0) << "%</text>";
    }
    // Centred on the whole group, hence the added half.
    o << "<text x=\"" << Num(kL + group * (double(m) + 0.5)) << "\" y=\"" << kH - kB + 16 << "\" class=\"tick\" text-anchor=\"middle\">"
      << ModeName(modes[m]) << "</text>";
  }
  o << "\n" << end;
}

// One row per level or wave. The cells are written in the order of the headings, so a new column
// has to be added to both at the same place.
void Table(std::ostringstream& o, const Json& levels) {
  o << "<table><thead><tr><th>mode</th><th>level / wave</th><th>result</th><th>time (s)</th><th>limit (s)</th><th>health left</th>"
       "<th>difficulty</th><th>kills</th><th>soldiers</th><th>cars</th><th>tanks</th><th>gun hits/rounds</th><th>bomb hits/rounds</th>"
       "<th>rocket hits/rounds</th><th>refills (ammo, health)</th><th>forced ads</th><th>coins</th></tr></thead><tbody>\n";
  for (const Json& l : levels) {
    // The row class colours lost rows through the style sheet. A time limit of 0, as the waves
    // have, shows as a dash.
    o << "<tr class=\"" << (l["won"].get<bool>() ? "won" : "lost") << "\"><td>" << ModeName(l["mode"]) << "</td><td>" << l["level"].get<int>() + 1
      << "</td><td>" << Esc(l["outcome"]) << "</td><td>" << Num(l["time_to_end_s"]) << "</td><td>" << (l["time_limit_s"].get<double>() > 0 ? Num(l["time_limit_s"], 0) : "–") << "</td><td>"
      << Num(l["health_left_pct"], 0) << " %</td><td>" << Num(l["difficulty"]) << "</td><td>" << l["kills"].get<int>() << " / "
      << l["kill_target"].get<int>() << "</td>";
    // These keys must match names in kEnemyKinds and follow the headings' order.
    for (const char* k : {"soldier", "armoured_car", "tank"}) o << "<td>" << l["kills_by_kind"][k].get<int>() << "</td>";
    // Takes its order from kWeaponNames, which therefore has to agree with the gun, bomb and
    // rocket headings.
    for (const char* w : kWeaponNames)
      o << "<td>" << l["weapons"][w]["hits"].get<int>() << " / " << l["weapons"][w]["rounds"].get<int>() << "</td>";
    o << "<td>" << l["ammo_refills"].get<int>() << ", " << l["health_refills"].get<int>() << "</td><td>" << l.value("forced_ads", 0)
      << "</td><td>" << l["coins_earned"].get<int>()
      << "</td></tr>\n";
  }
  o << "</tbody></table>\n";
}

}  // namespace

// Builds the page from the report's JSON alone, in reading order: heading, one line per curve,
// charts, table, script. Strings from the report pass through Esc before they enter the markup.
std::string ReportHtml(const Json& report) {
  const Json levels = Rows(report);
  std::ostringstream o;
  o << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Dovra balance report</title>\n<style>\n"
       "body{font-family:'DejaVu Sans',sans-serif;margin:24px;color:#222;background:#fafafa}h1{font-size:22px;margin:0 0 4px}"
       ".meta{color:#666;font-size:13px;margin-bottom:12px}figure{margin:12px 0;background:#fff;border:1px solid #ddd;display:inline-block}"
       ".title{font-size:14px;font-weight:bold}.tick{font-size:10px;fill:#555}.axis{font-size:11px;fill:#333}.grid{stroke:#e5e5e5}"
       ".line{stroke-width:2}.lost{stroke:#d62728;stroke-width:2}rect.lost{stroke:#d62728;stroke-width:2}.limit{stroke:#222;stroke-width:2}"
       ".legend span{margin-right:14px;font-size:12px}.legend i{display:inline-block;width:12px;height:12px;margin-right:4px;vertical-align:-1px}"
       "table{border-collapse:collapse;font-size:12px;background:#fff}td,th{border:1px solid #ddd;padding:3px 6px;text-align:right}"
       "tr.lost td{background:#fde8e8}.curve{font-size:13px;margin:2px 0}\n</style></head>\n<body>\n";
  const Json& summary = report["summary"];
  o << "<h1>Dovra balance report</h1>\n<div class=\"meta\">build " << Esc(report["build"]) << " · profile "
    << Esc(report["profile"]["name"]) << " · seed " << report["seed"].get<uint32_t>() << " · " << summary["won"].get<int>() << " of "
    << summary["played"].get<int>() << " levels won";
  // Left out when no wave was played, so a run of levels alone does not show "0 of 0".
  if (summary.value("waves_played", 0) > 0)
    o << " · " << summary["waves_won"].get<int>() << " of " << summary["waves_played"].get<int>() << " free-mode waves won";
  o << "</div>\n";
  // Map curves are brought into the form of mode curves: map 1 becomes series 4 and "wave" is
  // copied to "level". One loop can then print both kinds. The loop works on copies, so the report
  // is not altered.
  Json curves = summary["modes"];
  for (Json m : summary.value("maps", Json::array())) {
    m["mode"] = 3 + m["map"].get<int>();
    for (Json& x : m["out_of_curve"]) x["level"] = x["wave"];
    curves.push_back(m);
  }
  for (const Json& m : curves) {
    o << "<div class=\"curve\"><b>" << ModeName(m["mode"]) << "</b>: " << m["won"].get<int>() << " of " << m["played"].get<int>() << " won";
    if (m.contains("waves_in_map")) o << " (" << m["waves_in_map"].get<int>() << " waves in the map)";
    // The trend is printed only where CurveOf has fitted one.
    if (m.contains("rising"))
      o << ", difficulty " << (m["rising"].get<bool>() ? "rises" : "does not rise") << " (" << Num(m["slope_per_level"], 2)
        << " per level), " << m["out_of_curve"].size() << " out of the curve";
    for (const Json& x : m.value("out_of_curve", Json::array()))
      o << " · " << (m["mode"].get<int>() >= 3 ? "wave " : "level ") << x["level"].get<int>() + 1 << ": " << Esc(x["why"]);
    o << "</div>\n";
  }
  std::vector<std::pair<std::string, std::string>> modes;
  // The legend names just the series that were played, in the colours that the charts also take
  // from kModeColors.
  for (const Json& m : curves) modes.push_back({ModeName(m["mode"]), kModeColors[std::clamp(m["mode"].get<int>(), 0, kSeries - 1)]});
  o << Legend(modes);
  DifficultyChart(o, levels);
  LevelBars(o, levels, "time", "Time to the end of each level (bar) and the level's time limit (black tick)", "seconds", "time_to_end_s",
            "time_limit_s", 0);
  // Fixed at 100, so the height of a bar can be compared between reports.
  LevelBars(o, levels, "health", "Health left at the end of each level", "% health", "health_left_pct", nullptr, 100);
  o << Legend({{"gun", kWeaponColors[0]}, {"bombs", kWeaponColors[1]}, {"rockets", kWeaponColors[2]}});
  WeaponChart(o, levels);
  Table(o, levels);
  // A chart counts as rendered when its box has a size and it holds at least one element of class
  // "mark". A chart function that drops this class, or a run without rows, makes the two counts on
  // the body differ.
  o << "<script>\n(function(){var c=document.querySelectorAll('svg.chart'),ok=0;c.forEach(function(s){var b=s.getBBox();"
       "if(b.width>0&&b.height>0&&s.querySelectorAll('.mark').length>0)ok++;});"
       "document.body.setAttribute('data-charts-total',c.length);document.body.setAttribute('data-charts-rendered',ok);})();\n</script>\n"
       "</body></html>\n";
  return o.str();
}

}  // namespace dovra::bot
