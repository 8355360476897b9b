#pragma once
// The log: plain messages, warnings and errors, with listeners (analytics listens to errors).

#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace Kestrov::Engine {

enum class LogType { Message = 0, Warning = 1, Error = 2 };

const char* LogTypeName(LogType type);

class Log {
public:
    void Message(const std::string& text) { Write(LogType::Message, text); }
    void Warning(const std::string& text) { Write(LogType::Warning, text); }
    void Error(const std::string& text) { Write(LogType::Error, text); }
    void Write(LogType type, const std::string& text);

    Connection Subscribe(std::function<void(LogType, const std::string&)> listener) {
        return listeners_.Connect(std::move(listener));
    }

    // Lines at or above this level are also printed to standard error. Off by default so tests stay
    // quiet; the program turns it on.
    enum class Echo { None, Errors, Warnings, All };
    void SetEcho(Echo echo) { echo_ = echo; }

private:
    Event<LogType, const std::string&> listeners_;
    Echo echo_ = Echo::None;
};

// Shorthands for the current world's log.
void LogMessage(const std::string& text);
void LogWarning(const std::string& text);
void LogError(const std::string& text);

}  // namespace Kestrov::Engine
