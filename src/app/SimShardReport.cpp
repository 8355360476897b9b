/*
 * Carries the runs of one shard through a JSON report and joins the reports of all shards into one
 * set of results. AddTo writes the shard, its options and its records into a report; Parse reads
 * such a report back and checks it field by field, with ReadRecord for each run. Merge then
 * requires that the reports come from the same simulation, that every shard is there once and that
 * every run is recorded exactly once. The first problem found ends Parse or Merge with an error,
 * so no partial result is returned.
 */
#include "app/SimShardReport.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "app/SimRunner.h"
#include "kit/JSONUtility.h"

namespace Kestrov::App {

namespace {

Engine::Error Missing(const std::string& what) { return Engine::Error{"no " + what + " in the shard report"}; }

// Compares with the names SimOutcomeName gives, the same ones AddTo writes, so renaming an outcome
// there makes older reports unreadable. The match is exact, and an unknown name leaves `outcome`
// as it was.
bool ReadOutcome(const std::string& name, SimOutcome& outcome) {
    for (SimOutcome candidate : {SimOutcome::Win, SimOutcome::Lose, SimOutcome::Stuck, SimOutcome::Error}) {
        if (name == SimOutcomeName(candidate)) {
            outcome = candidate;
            return true;
        }
    }
    return false;
}

// An integer field of `map` within [low, high].
bool ReadInt(const Kit::JSONValue& map, const char* name, int64_t low, int64_t high, int64_t& value) {
    const Kit::JSONValue& field = map.Get(name);
    if (!field.IsInt()) return false;
    // The value is stored before the range is checked, so after a false return it may hold a
    // number out of range; callers use it only on true.
    value = field.AsInt();
    return value >= low && value <= high;
}

// Reads one run. The report's levels and runsPerLevel must be filled already, since they bound the
// two indices; Merge relies on those bounds when it indexes its tables by level and run.
Engine::Result<SimShardReport::Record> ReadRecord(const Kit::JSONValue& entry, size_t position,
                                                  const SimShardReport& report) {
    // Messages count records from 1, while `position` counts from 0.
    const std::string where = "record " + std::to_string(position + 1);
    if (!entry.IsMap()) return Engine::Error{where + " is not an object"};
    SimShardReport::Record record;
    int64_t number = 0;
    // With 3 levels the index may be 0 to 2. With no levels the upper bound is -1, so any record
    // is refused.
    if (!ReadInt(entry, "level_index", 0, static_cast<int64_t>(report.levels.size()) - 1, number))
        return Engine::Error{where + ": \"level_index\" is not the position of one of the report's levels"};
    record.level = static_cast<size_t>(number);
    if (!ReadInt(entry, "run", 0, report.runsPerLevel - 1, number))
        return Engine::Error{where + ": \"run\" is not a run index from 0 to runs_per_level - 1"};
    record.run = static_cast<int>(number);
    SimRunResult& r = record.result;
    if (!ReadOutcome(entry.Get("outcome").AsString(), r.outcome))
        return Engine::Error{where + ": \"outcome\" is not one of Win, Lose, Stuck, Error"};
    // The rule and the error are taken without a type check of their own; AddTo leaves "error" out
    // when it is empty.
    r.rule = entry.Get("rule").AsString();
    r.error = entry.Get("error").AsString();
    struct IntField {
        const char* name;
        int* value;
    };
    // Each entry pairs a JSON name with the member it fills. The number is held in 64 bits and
    // checked against the 32-bit range before it is narrowed; negative values pass.
    for (const IntField& field : {IntField{"stars", &r.stars}, IntField{"score", &r.score},
                                  IntField{"moves_used", &r.movesUsed}, IntField{"moves_left", &r.movesLeft}}) {
        if (!ReadInt(entry, field.name, INT32_MIN, INT32_MAX, number))
            return Engine::Error{where + ": \"" + field.name + "\" is not a whole number"};
        *field.value = static_cast<int>(number);
    }
    const Kit::JSONValue& seconds = entry.Get("game_seconds");
    if (!seconds.IsNumber()) return Engine::Error{where + ": \"game_seconds\" is not a number"};
    r.gameSeconds = seconds.AsDouble();
    const Kit::JSONValue& goals = entry.Get("unfinished_goals");
    // This list is required even when it is empty, as AddTo writes it for every record, unlike
    // "boosters" below.
    if (!goals.IsList()) return Engine::Error{where + ": \"unfinished_goals\" is not a list"};
    for (const Kit::JSONValue& goal : goals.AsList()) {
        if (!goal.IsString()) return Engine::Error{where + ": \"unfinished_goals\" holds a value that is not a name"};
        r.unfinishedGoals.push_back(goal.AsString());
    }
    // The boosters a run used; a report without them used none.
    if (const Kit::JSONValue& boosters = entry.Get("boosters"); !boosters.IsNull()) {
        if (!boosters.IsList()) return Engine::Error{where + ": \"boosters\" is not a list"};
        for (const Kit::JSONValue& booster : boosters.AsList()) {
            if (!booster.IsString()) return Engine::Error{where + ": \"boosters\" holds a value that is not a name"};
            r.boosters.push_back(booster.AsString());
        }
    }
    return record;
}

}  // namespace

// Adds what Parse needs beyond the ordinary report. The seed, the player's name, the levels and
// the wall time are not set here, so they must come from the report passed in. The field names
// have to stay the same as those in Parse and ReadRecord.
void SimShardReport::AddTo(Kit::JSONValue& report) const {
    Kit::JSONValue::Map& root = report.MutableMap();
    Kit::JSONValue::Map part;
    part.Set("index", shard.index);
    part.Set("count", shard.count);
    root.Set("shard", std::move(part));
    root.Set("runs_per_level", runsPerLevel);
    root.Set("step", stepSeconds);
    root.Set("accept_offers", acceptOffers);
    // The two booster options are written only when they are set; Parse reads their absence as an
    // empty list and false.
    if (!boosters.empty()) {
        Kit::JSONValue::List chosen;
        for (const std::string& booster : boosters) chosen.emplace_back(booster);
        root.Set("boosters_chosen", std::move(chosen));
    }
    if (useBoosters) root.Set("use_boosters", true);
    root.Set("threads", threads);
    Kit::JSONValue::List list;
    for (const Record& record : records) {
        // The moves and the picture of a run are not written, so they are empty in results read
        // back from a report.
        const SimRunResult& r = record.result;
        Kit::JSONValue::Map entry;
        // This is the position in the report's list of levels, not the level's number, so two
        // levels with the same number stay apart.
        entry.Set("level_index", record.level);
        entry.Set("run", record.run);
        entry.Set("outcome", SimOutcomeName(r.outcome));
        entry.Set("rule", r.rule);
        if (!r.error.empty()) entry.Set("error", r.error);
        entry.Set("stars", r.stars);
        entry.Set("score", r.score);
        entry.Set("moves_used", r.movesUsed);
        entry.Set("moves_left", r.movesLeft);
        entry.Set("game_seconds", r.gameSeconds);  // The shortest text that reads back as the same double.
        Kit::JSONValue::List goals;
        for (const std::string& goal : r.unfinishedGoals) goals.emplace_back(goal);
        entry.Set("unfinished_goals", std::move(goals));
        if (!r.boosters.empty()) {
            Kit::JSONValue::List boosters;
            for (const std::string& booster : r.boosters) boosters.emplace_back(booster);
            entry.Set("boosters", std::move(boosters));
        }
        list.emplace_back(std::move(entry));
    }
    root.Set("records", std::move(list));
}

// The order of reading matters: the count bounds the index, and the levels and runs_per_level
// bound the records, which therefore come last.
Engine::Result<SimShardReport> SimShardReport::Parse(std::string_view text) {
    auto json = Kit::JSONUtility::Read(text);
    if (!json) return Engine::Error{"not a JSON document: " + json.error()};
    const Kit::JSONValue& root = json.value();
    if (!root.IsMap()) return Engine::Error{"not a shard report: the document is not a JSON object"};
    const Kit::JSONValue& part = root.Get("shard");
    if (!part.IsMap())
        return Engine::Error{"not a shard report (no \"shard\"): write shard reports with kestrov sim --shard I/N --json FILE"};
    SimShardReport report;
    int64_t number = 0;
    // The limit equals kMostShards in SimShard.cpp, so any shard that SimShard::Parse accepts can
    // be read back; change the two together.
    if (!ReadInt(part, "count", 1, 1'000'000, number)) return Missing("shard count from 1 to 1000000");
    report.shard.count = static_cast<int>(number);
    if (!ReadInt(part, "index", 0, report.shard.count - 1, number))
        return Missing("shard index from 0 to count - 1");
    report.shard.index = static_cast<int>(number);

    const Kit::JSONValue& seed = root.Get("seed");
    // The seed is accepted as a non-negative integer or as a string of digits. A seed such as
    // 18446744073709551615 is above the largest signed 64-bit value, 9223372036854775807, and can
    // only be read from the string form.
    if (seed.IsInt() && seed.AsInt() >= 0) {
        report.seed = static_cast<uint64_t>(seed.AsInt());
    } else if (seed.IsString()) {
        const std::string& digits = seed.AsString();
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), report.seed);
        // The whole string must be one unsigned number: an empty string, a minus sign, trailing
        // text or a value over 64 bits is refused.
        if (error != std::errc() || end != digits.data() + digits.size()) return Missing("readable \"seed\"");
    } else {
        return Missing("\"seed\"");
    }
    if (!root.Get("ai").IsString()) return Missing("\"ai\"");
    report.ai = root.Get("ai").AsString();
    if (!ReadInt(root, "runs_per_level", 0, 100'000'000, number)) return Missing("\"runs_per_level\"");
    report.runsPerLevel = static_cast<int>(number);
    if (!root.Get("step").IsNumber()) return Missing("\"step\"");
    report.stepSeconds = root.Get("step").AsDouble();
    if (!root.Get("accept_offers").IsBool()) return Missing("\"accept_offers\"");
    report.acceptOffers = root.Get("accept_offers").AsBool();
    if (const Kit::JSONValue& chosen = root.Get("boosters_chosen"); !chosen.IsNull()) {
        if (!chosen.IsList()) return Missing("\"boosters_chosen\" list");
        for (const Kit::JSONValue& booster : chosen.AsList()) {
            if (!booster.IsString()) return Missing("\"boosters_chosen\" list of names");
            report.boosters.push_back(booster.AsString());
        }
    }
    if (const Kit::JSONValue& use = root.Get("use_boosters"); !use.IsNull()) {
        if (!use.IsBool()) return Missing("\"use_boosters\" flag");
        report.useBoosters = use.AsBool();
    }
    // These two describe how the shard was run and not what was simulated, so Merge combines them
    // but does not compare them.
    report.wallSeconds = root.Get("wall_seconds").AsDouble();
    report.threads = static_cast<int>(root.Get("threads").AsInt());

    const Kit::JSONValue& levels = root.Get("levels");
    if (!levels.IsList()) return Missing("\"levels\" list");
    for (const Kit::JSONValue& entry : levels.AsList()) {
        if (!entry.Get("level").IsInt() || !entry.Get("file").IsString())
            return Engine::Error{"level " + std::to_string(report.levels.size() + 1) +
                                 " of the shard report has no \"level\" number or \"file\""};
        // Only the number, file and name are filled, the same three that Merge compares; the name
        // is optional.
        SimLevel level;
        level.number = static_cast<int>(entry.Get("level").AsInt());
        level.file = entry.Get("file").AsString();
        if (entry.Get("name").IsString()) level.name = entry.Get("name").AsString();
        report.levels.push_back(std::move(level));
    }
    const Kit::JSONValue& records = root.Get("records");
    if (!records.IsList()) return Missing("\"records\" list");
    for (size_t i = 0; i < records.AsList().size(); ++i) {
        // The levels are complete at this point, so ReadRecord can check "level_index" against
        // their final number.
        auto record = ReadRecord(records.AsList()[i], i, report);
        if (!record) return Engine::Error{record.error()};
        report.records.push_back(std::move(record.value()));
    }
    return report;
}

