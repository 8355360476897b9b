#pragma once
// The simulator's report of all levels in four forms: a text table with a total line, JSON (the kit's
// writer), CSV with the same rows, and an SVG bar chart of the win rate per level with its interval.
//
// The JSON's fields other than "wall_seconds", "runs_per_second" and "game_seconds_per_wall_second"
// depend only on the seed, the options and the levels, never on the threads or the machine.

#include <cstdint>
#include <string>
#include <vector>

#include "app/SimStatistics.h"
#include "kit/JSONValue.h"

namespace Kestrov::App {

struct SimReport {
    uint64_t seed = 0;
    std::string ai = "best";
    std::vector<SimLevelStatistics> levels;
    double wallSeconds = 0;
    int threads = 1;

    int TotalRuns() const;
    double TotalGameSeconds() const;
    bool AnyLevelFailed() const;

    std::string Table() const;
    std::string TotalLine() const;
    Kit::JSONValue ToJSON() const;
    std::string Json() const;
    std::string Csv() const;
    std::string Svg() const;

    // A CSV field, quoted when it holds a comma, a quote or a line break (quotes doubled).
    static std::string CsvField(const std::string& text);
    // Text for SVG/XML character data and attributes.
    static std::string XmlEscape(const std::string& text);
};

}  // namespace Kestrov::App
