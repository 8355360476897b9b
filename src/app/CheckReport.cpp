/*
 * Turns a finished check's summary into text, either as one line per problem closed by the counts,
 * or as a JSON array without the counts. Both forms keep the order of `summary.problems` and take
 * the severity word from one helper, so they agree. The totals come from the summary's own fields
 * and are not recounted from the list.
 */
#include "app/CheckReport.h"

#include <cstdio>

namespace Kestrov::App {

namespace {
const char* SeverityName(CheckProblem::Severity severity) {
    return severity == CheckProblem::Severity::Error ? "error" : "warning";
}
// Only exactly 1 takes the singular: 0 gives "0 levels", 1 gives "1 level".
std::string Plural(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
}  // namespace

std::string CheckReport::SummaryLine(const CheckLevels::Summary& summary) {
    return Plural(summary.levels, "level", "levels") + ", " + Plural(summary.errors, "error", "errors") +
           ", " + Plural(summary.warnings, "warning", "warnings") + "\n";
}

std::string CheckReport::Text(const CheckLevels::Summary& summary) {
    std::string text;
    for (const auto& problem : summary.problems)
        text += problem.file + ":" + std::to_string(problem.line) + ": " + SeverityName(problem.severity) +
                ": " + problem.message + "\n";
    return text + SummaryLine(summary);
}

std::string CheckReport::JsonString(const std::string& text) {
    std::string out = "\"";
    // Unsigned, because where char is signed a UTF-8 byte of 0x80 or more would be negative and
    // pass the `< 0x20` test below.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    // UTF-8 sequences pass through byte by byte, unchanged.
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string CheckReport::Json(const CheckLevels::Summary& summary) {
    std::string out = "[";
    for (size_t i = 0; i < summary.problems.size(); ++i) {
        const auto& problem = summary.problems[i];
        // The separator goes before each object, so no comma trails the last.
        out += i == 0 ? "\n  " : ",\n  ";
        out += "{\"file\": " + JsonString(problem.file) + ", \"line\": " + std::to_string(problem.line) +
               ", \"severity\": \"" + SeverityName(problem.severity) +
               "\", \"message\": " + JsonString(problem.message) + "}";
    }
    // With no problems the output is "[]" on one line.
    out += summary.problems.empty() ? "]\n" : "\n]\n";
    return out;
}

}  // namespace Kestrov::App
