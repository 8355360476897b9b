#pragma once
// The report of one shard of a simulation and the merging of all of a simulation's shards.
//
// A shard report is the ordinary JSON report of the shard's own runs with what merging needs added:
// "shard" ({"index", "count"}), the settings every shard must share ("runs_per_level", "step",
// "accept_offers", beside "seed" and "ai"), and "records", one per run played, each with everything
// the level's figures are made from (times and scores written exactly). Merging the reports of shards
// 0 .. N-1 of one simulation gives the runs of the unsharded simulation, so its report is the same.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/SimLevel.h"
#include "app/SimRunResult.h"
#include "app/SimShard.h"
#include "engine/Result.h"
#include "kit/JSONValue.h"

namespace Kestrov::App {

struct SimShardReport {
    SimShard shard;
    uint64_t seed = 0;
    std::string ai = "best";
    int runsPerLevel = 0;
    double stepSeconds = 0;
    bool acceptOffers = false;
    std::vector<std::string> boosters;  // --booster, as given.
    bool useBoosters = false;
    double wallSeconds = 0;
    int threads = 0;
    // Every level of the simulation (not only those with runs in this shard): number and file.
    std::vector<SimLevel> levels;

    struct Record {
        size_t level = 0;  // Position in `levels`.
        int run = 0;
        SimRunResult result;
    };
    std::vector<Record> records;

    // Adds the shard's fields and records to `report` (the ordinary JSON report of the shard's runs).
    void AddTo(Kit::JSONValue& report) const;
    // Reads a shard report; the error names what is missing or wrong.
    static Engine::Result<SimShardReport> Parse(std::string_view text);

    // The merged simulation: its levels and every run of every level, in run order.
    struct Merged {
        uint64_t seed = 0;
        std::string ai;
        std::vector<SimLevel> levels;
        std::vector<std::vector<SimRunResult>> runs;
        double wallSeconds = 0;  // The longest shard's: shards run side by side.
        int threads = 0;         // All shards' threads together.
    };
    // Merges the reports of all N shards of one simulation, in any order; `names` (the files they came
    // from, one per report) name the culprit when they do not belong together or one is missing.
    static Engine::Result<Merged> Merge(const std::vector<SimShardReport>& shards,
                                        const std::vector<std::string>& names);
};

}  // namespace Kestrov::App
