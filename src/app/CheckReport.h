#pragma once
// The two forms of the checker's report: lines for people and editors
//   FILE:LINE: error: MESSAGE
//   FILE:LINE: warning: MESSAGE
//   N levels, E errors, W warnings
// and a JSON array of {"file", "line", "severity", "message"} objects for tools.

#include <string>

#include "app/CheckLevels.h"

namespace Kestrov::App {

class CheckReport {
public:
    static std::string Text(const CheckLevels::Summary& summary);
    static std::string SummaryLine(const CheckLevels::Summary& summary);
    static std::string Json(const CheckLevels::Summary& summary);
    // A JSON string literal, quotes included.
    static std::string JsonString(const std::string& text);
};

}  // namespace Kestrov::App
