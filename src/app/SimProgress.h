#pragma once
// A one-line progress bar on a terminal: runs done of the total and the estimated time left, redrawn
// in place. Off a terminal (a pipe, a file, CI) it writes nothing, so logs stay clean.

#include <chrono>
#include <cstdio>
#include <string>

namespace Kestrov::App {

class SimProgress {
public:
    // Shown when `stream` is a terminal.
    explicit SimProgress(std::FILE* stream);
    SimProgress(std::FILE* stream, bool enabled);

    void Update(int done, int total);
    // Clears the bar's line.
    void Finish();
    bool enabled() const { return enabled_; }

    // The bar's text for `done` of `total` after `elapsedSeconds`, `width` cells wide.
    static std::string Line(int done, int total, double elapsedSeconds, int width = 30);

private:
    std::FILE* stream_;
    bool enabled_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace Kestrov::App
