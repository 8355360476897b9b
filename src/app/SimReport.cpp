/*
 * Turns the per-level statistics of a simulation into a text table, JSON, CSV and an SVG chart.
 * Every output walks `levels` in its stored order and only reads the report, so they can be made
 * in any order and number. The totals are summed afresh on each call, and both TotalLine and
 * ToJSON derive their speeds from them. Win rates and interval bounds are fractions from 0 to 1:
 * JSON and CSV keep them so, while the table and the chart's labels multiply by 100.
 */
#include "app/SimReport.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "kit/JSONUtility.h"

namespace Kestrov::App {

namespace {

// Short text comes straight from the stack buffer. snprintf returns the length it needed without
// the closing NUL, so 512 or more means the text was cut and it is printed again into a string of
// the right size: 600 characters take 601 bytes, then the NUL is trimmed off. The values go
// through C varargs, so strings must be passed as c_str() and each type must match its format. A
// formatting error gives empty text.
std::string Format(const char* format, auto... values) {
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof buffer, format, values...);
    if (length < 0) return {};
    if (static_cast<size_t>(length) < sizeof buffer) return std::string(buffer, static_cast<size_t>(length));
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, values...);
    text.resize(static_cast<size_t>(length));
    return text;
}

// The 100.0 comes first so the division is done in doubles; a level with no runs gives 0 instead
// of dividing by zero.
double Percent(int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0.0; }

}  // namespace

int SimReport::TotalRuns() const {
    int runs = 0;
    for (const auto& level : levels) runs += level.runs;
    return runs;
}

double SimReport::TotalGameSeconds() const {
    double seconds = 0;
    for (const auto& level : levels) seconds += level.totalGameSeconds;
    return seconds;
}

bool SimReport::AnyLevelFailed() const {
    for (const auto& level : levels)
        if (level.Failed()) return true;
    return false;
}

std::string SimReport::Table() const {
    // The first column names each level as it was given, so two files can be told apart.
    auto label = [](const SimLevelStatistics& s) { return s.name.empty() ? std::to_string(s.level) : s.name; };
    // Starts at the length of the heading "level" and grows to the longest label, so that column
    // lines up in every row.
    int width = 5;
    for (const auto& s : levels) width = std::max(width, static_cast<int>(label(s).size()));
    // The column widths here are repeated in the row format below, so changing one means changing
    // both.
    std::string text = Format("%-*s  %-20s %5s %6s %15s  %-19s %9s %6s %5s %6s %8s %5s  %s\n", width, "level",
                              "rule", "runs", "win%", "95% interval", "stars 0/1/2/3 %", "score", "moves",
                              "best5", "best15", "game s", "stuck", "unfinished (lost runs)");
    for (const auto& s : levels) {
        const std::string name = label(s);
        // A failed level gets its error and file in place of the statistics, and the remaining
        // levels are still listed.
        if (s.Failed()) {
            text += Format("%-*s  %-20s failed: %s (%s)\n", width, name.c_str(), s.rule.empty() ? "-" : s.rule.c_str(),
                           s.error.c_str(), s.file.c_str());
            continue;
        }
        const auto [goal, count] = s.MostUnfinishedGoal();
        // Each share is rounded on its own, so the four need not add up to 100: three runs ending
        // with 0, 1 and 2 stars show as 33/33/33/0.
        const std::string stars =
            Format("%.0f/%.0f/%.0f/%.0f", Percent(s.stars[0], s.runs), Percent(s.stars[1], s.runs),
                   Percent(s.stars[2], s.runs), Percent(s.stars[3], s.runs));
        const std::string interval = Format("[%.1f, %.1f]", 100 * s.winLow, 100 * s.winHigh);
        // An empty goal name means there is none to show, and the column gets a dash.
        const std::string unfinished = goal.empty() ? "-" : Format("%s %d", goal.c_str(), count);
        text += Format("%-*s  %-20s %5d %6.1f %15s  %-19s %9.1f %6.2f %5d %6d %8.1f %5d  %s\n", width, name.c_str(),
                       s.rule.c_str(), s.runs, 100 * s.WinRate(), interval.c_str(), stars.c_str(), s.meanScore,
                       s.meanMovesUsed, s.best5MovesLeft, s.best15MovesLeft, s.meanGameSeconds, s.stuck,
                       unfinished.c_str());
        // The boosters the runs used, under the level's line.
        if (!s.boostersUsed.empty()) {
            std::string used;
            for (const auto& [booster, runs] : s.boostersUsed)
                used += (used.empty() ? "" : ", ") + Format("%s in %d runs", booster.c_str(), runs);
            text += Format("%-*s  boosters: %s\n", width, "", used.c_str());
        }
    }
    return text + TotalLine();
}