// Works in three passes: match every report against the first and note which shard it is, look for
// shards without a report, then copy the records and look for runs without one. The order of the
// reports does not affect the runs in the result.
Engine::Result<SimShardReport::Merged> SimShardReport::Merge(const std::vector<SimShardReport>& shards,
                                                              const std::vector<std::string>& names) {
    if (shards.empty()) return Engine::Error{"no shard reports to merge"};
    // `names` may be shorter than `shards`; the third report without a name is called "shard
    // report 3".
    auto name = [&names](size_t i) { return i < names.size() ? names[i] : "shard report " + std::to_string(i + 1); };
    const SimShardReport& first = shards.front();
    // Maps a shard index to the position of its report in `shards`, with -1 for none yet. It is
    // sized by the first report's count, so the counts must be compared before a report's index is
    // used on it.
    std::vector<int> byIndex(static_cast<size_t>(first.shard.count), -1);
    for (size_t i = 0; i < shards.size(); ++i) {
        const SimShardReport& s = shards[i];
        const std::string differs = name(i) + " is not a shard of the same simulation as " + name(0) + ": ";
        if (s.shard.count != first.shard.count)
            return Engine::Error{differs + "it is one of " + std::to_string(s.shard.count) + " shards, not of " +
                                 std::to_string(first.shard.count)};
        if (s.seed != first.seed) return Engine::Error{differs + "another seed"};
        if (s.ai != first.ai) return Engine::Error{differs + "another automatic player"};
        if (s.runsPerLevel != first.runsPerLevel) return Engine::Error{differs + "another number of runs"};
        // An exact comparison of doubles works here because the step is copied from the options
        // and not computed anew in each shard.
        if (s.stepSeconds != first.stepSeconds) return Engine::Error{differs + "another step"};
        if (s.acceptOffers != first.acceptOffers) return Engine::Error{differs + "another --accept-offers"};
        if (s.boosters != first.boosters) return Engine::Error{differs + "another --booster"};
        if (s.useBoosters != first.useBoosters) return Engine::Error{differs + "another --use-boosters"};
        // The sizes are compared first so that the loop stays within both lists. The order of the
        // levels must match too, because records refer to levels by position.
        bool sameLevels = s.levels.size() == first.levels.size();
        for (size_t l = 0; sameLevels && l < s.levels.size(); ++l)
            sameLevels = s.levels[l].number == first.levels[l].number && s.levels[l].file == first.levels[l].file &&
                         s.levels[l].name == first.levels[l].name;
        if (!sameLevels) return Engine::Error{differs + "other levels"};
        int& slot = byIndex[static_cast<size_t>(s.shard.index)];
        // A slot already taken means that two reports claim the same shard, for example when one
        // file is given twice.
        if (slot >= 0)
            return Engine::Error{name(i) + " and " + name(static_cast<size_t>(slot)) + " are both shard " +
                                 s.shard.ToString()};
        slot = static_cast<int>(i);
    }
    // Given shards 0, 1 and 3 of 4, slot 2 is still -1 and the error names shard 2/4.
    for (size_t index = 0; index < byIndex.size(); ++index)
        if (byIndex[index] < 0)
            return Engine::Error{"shard " + SimShard{static_cast<int>(index), first.shard.count}.ToString() +
                                 " is missing"};

    Merged merged;
    merged.seed = first.seed;
    merged.ai = first.ai;
    merged.levels = first.levels;
    merged.runs.assign(first.levels.size(), std::vector<SimRunResult>(static_cast<size_t>(first.runsPerLevel)));
    // Marks the runs already copied. The elements are char because `was` below is bound to one by
    // reference, which vector<bool> does not allow.
    std::vector<std::vector<char>> seen(first.levels.size(), std::vector<char>(static_cast<size_t>(first.runsPerLevel), 0));
    for (size_t i = 0; i < shards.size(); ++i) {
        const SimShardReport& s = shards[i];
        // The longest wall time is kept while the threads are added up, as for shards running side
        // by side: 60 s on 8 threads and 75 s on 4 give 75 s and 12 threads.
        merged.wallSeconds = std::max(merged.wallSeconds, s.wallSeconds);
        merged.threads += s.threads;
        for (const Record& record : s.records) {
            const std::string run = "run " + std::to_string(record.run) + " of level " +
                                    std::to_string(first.levels[record.level].number);
            // With 10 runs per level and 4 shards, run 3 of the level at position 2 is pair 23,
            // and 23 % 4 = 3, so only shard 3/4 may record it.
            if (!s.shard.Contains(SimRunner::PairIndex(record.level, record.run, s.runsPerLevel)))
                return Engine::Error{name(i) + ": " + run + " does not belong to shard " + s.shard.ToString()};
            char& was = seen[record.level][static_cast<size_t>(record.run)];
            // Each pair belongs to one shard and each shard has one report by now, so a repeat can
            // only come from within the same report.
            if (was) return Engine::Error{name(i) + ": " + run + " is recorded twice"};
            was = 1;
            merged.runs[record.level][static_cast<size_t>(record.run)] = record.result;
        }
    }
    for (size_t l = 0; l < seen.size(); ++l)
        for (size_t r = 0; r < seen[l].size(); ++r)
            if (!seen[l][r]) {
                // Finds the report to blame: the pair's remainder by the shard count is the shard
                // that should have played it, and byIndex leads to that shard's report. All its
                // slots are filled by this point.
                const long long pair = static_cast<long long>(l) * first.runsPerLevel + static_cast<long long>(r);
                return Engine::Error{name(static_cast<size_t>(byIndex[static_cast<size_t>(pair % first.shard.count)])) +
                                     ": run " + std::to_string(r) + " of level " +
                                     std::to_string(first.levels[l].number) + " is missing"};
            }
    return merged;
}

}  // namespace Kestrov::App
