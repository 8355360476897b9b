/*
 * Draws a progress bar by rewriting one terminal line. Update measures the time since
 * construction, has Line build the text and prints it; Finish erases the line if one was drawn. A
 * disabled bar makes both return at once.
 */
#include "app/SimProgress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace Kestrov::App {

SimProgress::SimProgress(std::FILE* stream) : SimProgress(stream, stream && isatty(fileno(stream)) != 0) {}

// A null stream forces the bar off even when `enabled` is true, so Update and Finish need no null
// check of their own.
SimProgress::SimProgress(std::FILE* stream, bool enabled)
    : stream_(stream), enabled_(enabled && stream), started_(std::chrono::steady_clock::now()) {}

std::string SimProgress::Line(int done, int total, double elapsedSeconds, int width) {
    const double fraction = total > 0 ? std::clamp(static_cast<double>(done) / total, 0.0, 1.0) : 1.0;
    const int filled = static_cast<int>(std::floor(fraction * width));
    std::string line = "[" + std::string(static_cast<size_t>(filled), '#') +
                       std::string(static_cast<size_t>(width - filled), ' ') + "] " + std::to_string(done) +
                       "/" + std::to_string(total) + " runs";
    if (done > 0 && done < total) {
        // The average time per finished run, times the runs left: 10 of 40 after 30 s gives 3 s *
        // 30 = 90, shown as "1 min 30 s left".
        const double left = elapsedSeconds / done * (total - done);
        const long seconds = std::lround(left);
        char text[64];
        if (seconds >= 60) {
            std::snprintf(text, sizeof text, ", %ld min %02ld s left", seconds / 60, seconds % 60);
        } else {
            std::snprintf(text, sizeof text, ", %ld s left", seconds);
        }
        line += text;
    }
    return line;
}

void SimProgress::Update(int done, int total) {
    if (!enabled_) return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    // The erase after the text removes the tail of a longer previous line.
    std::fprintf(stream_, "\r%s\033[K", Line(done, total, elapsed).c_str());
    std::fflush(stream_);
    drawn_ = true;
}

void SimProgress::Finish() {
    if (!enabled_ || !drawn_) return;
    std::fprintf(stream_, "\r\033[K");
    std::fflush(stream_);
    drawn_ = false;
}

}  // namespace Kestrov::App
