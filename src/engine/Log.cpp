/*
 * Prints a log line to standard error when the echo level admits it, then hands it to the
 * listeners whatever that level is; the free functions go through the current world's log.
 */
#include "engine/Log.h"

#include <cstdio>

#include "engine/World.h"

namespace Kestrov::Engine {

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Message: return "message";
        case LogType::Warning: return "warning";
        case LogType::Error: return "error";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "message";
}

void Log::Write(LogType type, const std::string& text) {
    bool echo = false;
    switch (echo_) {
        case Echo::None: break;
        case Echo::Errors: echo = type == LogType::Error; break;
        // Errors pass here too, as only plain messages are held back.
        case Echo::Warnings: echo = type != LogType::Message; break;
        case Echo::All: echo = true; break;
    }
    if (echo) std::fprintf(stderr, "%s: %s\n", LogTypeName(type), text.c_str());
    listeners_.Invoke(type, text);
}

void LogMessage(const std::string& text) { World::Current().log().Message(text); }
void LogWarning(const std::string& text) { World::Current().log().Warning(text); }
void LogError(const std::string& text) { World::Current().log().Error(text); }

}  // namespace Kestrov::Engine
