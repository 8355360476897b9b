#pragma once
// The designers' dashboard of `kestrov serve`: GET /dashboard, one page with, per level, the players'
// attempts (sessions started), pass rate (the share of them won) and mean moves used (over the
// sessions that ended), from the analytics events the server keeps; beside them the difficulty a
// `kestrov sim --json` report predicts for the same level (its win rate with the 95% interval and
// its mean moves used). A table and a bar chart (SVG drawn into the page); nothing is fetched from
// elsewhere.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/Result.h"
#include "server/SqlDatabase.h"

namespace httplib {
class Server;
}

namespace Kestrov::Server {

class Dashboard {
public:
    struct Prediction {
        int runs = 0;
        double winRate = 0, winLow = 0, winHigh = 0;
        double meanMovesUsed = 0;
    };
    struct Played {
        int attempts = 0, passed = 0, ended = 0;
        double movesUsed = 0;  // Summed over the ended sessions that report it.
        int movesReported = 0;
    };

    // Reads the simulation report when one is given (an empty path: no predictions).
    static Engine::Result<std::unique_ptr<Dashboard>> Open(SqlDatabase& database,
                                                           const std::filesystem::path& simReport);
    void Route(httplib::Server& http);

    // The page as it is now.
    Engine::Result<std::string> Page();

private:
    Dashboard(SqlDatabase& database) : database_(database) {}
    Engine::Result<std::map<int, Played>> ReadPlayed();

    SqlDatabase& database_;
    std::string reportName_;
    std::map<int, Prediction> predictions_;
};

}  // namespace Kestrov::Server
