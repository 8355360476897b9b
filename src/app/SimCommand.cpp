/*
 * Runs the sim command from parsed options to exit status. Run first branches to Merge, then
 * validates the fields, and branches to Replay when a record is given; otherwise it gathers the
 * levels, checks the boosters, plays everything through SimRunner and condenses the runs into a
 * SimReport. Playing and merging both finish in Publish, which prints the table and writes the
 * requested files. For those two, status 2 means the work could not start or its input was
 * refused, and 1 means that a level failed or a file could not be written.
 */
#include "app/SimCommand.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/PrototypeCatalogue.h"
#include "app/SimGame.h"
#include "app/SimLevelList.h"
#include "app/SimProgress.h"
#include "app/SimRecording.h"
#include "app/SimReport.h"
#include "app/SimShard.h"
#include "app/SimShardReport.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "kit/JSONUtility.h"
#include "level/LevelLimits.h"
#include "profile/ItemID.h"

#include <optional>
#include <set>

namespace Kestrov::App {

namespace {
// The inventory item a single-use booster class spends.
std::optional<Profile::ItemID> SingleUseItemOf(const std::string& className) {
    // These four classes are the same as singleUseClasses in Run, which filters by that set before
    // it asks here. Keep both in step: a class added only there would give nullopt in the
    // comparison.
    if (className == "ExtraMovesBooster") return Profile::ItemID::extramoves;
    if (className == "PaintBooster") return Profile::ItemID::paint;
    if (className == "PearlBooster") return Profile::ItemID::pearl;
    if (className == "SurpriseBooster") return Profile::ItemID::surprise;
    return std::nullopt;
}
}  // namespace

// CLI11 keeps references to the bound fields and the callback keeps `this`, so this object must
// stay in place until the command line has been parsed.
void SimCommand::AddOptions(CLI::App& command) {
    command.add_option(
        "levels", inputs,
        "Level documents, folders of them, or level numbers of the shipped catalogue (default: all "
        "shipped levels)");
    command.add_option("--runs", runs, "Runs per level")->check(CLI::Range(1, 100000000));
    command.add_option("--ai", ai, "How the automatic player chooses moves")
        ->check(CLI::IsMember({"best", "random"}));
    command.add_option("--threads", threads, "Threads to play on (default: every core)")
        ->check(CLI::Range(0, 4096));
    command.add_option("--seed", seed, "Simulation seed; equal seeds give equal reports");
    command.add_option("--json", json, "Write the report as JSON to FILE");
    command.add_option("--csv", csv, "Write the report's rows as CSV to FILE");
    command.add_option("--chart", chart, "Write an SVG bar chart of the win rates to FILE.svg");
    command.add_option("--step", step, "Game seconds per frame of the virtual clock")
        ->check(CLI::Range(0.001, 1.0));
    command.add_flag("--accept-offers", acceptOffers, "Buy the extra-moves offer while the run's coins last");
    command
        .add_option("--booster", boosters,
                    "Start every run with these single-use boosters chosen (extramoves, paint, pearl, surprise; "
                    "comma-separated), each where the level suits it")
        ->delimiter(',');
    command.add_flag("--use-boosters", useBoosters,
                     "Let the automatic player use the firework once a run, with three moves or fewer left");
    command.add_option("--record", record, "Write a record of every run into DIR");
    command.add_option("--replay", replay, "Play one record back and check that it ends the same");
    command
        .add_option("--shard", shard,
                    "Play only shard I of N (I/N, 0 <= I < N) of the (level, run) pairs; --json then writes a "
                    "shard report for kestrov sim merge")
        ->check([](const std::string& text) {
            // CLI11 reads an empty string as accepted and other text as the error message. The
            // parsed shard is dropped here; Run parses the text again to get its value.
            auto parsed = SimShard::Parse(text);
            return parsed ? std::string() : parsed.error();
        });
    CLI::App* mergeCommand =
        command.add_subcommand("merge", "Merge the shard reports of one sharded simulation into its report");
    mergeCommand->add_option("shards", shardReports, "The JSON reports of shards 0 .. N-1, in any order")
        ->required();
    // Bound to the same fields as the parent command's options, which lets Publish serve a merge
    // and a simulation alike.
    mergeCommand->add_option("--json", json, "Write the merged report as JSON to FILE");
    mergeCommand->add_option("--csv", csv, "Write the merged report's rows as CSV to FILE");
    mergeCommand->add_option("--chart", chart, "Write an SVG bar chart of the win rates to FILE.svg");
    // Only marks that the subcommand was given. The merging itself happens in Run, where the
    // output streams are at hand.
    mergeCommand->callback([this] { merge = true; });
}

bool SimCommand::WriteFile(const std::string& path, const std::string& text, std::ostream& err) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file << text;
    // Closing flushes the buffer, so a disk that fills up at the last moment shows in the stream
    // state tested below. Without the close, the destructor would swallow that failure.
    if (file) file.close();
    if (!file) {
        err << "kestrov sim: cannot write " << path << "\n";
        return false;
    }
    return true;
}

