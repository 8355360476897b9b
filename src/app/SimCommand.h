#pragma once
// `kestrov sim [LEVEL|DIR]... [--runs N] [--ai best|random] [--threads T] [--seed S] [--json FILE]
// [--csv FILE] [--chart FILE.svg] [--step SECONDS] [--accept-offers] [--record DIR] [--replay FILE]
// [--shard I/N]`: plays levels headless with an automatic player many times and reports their
// difficulty. With `--shard I/N` it plays only shard I's runs and its JSON is a shard report;
// `kestrov sim merge SHARD.json... [--json FILE] [--csv FILE] [--chart FILE.svg]` merges the reports
// of all N shards into the report of the whole simulation.
//
// Exit status: 0 when every level ran, 1 when any level failed (its document does not load, no
// automatic player suits its rule) or a report could not be written, or a replay did not end as
// recorded; 2 on bad usage.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/SimReport.h"
#include "app/SimRunner.h"
#include "engine/Result.h"

namespace CLI {
class App;
}

namespace Kestrov::App {

class SimCommand {
public:
    std::vector<std::string> inputs;  // Level documents, folders or catalogue numbers; empty: all shipped.
    int runs = 100;
    std::string ai = "best";
    int threads = 0;  // 0: every core.
    uint64_t seed = 1;
    std::string json;
    std::string csv;
    std::string chart;
    double step = 1.0 / 60.0;  // Seconds of game time per frame.
    bool acceptOffers = false;
    // Single-use boosters (item names such as "extramoves", or prototype names) chosen before every
    // run; and whether the automatic player may use in-play boosters (see SimBoosterPlayer).
    std::vector<std::string> boosters;
    bool useBoosters = false;
    std::string record;  // Folder for one record per run.
    std::string replay;  // A record to play back.
    std::string shard;   // "I/N": play only shard I of N; empty: every run.
    // `sim merge`: the shard reports to merge (the report goes to json, csv and chart as above).
    bool merge = false;
    std::vector<std::string> shardReports;
    // Where shipped levels are found (default: the content folder's levels).
    std::filesystem::path shippedFolder;

    // Adds the subcommand's arguments to `command`, bound to this object's fields.
    void AddOptions(CLI::App& command);

    // Every flag's value checked in one place, before anything runs: finite numbers within their
    // ranges, files and folders of the right kind. The message names the flag.
    Engine::Result<void> Validate() const;

    // Runs with the game's own run function (SimGame::Play).
    int Run(std::ostream& out, std::ostream& err) const;
    // Runs with another run function (tests use a fake one).
    int Run(std::ostream& out, std::ostream& err, const SimRunner::PlayFunction& play) const;

private:
    int Replay(std::ostream& out, std::ostream& err, const SimRunner::PlayFunction& play) const;
    int Merge(std::ostream& out, std::ostream& err) const;
    // Prints the table, writes the JSON (with `extra` added to it), CSV and chart; false when a file
    // could not be written.
    bool Publish(const SimReport& report, const std::function<void(Kit::JSONValue&)>& extra, std::ostream& out,
                 std::ostream& err) const;
    static bool WriteFile(const std::string& path, const std::string& text, std::ostream& err);
};

}  // namespace Kestrov::App
