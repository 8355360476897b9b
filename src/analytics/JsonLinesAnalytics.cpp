/*
 * Appends events to a text file and shifts older files along once the size limit is reached.
 * Initialize must run before the first event, since it opens the stream and sets the size that
 * Keep counts on from.
 */
#include "analytics/JsonLinesAnalytics.h"

#include <filesystem>

#include "engine/Log.h"
#include "kit/JSONUtility.h"

namespace Kestrov::Analytics {

namespace fs = std::filesystem;

void JsonLinesAnalytics::Initialize() {
    if (path.empty()) return;
    std::error_code error;
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), error);
    file_.open(path, std::ios::app | std::ios::binary);
    // Counts what earlier runs left in the file, so the limit holds across restarts.
    size_ = fs::exists(path, error) ? fs::file_size(path, error) : 0;
    if (!file_) {
        failed_ = true;
        Engine::LogWarning("Analytics: cannot write the events file " + path);
    }
}

void JsonLinesAnalytics::Rotate() {
    file_.close();
    std::error_code error;
    const int keep = std::max(keepFiles, 1);
    fs::remove(path + "." + std::to_string(keep), error);
    // Goes from the oldest down so that no file is overwritten before it has moved: with 3 kept,
    // .3 is removed, .2 becomes .3, then .1 becomes .2.
    for (int i = keep - 1; i >= 1; --i)
        if (fs::exists(path + "." + std::to_string(i), error))
            fs::rename(path + "." + std::to_string(i), path + "." + std::to_string(i + 1), error);
    fs::rename(path, path + ".1", error);
    file_.open(path, std::ios::trunc | std::ios::binary);
    size_ = 0;
}

void JsonLinesAnalytics::Keep(const AnalyticsRecord& record) {
    if (path.empty() || failed_) return;
    const std::string line = Kit::JSONUtility::Serialize(record.ToJSON()) + "\n";
    // An empty file is not rotated, so a line longer than the limit still gets written, alone in
    // its file.
    if (size_ > 0 && size_ + line.size() > static_cast<std::uintmax_t>(maxBytes)) Rotate();
    file_ << line;
    file_.flush();
    size_ += line.size();
    if (!file_) {
        // Reported once as a warning (an error would itself become an event).
        failed_ = true;
        Engine::LogWarning("Analytics: writing the events file " + path + " failed");
    }
}

}  // namespace Kestrov::Analytics