int SimCommand::Run(std::ostream& out, std::ostream& err) const { return Run(out, err, &SimGame::Play); }

// Repeats the ranges of the options, so they hold however the fields were filled, and looks at the
// output paths before a game is played: a mistyped folder is reported at once and not after a long
// simulation.
Engine::Result<void> SimCommand::Validate() const {
    // NaN passes every range comparison, so finiteness is checked first.
    if (!std::isfinite(step) || step < 0.001 || step > 1.0)
        return Engine::Error{"--step " + std::to_string(step) +
                             ": give game seconds per frame from 0.001 to 1"};
    if (runs < 1 || runs > 100000000)
        return Engine::Error{"--runs " + std::to_string(runs) + ": give 1 to 100000000"};
    if (threads < 0 || threads > 4096)
        return Engine::Error{"--threads " + std::to_string(threads) + ": give 0 (every core) to 4096"};
    // The calls that take `ec` do not throw; a path that cannot be examined simply counts as not
    // being a file or folder.
    std::error_code ec;
    if (!replay.empty() && !std::filesystem::is_regular_file(replay, ec))
        return Engine::Error{"--replay " + replay +
                             (std::filesystem::exists(replay, ec) ? ": is not a file" : ": no such file")};
    // A record folder that does not exist yet is accepted, because Run creates it.
    if (!record.empty() && std::filesystem::exists(record, ec) && !std::filesystem::is_directory(record, ec))
        return Engine::Error{"--record " + record + ": is not a folder"};
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--json", &json}, {"--csv", &csv}, {"--chart", &chart}};
    for (const auto& [flag, path] : outputs) {
        if (path->empty()) continue;
        if (std::filesystem::is_directory(*path, ec))
            return Engine::Error{std::string(flag) + " " + *path + ": is a folder, not a file"};
        // "out.json" has an empty parent, which means the working folder and needs no check;
        // "a/out.json" has the parent "a", which must exist.
        const auto parent = std::filesystem::path(*path).parent_path();
        if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
            return Engine::Error{std::string(flag) + " " + *path + ": the folder " + parent.string() +
                                 " does not exist"};
    }
    return Engine::Ok();
}

