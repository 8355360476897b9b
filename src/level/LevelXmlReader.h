#pragma once
// Reading helpers shared by the level document records: required attributes and list elements,
// numbers and coordinates, with every problem kept together with the element it was found on.
//
// A reader either stops at the first problem (loading a level: the first error aborts the load) or
// collects every problem of a document (the level checker reports them all).

#include <cstddef>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "kit/int2.h"

namespace Kestrov::Level {

class LevelXmlReader {
public:
    enum class Mode { StopAtFirstProblem, CollectAllProblems };

    struct Problem {
        std::ptrdiff_t offset = -1;  // Byte offset of the element in the document, -1 when unknown.
        std::string message;
    };

    explicit LevelXmlReader(Mode mode = Mode::StopAtFirstProblem) : mode_(mode) {}

    bool ok() const { return problems_.empty(); }
    // True once a reader that stops at the first problem has one: callers return early.
    bool ShouldStop() const { return mode_ == Mode::StopAtFirstProblem && !problems_.empty(); }
    const std::vector<Problem>& problems() const { return problems_; }
    // The first problem as an error (only when there is one).
    Engine::Error FirstError() const { return Engine::Error{problems_.front().message}; }

    void Report(pugi::xml_node where, std::string message);

    // The text of a required attribute; a missing one is reported.
    std::optional<std::string_view> Required(pugi::xml_node element, const char* attribute);
    // A required child element; a missing one is reported and the result is empty.
    pugi::xml_node RequiredChild(pugi::xml_node element, const char* child);

    // Required attributes read as numbers; a missing or bad one is reported and gives `fallback`.
    int RequiredInt(pugi::xml_node element, const char* attribute, int fallback);
    Kit::int2 RequiredInt2(pugi::xml_node element, const char* attribute);

    // Texts read as numbers; a bad one is reported (naming the attribute) and gives nullopt.
    std::optional<int> Int(pugi::xml_node element, const char* attribute, std::string_view text);
    std::optional<float> Float(pugi::xml_node element, const char* attribute, std::string_view text);
    std::optional<Kit::int2> Int2(pugi::xml_node element, const char* attribute, std::string_view text);

    // Strict number parsing: optional blanks around, an optional sign, digits (and for floats a
    // decimal point and exponent). Nothing else may follow.
    static std::optional<int> ParseInteger(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);

    // The 1-based line of a byte offset in a text (1 for an unknown offset). For many offsets into
    // one text, build a `LineIndex` once.
    static int LineAt(std::string_view text, std::ptrdiff_t offset);
    // Parses a whole document; a text that is not well-formed XML, is larger than the limit, or is
    // beyond any other limit of `LevelLimits` gives an error naming the problem and its line.
    static Engine::Result<void> ParseDocument(pugi::xml_document& document, std::string_view text);

    // "<name>" of an element, used in messages.
    static std::string Describe(pugi::xml_node element);
    // A text from a document as a message quotes it: cut to `maxExcerpt` bytes, the cut said.
    static constexpr size_t maxExcerpt = 80;
    static std::string Excerpt(std::string_view text);
    // Messages are cut to this length (a document's text can make them long).
    static constexpr size_t maxMessage = 400;

private:
    Mode mode_;
    std::vector<Problem> problems_;
};

}  // namespace Kestrov::Level