// Without a positive wall time both rates are printed as 0 instead of dividing by zero. For 600
// runs and 36000 game seconds in 12 s it prints 50.0 runs/s and 3000 game-s per wall-s.
std::string SimReport::TotalLine() const {
    const int runs = TotalRuns();
    const double gameSeconds = TotalGameSeconds();
    const double wall = wallSeconds > 0 ? wallSeconds : 0;
    return Format(
        "total: %d runs of %zu levels in %.2f s wall on %d threads: %.1f runs/s, %.0f game-s per wall-s\n",
        runs, levels.size(), wall, threads, wall > 0 ? runs / wall : 0.0,
        wall > 0 ? gameSeconds / wall : 0.0);
}

// A failed level keeps all its statistics fields and gains "error", so readers should test for
// that key first. "name" and "boosters" are likewise left out when empty, while "unfinished_goals"
// is present even with no entries.
Kit::JSONValue SimReport::ToJSON() const {
    Kit::JSONValue::List list;
    for (const auto& s : levels) {
        Kit::JSONValue::Map level;
        level.Set("level", s.level);
        level.Set("file", s.file);
        if (!s.name.empty()) level.Set("name", s.name);
        level.Set("rule", s.rule);
        if (s.Failed()) level.Set("error", s.error);
        level.Set("runs", s.runs);
        level.Set("wins", s.wins);
        level.Set("win_low", s.winLow);
        level.Set("win_high", s.winHigh);
        level.Set("stars", Kit::JSONValue::List{s.stars[0], s.stars[1], s.stars[2], s.stars[3]});
        level.Set("mean_score", s.meanScore);
        level.Set("mean_moves_used", s.meanMovesUsed);
        level.Set("best5_moves_left", s.best5MovesLeft);
        level.Set("best15_moves_left", s.best15MovesLeft);
        level.Set("mean_game_seconds", s.meanGameSeconds);
        level.Set("stuck", s.stuck);
        Kit::JSONValue::Map goals;
        for (const auto& [name, count] : s.unfinishedGoals) goals.Set(name, count);
        level.Set("unfinished_goals", std::move(goals));
        if (!s.boostersUsed.empty()) {
            Kit::JSONValue::Map boosters;
            for (const auto& [name, count] : s.boostersUsed) boosters.Set(name, count);
            level.Set("boosters", std::move(boosters));
        }
        list.emplace_back(std::move(level));
    }
    Kit::JSONValue::Map root;
    // The seed is written as a number when it fits, as JSON readers widen larger ones to doubles.
    if (seed <= static_cast<uint64_t>(INT64_MAX)) {
        root.Set("seed", static_cast<int64_t>(seed));
    } else {
        // From 9223372036854775808 up the seed is a string, so readers must accept both types.
        root.Set("seed", std::to_string(seed));
    }
    root.Set("ai", ai);
    root.Set("levels", std::move(list));
    root.Set("wall_seconds", wallSeconds);
    // Used only for the two rates; "wall_seconds" above is written as stored.
    const double wall = wallSeconds > 0 ? wallSeconds : 0;
    root.Set("runs_per_second", wall > 0 ? TotalRuns() / wall : 0.0);
    root.Set("game_seconds_per_wall_second", wall > 0 ? TotalGameSeconds() / wall : 0.0);
    return Kit::JSONValue(std::move(root));
}

std::string SimReport::Json() const { return Kit::JSONUtility::Serialize(ToJSON()) + "\n"; }

// Text without a comma, quote or line break is returned unchanged. Otherwise it is wrapped in
// quotes and inner quotes are doubled: a,"b" becomes "a,""b""".
std::string SimReport::CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// One row per level, failed ones included, with the error in the last column. The heading, the
// format and the values each list the same 21 columns, so a new column has to go into all three at
// the same place. Level names and boosters are not written here.
std::string SimReport::Csv() const {
    std::string text =
        "level,file,rule,runs,wins,win_rate,win_low,win_high,stars0,stars1,stars2,stars3,mean_score,"
        "mean_moves_used,best5_moves_left,best15_moves_left,mean_game_seconds,stuck,most_unfinished_goal,"
        "most_unfinished_count,error\n";
    for (const auto& s : levels) {
        const auto [goal, count] = s.MostUnfinishedGoal();
        // The c_str() pointers belong to temporary strings that live until the end of this
        // statement, after Format has copied their text.
        text += Format("%d,%s,%s,%d,%d,%.6f,%.6f,%.6f,%d,%d,%d,%d,%.3f,%.3f,%d,%d,%.3f,%d,%s,%d,%s\n",
                       s.level, CsvField(s.file).c_str(), CsvField(s.rule).c_str(), s.runs, s.wins,
                       s.WinRate(), s.winLow, s.winHigh, s.stars[0], s.stars[1], s.stars[2], s.stars[3],
                       s.meanScore, s.meanMovesUsed, s.best5MovesLeft, s.best15MovesLeft, s.meanGameSeconds,
                       s.stuck, CsvField(goal).c_str(), count, CsvField(s.error).c_str());
    }
    return text;
}