// Plays one record again in a world of its own. Status 2 means that the record cannot be read or
// parsed; 1 that its level document is missing or changed, that the run failed, or that it ended
// differently; 0 that it ended as recorded.
int SimCommand::Replay(std::ostream& out, std::ostream& err, const SimRunner::PlayFunction& play) const {
    auto text = Engine::Resources::ReadFileChecked(replay, Level::LevelLimits::maxFileBytes);
    if (!text) {
        err << "kestrov sim: cannot read " << text.error() << "\n";
        return 2;
    }
    auto record = SimRecording::Parse(text.value());
    if (!record) {
        err << "kestrov sim: " << replay << ": " << record.error() << "\n";
        return 2;
    }
    auto read = Engine::Resources::ReadFileChecked(record->file, Level::LevelLimits::maxFileBytes);
    if (!read) {
        err << "kestrov sim: " << replay << ": cannot read the level document " << record->file << "\n";
        return 1;
    }
    const std::string* document = &read.value();
    // Compared before playing, so an edited level is reported as such and does not show up as a
    // list of differing results.
    if (SimRecording::Fingerprint(*document) != record->documentPrint) {
        err << "kestrov sim: " << replay << ": the level document " << record->file
            << " has changed since the run was recorded\n";
        return 1;
    }
    SimRunSetup setup = record->ReplaySetup(*document);
    SimRunResult result;
    {
        // The world gets the recorded seed and is made current, and its clock gets the recorded
        // step, before play starts: the run can only repeat if all three are in place by then. The
        // result is declared outside the block because it is read after the world is gone.
        Engine::World world(setup.platformSeed);
        Engine::WorldScope scope(world);
        world.clock().UseFixedStep(setup.stepSeconds);
        result = play(setup);
    }
    if (result.outcome == SimOutcome::Error) {
        err << "kestrov sim: " << replay << ": " << result.error << "\n";
        return 1;
    }
    out << "level " << setup.level << " (" << setup.file << "): " << SimOutcomeName(result.outcome)
        << ", score " << result.score << ", " << result.stars << " stars, " << result.movesUsed
        << " moves used, " << result.movesLeft << " left, " << result.gameSeconds << " game s\n"
        << result.picture;
    const auto differences = record->Differences(result);
    if (differences.empty()) {
        out << "the replay ended as recorded\n";
        return 0;
    }
    for (const auto& difference : differences) err << "kestrov sim: replay differs: " << difference << "\n";
    return 1;
}

// Prints the table in every case, then writes the files whose paths are set. `extra` may be empty;
// if it is not, it adds its fields to the JSON before that is serialized.
bool SimCommand::Publish(const SimReport& report, const std::function<void(Kit::JSONValue&)>& extra,
                         std::ostream& out, std::ostream& err) const {
    out << report.Table();
    bool written = true;
    if (!json.empty()) {
        Kit::JSONValue value = report.ToJSON();
        if (extra) extra(value);
        // WriteFile stands to the left of &&, so it runs even after an earlier failure: an
        // unwritable JSON path does not cost the user the CSV or the chart.
        written = WriteFile(json, Kit::JSONUtility::Serialize(value) + "\n", err) && written;
    }
    if (!csv.empty()) written = WriteFile(csv, report.Csv(), err) && written;
    if (!chart.empty()) written = WriteFile(chart, report.Svg(), err) && written;
    return written;
}

// Reads all shard reports before merging and stops at the first one it cannot read or parse, so no
// report is made from a part of the shards.
int SimCommand::Merge(std::ostream& out, std::ostream& err) const {
    std::vector<SimShardReport> shards;
    for (const std::string& path : shardReports) {
        auto text = Engine::Resources::ReadFile(path);
        if (!text) {
            err << "kestrov sim merge: cannot read " << path << "\n";
            return 2;
        }
        auto parsed = SimShardReport::Parse(*text);
        if (!parsed) {
            err << "kestrov sim merge: " << path << ": " << parsed.error() << "\n";
            return 2;
        }
        shards.push_back(std::move(parsed.value()));
    }
    // shards[i] was read from shardReports[i], so the two lists passed here run in parallel.
    auto merged = SimShardReport::Merge(shards, shardReports);
    if (!merged) {
        err << "kestrov sim merge: " << merged.error() << "\n";
        return 2;
    }
    SimReport summary;
    summary.seed = merged->seed;
    summary.ai = merged->ai;
    summary.wallSeconds = merged->wallSeconds;
    summary.threads = merged->threads;
    for (size_t i = 0; i < merged->levels.size(); ++i) {
        const SimLevel& level = merged->levels[i];
        // The statistics are computed afresh from the merged runs, with the same function as in a
        // direct simulation, and not by averaging the shards' own figures. runs[i] belongs to
        // levels[i].
        summary.levels.push_back(SimStatistics::ForLevel(level.number, level.file, merged->runs[i]));
        summary.levels.back().name = level.name;
    }
    const bool written = Publish(summary, {}, out, err);
    for (const auto& level : summary.levels)
        if (level.Failed())
            err << "kestrov sim: level " << level.level << " (" << level.file << "): " << level.error << "\n";
    // || binds tighter than ?:, so either a failed level or an unwritten file gives 1.
    return summary.AnyLevelFailed() || !written ? 1 : 0;
}

