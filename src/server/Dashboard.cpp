/*
 * Builds an HTML page that sets players' results per level beside a simulation's predictions. The
 * predictions are read once from a JSON report when the dashboard is opened and are only read
 * afterwards, while the players' figures are computed from the analytics events again for each
 * request. Both are keyed by level number, and the page joins them into a table and an SVG chart.
 * A level known to just one side still appears, with dashes and an empty bar for the other.
 */
#include "server/Dashboard.h"

#include <httplib.h>

#include <cstdio>
#include <set>

#include "engine/Resources.h"
#include "kit/JSONUtility.h"

namespace Kestrov::Server {

using Kit::JSONUtility;
using Kit::JSONValue;

namespace {

// Takes a share, not a percentage, and rounds to a whole number: 0.256 gives "26%".
std::string Percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", share * 100);
    return text;
}

std::string Fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Works character by character, so an ampersand it has just written is not escaped again. The
// single quote passes unchanged, so the result fits element text and double-quoted attributes.
std::string EscapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

// An empty report path is valid and gives a dashboard without predictions. A path that is given
// must be readable and well formed, otherwise opening fails as a whole rather than showing part of
// a report.
Engine::Result<std::unique_ptr<Dashboard>> Dashboard::Open(SqlDatabase& database,
                                                           const std::filesystem::path& simReport) {
    std::unique_ptr<Dashboard> dashboard(new Dashboard(database));
    if (simReport.empty()) return dashboard;
    auto text = Engine::Resources::ReadFileChecked(simReport);
    if (!text) return Engine::Error{text.error()};
    auto json = JSONUtility::Read(text.value());
    if (!json) return Engine::Error{simReport.string() + ": " + json.error()};
    if (!json->Get("levels").IsList())
        return Engine::Error{simReport.string() + ": no \"levels\" list (is it a kestrov sim --json report?)"};
    for (const JSONValue& level : json->Get("levels").AsList()) {
        if (!level.Get("level").IsInt() || !level.Get("runs").IsInt() || !level.Get("wins").IsInt())
            return Engine::Error{simReport.string() + ": a level without a \"level\" number, \"runs\" or \"wins\""};
        Prediction prediction;
        prediction.runs = static_cast<int>(level.Get("runs").AsInt());
        const int wins = static_cast<int>(level.Get("wins").AsInt());
        // A level with no runs gets a rate of 0 instead of a division by zero.
        prediction.winRate = prediction.runs > 0 ? static_cast<double>(wins) / prediction.runs : 0;
        // Without bounds in the report the range shrinks to the rate itself: 30 wins in 40 runs
        // then shows as 75% (75%–75%).
        prediction.winLow = level.Get("win_low").AsDouble(prediction.winRate);
        prediction.winHigh = level.Get("win_high").AsDouble(prediction.winRate);
        prediction.meanMovesUsed = level.Get("mean_moves_used").AsDouble();
        // If the report lists a level twice, the later entry replaces the earlier one.
        dashboard->predictions_[static_cast<int>(level.Get("level").AsInt())] = prediction;
    }
    // Only the file name is kept, so the page does not show the server's folders.
    dashboard->reportName_ = simReport.filename().string();
    return dashboard;
}

// Sums the stored events per level in one pass. A start counts as an attempt and the other three
// names count as an end, so the order of the rows does not matter. Every call reads all matching
// rows, so its cost grows with the event table.
Engine::Result<std::map<int, Dashboard::Played>> Dashboard::ReadPlayed() {
    auto session = database_.Open();
    if (!session) return Engine::Error{session.error()};
    auto rows = session.value()->Query(
        "SELECT name, event FROM analytics_events WHERE name IN ($1, $2, $3, $4)",
        {"Level Session Started", "Level Session Complete", "Level Session Failed", "Level Session Escaped"});
    if (!rows) return Engine::Error{rows.error()};
    std::map<int, Played> played;
    for (const SqlRow& row : rows.value()) {
        if (!row[0] || !row[1]) continue;
        const JSONValue event = JSONUtility::Deserialize(*row[1]);
        const JSONValue& parameters = event.Get("segmentation");
        // The level number is read as text. Text that doesn't begin with a number gives 0, and the
        // check below then drops the event, as it does negative levels.
        const int level = std::atoi(parameters.Get("Level Number").AsString().c_str());
        if (level <= 0) continue;
        // Creates the entry on first sight, even for an end whose start was never stored. Such a
        // level can have 0 attempts, which Page must check before dividing.
        Played& entry = played[level];
        const std::string& name = *row[0];
        if (name == "Level Session Started") {
            ++entry.attempts;
            continue;
        }
        ++entry.ended;
        if (name == "Level Session Complete") ++entry.passed;
        const std::string moves = parameters.Get("Moves Used").AsString();
        // Ends without a move count are left out of both the sum and its divisor. Ends reporting
        // 10 and 14 moves plus one reporting none average 12.0, not 8.0.
        if (!moves.empty()) {
            entry.movesUsed += std::atof(moves.c_str());
            ++entry.movesReported;
        }
    }
    return played;
}

Engine::Result<std::string> Dashboard::Page() {
    auto played = ReadPlayed();
    if (!played) return Engine::Error{played.error()};
    // The union of both sources, in ascending order. Table and chart both walk this set, so their
    // levels match.
    std::set<int> levels;
    for (const auto& [level, entry] : played.value()) levels.insert(level);
    for (const auto& [level, prediction] : predictions_) levels.insert(level);

    std::string table;
    for (int level : levels) {
        const auto p = played.value().find(level);
        const auto s = predictions_.find(level);
        // Guards the division by attempts below; a level with ends but no starts shows as not
        // played.
        const bool havePlayed = p != played.value().end() && p->second.attempts > 0;
        table += "<tr><td>" + std::to_string(level) + "</td>";
        table += "<td class=\"attempts\">" + std::to_string(havePlayed ? p->second.attempts : 0) + "</td>";
        table += "<td class=\"pass\">" +
                 (havePlayed ? Percent(static_cast<double>(p->second.passed) / p->second.attempts) : "&ndash;") +
                 "</td>";
        table += "<td class=\"moves\">" +
                 (havePlayed && p->second.movesReported > 0 ? Fixed(p->second.movesUsed / p->second.movesReported)
                                                            : "&ndash;") +
                 "</td>";
        if (s != predictions_.end()) {
            table += "<td class=\"predicted\">" + Percent(s->second.winRate) + " <small>(" +
                     Percent(s->second.winLow) + "&ndash;" + Percent(s->second.winHigh) + ")</small></td>";
            table += "<td class=\"predicted-moves\">" + Fixed(s->second.meanMovesUsed) + "</td>";
        } else {
            table += "<td class=\"predicted\">&ndash;</td><td class=\"predicted-moves\">&ndash;</td>";
        }
        table += "</tr>\n";
    }

    // The chart: per level, the players' pass rate beside the predicted win rate, 0 to 100%.
    const int barWidth = 14, gap = 12, left = 44, top = 16, height = 200;
    // Each level takes two bars and a gap, 40 pixels. Ten levels need 44 + 400 + 12 = 456, while
    // three need only 176 and the drawing is widened to 320.
    const int width = left + static_cast<int>(levels.size()) * (2 * barWidth + gap) + gap;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"chart\" width=\"" + std::to_string(std::max(width, 320)) +
                      "\" height=\"" + std::to_string(top + height + 40) + "\" role=\"img\" aria-label=\"pass rates\">";
    for (int tick = 0; tick <= 100; tick += 25) {
        // SVG's y grows downwards, so heights are subtracted from the base line at 216: the 25%
        // line lies at 216 - 50 = 166.
        const int y = top + height - tick * height / 100;
        svg += "<line x1=\"" + std::to_string(left) + "\" x2=\"" + std::to_string(std::max(width, 320)) + "\" y1=\"" +
               std::to_string(y) + "\" y2=\"" + std::to_string(y) + "\" stroke=\"#37474F\"/>";
        svg += "<text x=\"" + std::to_string(left - 6) + "\" y=\"" + std::to_string(y + 4) +
               "\" text-anchor=\"end\" fill=\"#B0BEC5\" font-size=\"11\">" + std::to_string(tick) + "%</text>";
    }
    int x = left + gap;
    for (int level : levels) {
        const auto p = played.value().find(level);
        const auto s = predictions_.find(level);
        // Draws one bar and moves `x` past it, so the order of the calls sets the order of the
        // bars. Adding 0.5 rounds the height to the nearest pixel.
        auto bar = [&](double share, const char* colour, const char* kind) {
            const int h = static_cast<int>(share * height + 0.5);
            svg += "<rect class=\"" + std::string(kind) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
                   std::to_string(top + height - h) + "\" width=\"" + std::to_string(barWidth) + "\" height=\"" +
                   std::to_string(h) + "\" fill=\"" + colour + "\"/>";
            x += barWidth;
        };
        const bool havePlayed = p != played.value().end() && p->second.attempts > 0;
        bar(havePlayed ? static_cast<double>(p->second.passed) / p->second.attempts : 0, "#43A047", "played");
        // A missing prediction still draws a bar of height 0, because `x` must advance by two bars
        // for the label and the next level to line up.
        bar(s != predictions_.end() ? s->second.winRate : 0, "#FFB300", "predicted");
        // After both bars, one bar width back is the line between them: the first level's bars
        // start at 56 and 70, `x` is 84 and the label is centred on 70.
        svg += "<text x=\"" + std::to_string(x - barWidth) + "\" y=\"" + std::to_string(top + height + 16) +
               "\" text-anchor=\"middle\" fill=\"#ECEFF1\" font-size=\"11\">" + std::to_string(level) + "</text>";
        x += gap;
    }
    svg += "</svg>";

    // The report's name is the only outside text in the page and so is escaped here; the table and
    // chart hold just numbers and fixed markup.
    const std::string source = reportName_.empty() ? std::string("no simulation report given (--sim-report)")
                                                   : "predicted by " + EscapeHtml(reportName_);
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Kestrov levels</title>"
           "<style>body{background:#263238;color:#ECEFF1;font-family:sans-serif;margin:24px}"
           "h1{color:#FFD54F;font-size:22px}table{border-collapse:collapse;margin:16px 0}"
           "th,td{padding:6px 12px;border-bottom:1px solid #37474F;text-align:right}"
           "th{color:#FFD54F}small{color:#90A4AE}.key span{display:inline-block;width:12px;height:12px;"
           "margin:0 6px 0 16px}</style></head><body>"
           "<h1>Levels: players and prediction</h1>"
           "<p>Players' sessions from the game's analytics; " +
           source +
           ".</p><table id=\"levels\"><thead><tr><th>Level</th><th>Attempts</th><th>Pass rate</th>"
           "<th>Mean moves used</th><th>Predicted win rate</th><th>Predicted moves used</th></tr></thead><tbody>\n" +
           table + "</tbody></table><p class=\"key\"><span style=\"background:#43A047\"></span>players' pass rate"
           "<span style=\"background:#FFB300\"></span>predicted win rate</p>" + svg + "</body></html>\n";
}

// The handler captures `this`, so the dashboard must outlive the server's handling of requests.
void Dashboard::Route(httplib::Server& http) {
    http.Get("/dashboard", [this](const httplib::Request&, httplib::Response& response) {
        auto page = Page();
        if (!page) {
            response.status = 503;
            response.set_content("The dashboard cannot read the events: " + EscapeHtml(page.error()), "text/plain");
            return;
        }
        response.status = 200;
        // Blocks scripts and all outside resources. Inline styles must stay allowed, since the
        // page's look comes from its style element and the style attributes of the key; a script
        // or image added to the page would need this policy changed.
        response.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
        response.set_content(page.value(), "text/html; charset=utf-8");
    });
}

}  // namespace Kestrov::Server