// Goes through the input once, so the ampersands it adds are not escaped again: "a<b & c" becomes
// "a&lt;b &amp; c". Text put into the chart, such as errors, needs this or a stray "<" would break
// the document.
std::string SimReport::XmlEscape(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// SVG's y axis points down, so a share p lies at top + plotHeight * (1 - p): 100% at y 30 and 0%
// at y 230. The width grows with the levels: ten of them give 50 + 240 + 20 = 310.
std::string SimReport::Svg() const {
    // Plot area: 200 px for 0 .. 100%, one 24 px column per level.
    constexpr double left = 50, top = 30, plotHeight = 200, column = 24, bar = 16;
    const double width = left + column * static_cast<double>(levels.size()) + 20;
    const double height = top + plotHeight + 50;
    std::string svg = Format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" "
        "font-family=\"sans-serif\" font-size=\"10\">\n",
        width, height, width, height);
    svg += Format("<rect width=\"%.0f\" height=\"%.0f\" fill=\"white\"/>\n", width, height);
    svg += Format(
        "<text x=\"%.0f\" y=\"16\" font-size=\"12\">Win rate per level (ai %s, seed %s), 95%% "
        "interval</text>\n",
        left, XmlEscape(ai).c_str(), std::to_string(seed).c_str());
    for (int percent = 0; percent <= 100; percent += 25) {
        // Five grid lines from 0 to 100%; the one for 25% is at 30 + 200 * 0.75 = 180.
        const double y = top + plotHeight * (1 - percent / 100.0);
        svg += Format("<line x1=\"%.0f\" y1=\"%.1f\" x2=\"%.0f\" y2=\"%.1f\" stroke=\"#ddd\"/>\n", left, y,
                      width - 10, y);
        svg +=
            Format("<text x=\"%.0f\" y=\"%.1f\" text-anchor=\"end\">%d%%</text>\n", left - 4, y + 3, percent);
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& s = levels[i];
        // Centres the 16 px bar in its 24 px column: the third level (i = 2) starts at 50 + 48 + 4
        // = 102 and has its middle at 110.
        const double x = left + column * static_cast<double>(i) + (column - bar) / 2;
        const double middle = x + bar / 2;
        svg += Format("<text x=\"%.1f\" y=\"%.0f\" text-anchor=\"middle\">%d</text>\n", middle,
                      top + plotHeight + 14, s.level);
        // A failed level keeps its column but shows a red x near the base line, with the error as
        // its tooltip, so it is not mistaken for a win rate of 0.
        if (s.Failed()) {
            svg += Format(
                "<text x=\"%.1f\" y=\"%.0f\" text-anchor=\"middle\" fill=\"#c00\">x<title>level %d: "
                "%s</title></text>\n",
                middle, top + plotHeight - 4, s.level, XmlEscape(s.error).c_str());
            continue;
        }
        const double rate = s.WinRate();
        // A rectangle is placed by its upper edge, so a rate of 0.75 starts at y 80 and is 150
        // high, ending on the base line at 230.
        const double barTop = top + plotHeight * (1 - rate);
        svg += Format(
            "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.0f\" height=\"%.1f\" fill=\"#4a90d9\"><title>level %d: "
            "%.1f%% "
            "of %d runs [%.1f%%, %.1f%%]</title></rect>\n",
            x, barTop, bar, plotHeight * rate, s.level, 100 * rate, s.runs, 100 * s.winLow, 100 * s.winHigh);
        // The interval is one vertical line with a short cap at each end. The lower bound has the
        // larger y: 0.6 is at 110 and 0.8 at 70.
        const double low = top + plotHeight * (1 - s.winLow);
        const double high = top + plotHeight * (1 - s.winHigh);
        svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#222\"/>\n", middle,
                      low, middle, high);
        svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#222\"/>\n", middle - 4,
                      low, middle + 4, low);
        svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#222\"/>\n", middle - 4,
                      high, middle + 4, high);
    }
    svg += Format("<text x=\"%.0f\" y=\"%.0f\">level</text>\n", left, top + plotHeight + 32);
    return svg + "</svg>\n";
}

}  // namespace Kestrov::App