int SimCommand::Run(std::ostream& out, std::ostream& err, const SimRunner::PlayFunction& play) const {
    // A merge plays nothing, so it leaves before the checks of step, runs and threads.
    if (merge) return Merge(out, err);
    if (auto valid = Validate(); !valid) {
        err << "kestrov sim: " << valid.error() << "\n";
        return 2;
    }
    SimShard part;
    if (!shard.empty()) {
        auto parsed = SimShard::Parse(shard);
        if (!parsed) {
            err << "kestrov sim: --shard: " << parsed.error() << "\n";
            return 2;
        }
        part = parsed.value();
    }
    if (!replay.empty()) {
        // Tested inside the replay branch, after the shard text has been parsed, so a malformed
        // --shard is reported as malformed even beside --replay.
        if (!shard.empty()) {
            err << "kestrov sim: --shard does not go with --replay (a replay plays one run)\n";
            return 2;
        }
        return Replay(out, err, play);
    }

    const std::filesystem::path shipped =
        shippedFolder.empty() ? Engine::Resources::DefaultRoot() / "levels" : shippedFolder;
    auto levels = SimLevelList::Gather(inputs, shipped);
    if (!levels) {
        err << "kestrov sim: " << levels.error() << "\n";
        return 2;
    }
    if (levels->empty()) {
        err << "kestrov sim: no level documents found\n";
        return 2;
    }
    // The folder is made before the first game, so a bad path ends the command before time is
    // spent on playing.
    if (!record.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(record, ec);
        if (ec || !std::filesystem::is_directory(record)) {
            err << "kestrov sim: cannot make the record folder " << record << "\n";
            return 2;
        }
    }

    // The prototype file is read once; a run reads it again only when this fails, and then reports
    // the problem itself.
    std::shared_ptr<const PrototypeCatalogue> catalogue;
    if (auto loaded =
            PrototypeCatalogue::LoadFile(Engine::Resources::DefaultRoot() / PrototypeCatalogue::kFileName))
        catalogue = std::make_shared<const PrototypeCatalogue>(std::move(loaded.value()));

    // The boosters must be single-use ones the prototype file makes.
    for (const std::string& name : boosters) {
        static const std::set<std::string> singleUseClasses{"ExtraMovesBooster", "PaintBooster", "PearlBooster",
                                                            "SurpriseBooster"};
        // A name may be the prototype's own name, its class or its inventory item: "PaintBooster"
        // matches by class, "paint" by item. Without a catalogue nothing can match, so each
        // --booster is then refused, while a simulation without boosters goes on.
        bool known = false;
        if (catalogue)
            for (const auto& entry : catalogue->entries())
                if (entry.kind == PrototypeCatalogue::Kind::Booster && singleUseClasses.count(entry.className) &&
                    (entry.name == name ||
                     (entry.className == name) ||
                     Profile::ParseItemID(name) == SingleUseItemOf(entry.className)))
                    known = true;
        if (!known) {
            err << "kestrov sim: --booster " << name
                << ": not a single-use booster of the prototype file (extramoves, paint, pearl, surprise)\n";
            return 2;
        }
    }

    SimRunner::Settings settings;
    settings.base.catalogue = catalogue;
    settings.base.boosters = boosters;
    settings.base.useBoosters = useBoosters;
    settings.runs = runs;
    settings.threads = threads;
    settings.seed = seed;
    // Only the exact word "random" selects the random player; other text means the best-move
    // player.
    settings.base.ai = ai == "random" ? SimAI::Random : SimAI::Best;
    settings.base.stepSeconds = step;
    settings.base.acceptOffers = acceptOffers;
    // Pictures are kept only when records are to be written from the results.
    settings.base.keepPicture = !record.empty();
    settings.shard = part;

    SimProgress progress(stderr);
    SimRunner::ProgressFunction report;
    // When progress is disabled `report` stays an empty function. The lambda holds `progress` by
    // reference, so that object must outlive the run below.
    if (progress.enabled()) report = [&progress](int done, int total) { progress.Update(done, total); };
    const SimRunner::Results results = SimRunner().Run(levels.value(), settings, play, report);
    progress.Finish();

    SimReport summary;
    summary.seed = seed;
    summary.ai = SimAIName(settings.base.ai);
    summary.wallSeconds = results.wallSeconds;
    summary.threads = results.threads;
    for (size_t i = 0; i < levels->size(); ++i) {
        const SimLevel& level = levels.value()[i];
        // results.runs has a place for each run of the level, also for those another shard plays.
        // A shard therefore passes only its played runs; otherwise the empty places would count in
        // the averages.
        summary.levels.push_back(SimStatistics::ForLevel(level.number, level.file,
                                                         part.whole() ? results.runs[i] : results.PlayedRuns(i)));
        summary.levels.back().name = level.name;
    }

    bool written = true;
    if (!record.empty()) {
        for (size_t i = 0; i < levels->size(); ++i) {
            const SimLevel& level = levels.value()[i];
            for (size_t r = 0; r < results.runs[i].size(); ++r) {
                // Runs left to other shards have no result to record, and runs that ended in an
                // error are skipped below, so the folder can hold fewer files than --runs.
                if (!results.Played(i, static_cast<int>(r))) continue;
                const SimRunResult& result = results.runs[i][r];
                if (result.outcome == SimOutcome::Error) continue;
                // The setup is not stored with the result but derived again from the same
                // settings, level and run number, so `settings` must not change between the
                // simulation and this point.
                const SimRunSetup setup = SimRunner::SetupFor(settings, level, static_cast<int>(r));
                const auto path =
                    std::filesystem::path(record) / SimRecording::FileName(level.number, static_cast<int>(r));
                if (!WriteFile(path.string(), SimRecording::From(setup, result).ToText(), err)) {
                    // The first failed write ends both loops, which avoids one error line per run
                    // on a full disk. The reports are still written afterwards, and the status
                    // becomes 1.
                    written = false;
                    break;
                }
            }
            if (!written) break;
        }
    }
    std::function<void(Kit::JSONValue&)> shardFields;
    if (!shard.empty()) {
        // Captures by reference, which holds because Publish calls it before this function
        // returns. It runs only when --json is given.
        shardFields = [&](Kit::JSONValue& value) {
            SimShardReport report;
            report.shard = part;
            report.runsPerLevel = runs;
            report.stepSeconds = step;
            report.acceptOffers = acceptOffers;
            report.boosters = boosters;
            report.useBoosters = useBoosters;
            report.threads = results.threads;
            // Each record names its level by position in the gathered list, not by level number,
            // followed by the run index. Runs of other shards are left out.
            for (size_t i = 0; i < levels->size(); ++i)
                for (int r = 0; r < runs; ++r)
                    if (results.Played(i, r))
                        report.records.push_back({i, r, results.runs[i][static_cast<size_t>(r)]});
            report.AddTo(value);
        };
    }
    // Publish comes first in the expression, so the table and the reports appear even when writing
    // the records failed.
    written = Publish(summary, shardFields, out, err) && written;
    for (const auto& level : summary.levels)
        if (level.Failed())
            err << "kestrov sim: level " << level.level << " (" << level.file << "): " << level.error << "\n";
    return summary.AnyLevelFailed() || !written ? 1 : 0;
}

}  // namespace Kestrov::App
