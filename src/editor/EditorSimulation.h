#pragma once
// The simulator inside the editor: N runs of the document as edited with the best and then the
// random automatic player, on every core, on a thread of its own, with the same seeds and figures
// as `kestrov sim FILE --runs N --seed S --ai best|random` gives for the saved document; progress
// while it runs, stopping at any time (the runs not begun are skipped and the figures dropped), and
// the previous run's figures kept beside the new ones.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/SimStatistics.h"

namespace Kestrov::Editor {

class EditorSimulation {
public:
    struct Figures {
        App::SimLevelStatistics best;
        App::SimLevelStatistics random;
        int runs = 0;
        uint64_t seed = 0;
    };

    int runs = 200;
    int threads = 0;  // 0: every core.
    uint64_t seed = 1;

    ~EditorSimulation();

    // Starts the runs of `document` (the level's text; `file` names it in the figures). False while
    // runs are going.
    bool Start(const std::string& document, const std::string& file);
    void Stop();
    bool running() const { return running_.load(); }
    // Runs done of all (both players), 0 to 1.
    double progress() const;
    // Takes the figures of a finished run: the latest become current and the current previous.
    void Collect();
    const std::optional<Figures>& current() const { return current_; }
    const std::optional<Figures>& previous() const { return previous_; }
    // Whether the last run was stopped before its end.
    bool stopped() const { return stopped_; }

    // The figures in two lines: the win rate with its 95% interval and the stars, then the moves
    // left by the best 5% and 15% of runs and the goal lost runs left open most often.
    static std::vector<std::string> Lines(const App::SimLevelStatistics& statistics);

private:
    std::thread worker_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};
    std::atomic<int> done_{0};
    std::atomic<int> total_{1};
    std::mutex mutex_;
    std::optional<Figures> finished_;  // Set by the worker.
    std::optional<Figures> current_;
    std::optional<Figures> previous_;
    bool stopped_ = false;
};

}  // namespace Kestrov::Editor
