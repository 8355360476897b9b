/*
 * Plays a level document many times on a background thread, first with the best and then with the
 * random automatic player, and turns the results into statistics. Start launches the worker, which
 * publishes its progress through atomics and leaves the finished figures in a slot guarded by the
 * mutex. The owner calls Collect to move them from that slot into the current figures. Stop only
 * raises a flag, which the worker checks before each run and after each player.
 */
#include "editor/EditorSimulation.h"

#include <cstdio>

#include "app/PrototypeCatalogue.h"
#include "app/SimGame.h"
#include "app/SimLevel.h"
#include "app/SimRunner.h"
#include "engine/Resources.h"

namespace Kestrov::Editor {

EditorSimulation::~EditorSimulation() {
    Stop();
    if (worker_.joinable()) worker_.join();
}

bool EditorSimulation::Start(const std::string& document, const std::string& file) {
    if (running_.load()) return false;
    // A worker that has ended stays joinable until joined, and assigning over a joinable
    // std::thread terminates the program.
    if (worker_.joinable()) worker_.join();
    stop_ = false;
    done_ = 0;
    total_ = 2 * runs;
    running_ = true;
    stopped_ = false;
    // Captures copies of the settings, so changing the public fields during a run doesn't affect
    // it.
    worker_ = std::thread([this, document, file, runs = runs, threads = threads, seed = seed] {
        // As `kestrov sim FILE` numbers a single document: level 1.
        App::SimLevel level;
        level.number = 1;
        level.file = file;
        level.name = file;
        level.document = document;
        std::shared_ptr<const App::PrototypeCatalogue> catalogue;
        if (auto loaded = App::PrototypeCatalogue::LoadFile(Engine::Resources::DefaultRoot() /
                                                            App::PrototypeCatalogue::kFileName))
            catalogue = std::make_shared<const App::PrototypeCatalogue>(std::move(loaded.value()));
        // A stopped simulation skips the runs not begun yet.
        auto play = [this](const App::SimRunSetup& setup) {
            if (stop_.load()) {
                App::SimRunResult skipped;
                skipped.outcome = App::SimOutcome::Error;
                skipped.error = "stopped";
                return skipped;
            }
            return App::SimGame::Play(setup);
        };
        Figures figures;
        figures.runs = runs;
        figures.seed = seed;
        int before = 0;
        for (App::SimAI ai : {App::SimAI::Best, App::SimAI::Random}) {
            App::SimRunner::Settings settings;
            settings.base.catalogue = catalogue;
            settings.base.ai = ai;
            settings.runs = runs;
            settings.threads = threads;
            settings.seed = seed;
            const auto results = App::SimRunner().Run(
                {level}, settings, play, [this, before](int done, int) { done_ = before + done; });
            // With 200 runs the total is 400: the first player counts from 0 to 200, the second
            // from 200 to 400.
            before += runs;
            done_ = before;
            (ai == App::SimAI::Best ? figures.best : figures.random) =
                App::SimStatistics::ForLevel(level.number, level.file, results.runs[0]);
            if (stop_.load()) break;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // A stop that arrives after the last run but before this check still drops the
            // figures.
            if (!stop_.load()) finished_ = std::move(figures);
            stopped_ = stop_.load();
        }
        // Cleared last, so once running() is false the figures are ready for Collect.
        running_ = false;
    });
    return true;
}

void EditorSimulation::Stop() { stop_ = true; }

double EditorSimulation::progress() const {
    const int total = total_.load();
    return total > 0 ? static_cast<double>(done_.load()) / total : 0;
}

void EditorSimulation::Collect() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!finished_) return;
    if (current_) previous_ = std::move(current_);
    current_ = std::move(finished_);
    // Moving from an optional leaves it engaged, so without the reset the next Collect would shift
    // the figures again.
    finished_.reset();
}

std::vector<std::string> EditorSimulation::Lines(const App::SimLevelStatistics& s) {
    if (s.Failed()) return {"failed: " + s.error};
    char first[160], second[160];
    std::snprintf(first, sizeof first, "win %.0f%% [%.0f-%.0f%%]  stars 0/1/2/3: %d/%d/%d/%d",
                  s.WinRate() * 100, s.winLow * 100, s.winHigh * 100, s.stars[0], s.stars[1], s.stars[2],
                  s.stars[3]);
    const auto goal = s.MostUnfinishedGoal();
    std::snprintf(second, sizeof second, "moves left, best 5%%: %d, 15%%: %d%s%s", s.best5MovesLeft,
                  s.best15MovesLeft, goal.first.empty() ? "" : "; open: ", goal.first.c_str());
    return {first, second};
}

}  // namespace Kestrov::Editor
