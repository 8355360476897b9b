#pragma once
// The kit's small JSON reader and writer. The cloud copy of the profile, the real-time tasks' cloud
// fields, friends' records and the social network's answers go through it.
//
// The reader is lenient: malformed input gives none, or the part of the value that could be read.
// Deserialize gives just that value; Read gives the same value, or, when a broken document reads as
// none as a whole, an error naming the first thing that made it none and where (line, column, byte
// offset). It reads UTF-8 text: strings keep well-formed characters as they are, and a byte that
// starts no well-formed character becomes U+FFFD, so every text it gives is valid UTF-8.
// The writer writes no whitespace and escapes every character outside 32..126 as \u with four
// lowercase hexadecimal digits of its UTF-16 code units, so its output is plain ASCII.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Result.h"
#include "kit/JSONValue.h"

namespace Kestrov::Kit {

class JSONUtility {
public:
    // Objects and lists nested deeper than this read as none (the whole document), so a hostile
    // answer cannot overflow the reader's stack.
    static constexpr int MaximumDepth = 512;

    // The value of the first token of `text`; what follows that value is ignored. None for an empty
    // text, a text that is no JSON, or one nested deeper than `MaximumDepth`.
    static JSONValue Deserialize(std::string_view text);
    // The same for a C string; none for a null pointer.
    static JSONValue Deserialize(const char* text);
    // The value Deserialize gives, unless a document other than the word null reads as none: then an
    // error such as "JSON: expected ':' after the name 'a' at line 1, column 6 (offset 5)". A value
    // read in part (a broken element inside a list, a word where a value belongs) is not an error.
    static Engine::Result<JSONValue> Read(std::string_view text);
    // JSON text for `value`, without whitespace; maps are written in their order.
    static std::string Serialize(const JSONValue& value);

    class Parser;
    class Serializer;
};

// Reads one value from a text, token by token.
class JSONUtility::Parser {
public:
    // Skipped between tokens: blank, tab, line feed, carriage return.
    static constexpr std::string_view WHITE_SPACE = " \t\n\r";
    // Where a bare word (a number, true, false, null or junk) ends.
    static constexpr std::string_view WORD_BREAK = " \t\n\r{}[],:\"";

    enum class TOKEN {
        NONE = 0,
        CURLY_OPEN = 1,
        CURLY_CLOSE = 2,
        SQUARED_OPEN = 3,
        SQUARED_CLOSE = 4,
        COLON = 5,
        COMMA = 6,
        STRING = 7,
        NUMBER = 8,
        TRUE = 9,
        FALSE = 10,
        NULL_ = 11,  // `NULL` itself is a macro of the C library.
    };

    explicit Parser(std::string_view text) : text_(text) {}

    // Reads the value of the first token; what follows it is left unread.
    JSONValue ParseValue();
    // After ParseValue: whether the text was a broken document that read as none as a whole, and
    // what made it so, as "<problem> at line L, column C (offset O)".
    bool Failed() const { return failed_; }
    std::string Problem() const;

private:
    // What made a part read as none. A part that fails notes its own problem after those of the parts
    // inside it, so the last one noted is the cause of the outermost failure; the first one noted is
    // kept too, since it is often where the text went wrong.
    enum class ProblemKind {
        Nothing,
        EmptyDocument,
        UnknownWord,  // detail: the word
        Unexpected,   // detail: the token's text
        EndInsteadOfValue,
        UnterminatedObject,
        UnterminatedList,
        NameNotString,  // detail: what stood there
        MissingColon,   // detail: the name
        TooDeep,
    };

    bool AtEnd() const { return position_ >= text_.size(); }
    void SkipWhiteSpace();
    std::string_view NextWord();
    TOKEN NextToken();
    struct ProblemNote {
        ProblemKind kind = ProblemKind::Nothing;
        std::size_t at = 0;        // Byte offset where the problem was seen.
        std::size_t openedAt = 0;  // Where an unclosed object or list began.
        std::string detail;
    };
    void Note(ProblemKind kind, std::size_t at, std::string detail = {}, std::size_t openedAt = 0);
    std::string Where(std::size_t at) const;
    std::string Describe(const ProblemNote& note) const;
    // The token just read as it stood in the text, for messages.
    std::string TokenText(TOKEN token) const;

    JSONValue ParseByToken(TOKEN token);
    JSONValue ParseObject();
    JSONValue ParseArray();
    std::string ParseString();
    JSONValue ParseNumber();
    // After "\u": appends the character of the four hexadecimal digits that follow (a pair of
    // escaped surrogates makes one character); without four digits the escape is dropped.
    void ParseUnicodeEscape(std::string& builder);
    bool ReadHexUnit(std::size_t at, unsigned& unit) const;

    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t tokenStart_ = 0;  // Where the last token read by NextToken begins.
    std::string_view lastWord_;   // The word of the last NONE token that was a word.
    int depth_ = 0;
    bool tooDeep_ = false;  // Once set, every open object and list reads as none.
    bool failed_ = false;
    ProblemNote first_;
    ProblemNote last_;
};

// Appends the JSON text of values to one text builder.
class JSONUtility::Serializer {
public:
    void SerializeValue(const JSONValue& value);
    std::string Take() { return std::move(builder_); }

private:
    void SerializeString(std::string_view text);
    void SerializeDouble(double number);
    void AppendUnitEscape(unsigned unit);

    std::string builder_;
};

}  // namespace Kestrov::Kit
