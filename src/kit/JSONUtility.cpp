#include "kit/JSONUtility.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace Kestrov::Kit {

namespace {

constexpr unsigned ReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& builder, unsigned codePoint) {
    if (codePoint < 0x80) {
        builder.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        builder.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        builder.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        builder.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        builder.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        builder.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        builder.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        builder.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        builder.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        builder.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

int HexDigitValue(char character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
}

// A byte → membership table of a set of characters, so the reader tests each byte with one look-up
// instead of a search of the set.
using CharacterSet = std::array<bool, 256>;
constexpr CharacterSet MakeSet(std::string_view characters) {
    CharacterSet set{};
    for (char character : characters) {
        set[static_cast<unsigned char>(character)] = true;
    }
    return set;
}
constexpr CharacterSet WhiteSpaceSet = MakeSet(JSONUtility::Parser::WHITE_SPACE);
constexpr CharacterSet WordBreakSet = MakeSet(JSONUtility::Parser::WORD_BREAK);
constexpr CharacterSet StringEscapeSet = MakeSet("\"\\");

bool In(const CharacterSet& set, char character) { return set[static_cast<unsigned char>(character)]; }

// Counts one level of nesting for as long as an object or list is being read, whichever way it ends.
class DepthScope {
public:
    explicit DepthScope(int& depth) : depth_(depth) { ++depth_; }
    ~DepthScope() { --depth_; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int& depth_;
};

// Decodes one UTF-8 character of `text` at `position` and moves past it. A byte that does not start a
// well-formed character (stray continuation, overlong form, encoded surrogate, beyond U+10FFFF, cut
// short) decodes as U+FFFD and only that byte is passed, so the rest still decodes.
unsigned DecodeUtf8(std::string_view text, std::size_t& position) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned lead = byte(position);
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    std::size_t length = 0;
    unsigned codePoint = 0;
    unsigned smallest = 0;  // Below this the form is overlong.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    } else {
        ++position;
        return ReplacementCharacter;
    }
    if (position + length > text.size()) {
        ++position;
        return ReplacementCharacter;
    }
    for (std::size_t offset = 1; offset < length; ++offset) {
        unsigned continuation = byte(position + offset);
        if ((continuation & 0xC0) != 0x80) {
            ++position;
            return ReplacementCharacter;
        }
        codePoint = (codePoint << 6) | (continuation & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        ++position;
        return ReplacementCharacter;
    }
    position += length;
    return codePoint;
}

// Appends `run` to `builder` as valid UTF-8: well-formed characters as they are, every byte that
// starts no well-formed character as U+FFFD. Texts read from outside thus never carry broken UTF-8
// into the profile or onto the screen.
void AppendValidUtf8(std::string& builder, std::string_view run) {
    std::size_t position = 0;
    while (position < run.size()) {
        // Copy the longest stretch of ASCII in one piece; only bytes beyond it need decoding.
        std::size_t plain = position;
        while (plain < run.size() && static_cast<unsigned char>(run[plain]) < 0x80) {
            ++plain;
        }
        builder.append(run.substr(position, plain - position));
        position = plain;
        if (position >= run.size()) {
            break;
        }
        std::size_t start = position;
        unsigned codePoint = DecodeUtf8(run, position);
        if (codePoint == ReplacementCharacter && position - start == 1) {
            AppendUtf8(builder, ReplacementCharacter);
        } else {
            builder.append(run.substr(start, position - start));
        }
    }
}

// A piece of the text fit to quote in a message: at most 40 bytes, valid UTF-8, and control
// characters shown as \xHH so a log line stays one readable line.
std::string Quoted(std::string_view piece) {
    constexpr std::size_t Longest = 40;
    std::string valid;
    AppendValidUtf8(valid, piece.substr(0, Longest));
    std::string quoted = "'";
    for (char character : valid) {
        auto byte = static_cast<unsigned char>(character);
        if (byte < 32 || byte == 127) {
            static constexpr char Digits[] = "0123456789abcdef";
            quoted += "\\x";
            quoted.push_back(Digits[byte >> 4]);
            quoted.push_back(Digits[byte & 0xF]);
        } else {
            quoted.push_back(character);
        }
    }
    if (piece.size() > Longest) {
        quoted += "...";
    }
    return quoted + "'";
}

}  // namespace

JSONValue JSONUtility::Deserialize(std::string_view text) {
    Parser parser(text);
    return parser.ParseValue();
}

JSONValue JSONUtility::Deserialize(const char* text) {
    return text == nullptr ? JSONValue{} : Deserialize(std::string_view(text));
}

Engine::Result<JSONValue> JSONUtility::Read(std::string_view text) {
    Parser parser(text);
    JSONValue value = parser.ParseValue();
    if (parser.Failed()) {
        return Engine::Error{"JSON: " + parser.Problem()};
    }
    return value;
}

std::string JSONUtility::Serialize(const JSONValue& value) {
    Serializer serializer;
    serializer.SerializeValue(value);
    return serializer.Take();
}

// Reading.

void JSONUtility::Parser::SkipWhiteSpace() {
    while (!AtEnd() && In(WhiteSpaceSet, text_[position_])) {
        ++position_;
    }
}

std::string_view JSONUtility::Parser::NextWord() {
    std::size_t start = position_;
    while (!AtEnd() && !In(WordBreakSet, text_[position_])) {
        ++position_;
    }
    return text_.substr(start, position_ - start);
}

JSONUtility::Parser::TOKEN JSONUtility::Parser::NextToken() {
    SkipWhiteSpace();
    tokenStart_ = position_;
    lastWord_ = {};
    if (AtEnd()) {
        return TOKEN::NONE;
    }
    // Opening brackets, quotes and colons are left for the part that reads them; closing brackets
    // and commas are consumed here.
    switch (text_[position_]) {
        case '{':
            return TOKEN::CURLY_OPEN;
        case '}':
            ++position_;
            return TOKEN::CURLY_CLOSE;
        case '[':
            return TOKEN::SQUARED_OPEN;
        case ']':
            ++position_;
            return TOKEN::SQUARED_CLOSE;
        case ',':
            ++position_;
            return TOKEN::COMMA;
        case '"':
            return TOKEN::STRING;
        case ':':
            return TOKEN::COLON;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return TOKEN::NUMBER;
        default:
            break;
    }
    // Never empty: the character here is none of the word breaks handled above.
    std::string_view word = NextWord();
    if (word == "false") return TOKEN::FALSE;
    if (word == "true") return TOKEN::TRUE;
    if (word == "null") return TOKEN::NULL_;
    lastWord_ = word;
    return TOKEN::NONE;
}

JSONValue JSONUtility::Parser::ParseValue() {
    TOKEN token = NextToken();
    if (token == TOKEN::NONE && lastWord_.empty()) {
        Note(ProblemKind::EmptyDocument, position_);
        failed_ = true;
        return {};
    }
    JSONValue value = ParseByToken(token);
    if (tooDeep_) {
        failed_ = true;
        return {};
    }
    // Only the word null stands for none; any other document that reads as none was broken.
    failed_ = value.IsNull() && token != TOKEN::NULL_;
    return value;
}

void JSONUtility::Parser::Note(ProblemKind kind, std::size_t at, std::string detail, std::size_t openedAt) {
    if (tooDeep_) {
        return;  // Every open part now fails for the one cause already noted.
    }
    last_ = {kind, at, openedAt, std::move(detail)};
    if (first_.kind == ProblemKind::Nothing) {
        first_ = last_;
    }
}

std::string JSONUtility::Parser::TokenText(TOKEN token) const {
    switch (token) {
        case TOKEN::NONE:
            // A NONE token is either the end of the text or a word that is none of the known ones.
            return lastWord_.empty() ? "the end of the text" : Quoted(lastWord_);
        case TOKEN::STRING:
            return "a string";
        case TOKEN::NUMBER:
            return "a number";
        case TOKEN::TRUE:
            return "true";
        case TOKEN::FALSE:
            return "false";
        case TOKEN::NULL_:
            return "null";
        default:
            return Quoted(text_.substr(tokenStart_, 1));
    }
}

std::string JSONUtility::Parser::Where(std::size_t at) const {
    // Lines and columns count from 1; a column counts bytes, as the offset does.
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t index = 0; index < at && index < text_.size(); ++index) {
        if (text_[index] == '\n') {
            ++line;
            lineStart = index + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1) + " (offset " +
           std::to_string(at) + ")";
}

std::string JSONUtility::Parser::Describe(const ProblemNote& note) const {
    std::string what;
    switch (note.kind) {
        case ProblemKind::Nothing:
            return {};
        case ProblemKind::EmptyDocument:
            what = "no value: the text is empty or only whitespace";
            break;
        case ProblemKind::UnknownWord:
            what = "unknown word " + note.detail;
            break;
        case ProblemKind::Unexpected:
            what = "unexpected " + note.detail + " where a value belongs";
            break;
        case ProblemKind::EndInsteadOfValue:
            what = "the text ends where a value belongs";
            break;
        case ProblemKind::UnterminatedObject:
            what = "the object opened at " + Where(note.openedAt) + " is not closed";
            break;
        case ProblemKind::UnterminatedList:
            what = "the list opened at " + Where(note.openedAt) + " is not closed";
            break;
        case ProblemKind::NameNotString:
            what = "expected a name in double quotes, found " + note.detail;
            break;
        case ProblemKind::MissingColon:
            what = "expected ':' after the name " + note.detail;
            break;
        case ProblemKind::TooDeep:
            what = "objects and lists nested deeper than " + std::to_string(MaximumDepth) + " levels";
            break;
    }
    return what + " at " + Where(note.at);
}

std::string JSONUtility::Parser::Problem() const {
    if (!failed_) {
        return {};
    }
    std::string problem = Describe(last_);
    // The outermost failure can be a consequence of an earlier one: in {"a":} the '}' is taken as a
    // missing value, so the object is then unclosed. The earlier problem is where to look first.
    if (first_.at != last_.at || first_.kind != last_.kind) {
        problem += "; the first problem: " + Describe(first_);
    }
    return problem;
}

JSONValue JSONUtility::Parser::ParseByToken(TOKEN token) {
    switch (token) {
        case TOKEN::STRING:
            return JSONValue(ParseString());
        case TOKEN::NUMBER:
            return ParseNumber();
        case TOKEN::CURLY_OPEN:
            return ParseObject();
        case TOKEN::SQUARED_OPEN:
            return ParseArray();
        case TOKEN::TRUE:
            return JSONValue(true);
        case TOKEN::FALSE:
            return JSONValue(false);
        case TOKEN::NULL_:
            return {};
        case TOKEN::COLON:
            // A stray colon reads as none like any other misplaced token, but it is consumed: left in
            // place, a list would read it again forever ("[:" would never end).
            Note(ProblemKind::Unexpected, tokenStart_, TokenText(token));
            ++position_;
            return {};
        case TOKEN::NONE:
            if (lastWord_.empty()) {
                Note(ProblemKind::EndInsteadOfValue, tokenStart_);
            } else {
                Note(ProblemKind::UnknownWord, tokenStart_, TokenText(TOKEN::NONE));
            }
            return {};
        default:
            Note(ProblemKind::Unexpected, tokenStart_, TokenText(token));
            return {};
    }
}

JSONValue JSONUtility::Parser::ParseObject() {
    const std::size_t openedAt = position_;
    ++position_;  // {
    DepthScope scope(depth_);
    if (depth_ > MaximumDepth) {
        if (!tooDeep_) Note(ProblemKind::TooDeep, openedAt);
        tooDeep_ = true;
        return {};
    }
    JSONValue::Map map;
    while (true) {
        TOKEN token = NextToken();
        switch (token) {
            case TOKEN::NONE:
                if (lastWord_.empty()) {
                    Note(ProblemKind::UnterminatedObject, position_, {}, openedAt);
                } else {
                    // A bare word where a name belongs: {a:1}.
                    Note(ProblemKind::NameNotString, tokenStart_, TokenText(token));
                }
                return {};
            case TOKEN::COMMA:
                continue;
            case TOKEN::CURLY_CLOSE:
                return JSONValue(std::move(map));
            default:
                break;
        }
        // The name must be a string; anything else (a number, a word, a bracket) is no name.
        if (token != TOKEN::STRING) {
            Note(ProblemKind::NameNotString, tokenStart_, TokenText(token));
            return {};
        }
        std::string name = ParseString();
        if (NextToken() != TOKEN::COLON) {
            Note(ProblemKind::MissingColon, tokenStart_, Quoted(name));
            return {};
        }
        ++position_;  // :
        JSONValue value = ParseByToken(NextToken());
        if (tooDeep_) {
            return {};
        }
        map.Set(std::move(name), std::move(value));
    }
}

JSONValue JSONUtility::Parser::ParseArray() {
    const std::size_t openedAt = position_;
    ++position_;  // [
    DepthScope scope(depth_);
    if (depth_ > MaximumDepth) {
        if (!tooDeep_) Note(ProblemKind::TooDeep, openedAt);
        tooDeep_ = true;
        return {};
    }
    JSONValue::List list;
    while (true) {
        TOKEN token = NextToken();
        switch (token) {
            case TOKEN::NONE:
                if (lastWord_.empty()) {
                    Note(ProblemKind::UnterminatedList, position_, {}, openedAt);
                } else {
                    Note(ProblemKind::UnknownWord, tokenStart_, TokenText(TOKEN::NONE));
                }
                return {};
            case TOKEN::SQUARED_CLOSE:
                return JSONValue(std::move(list));
            case TOKEN::COMMA:
                continue;
            default:
                break;
        }
        JSONValue value = ParseByToken(token);
        if (tooDeep_) {
            return {};
        }
        list.push_back(std::move(value));
    }
}

std::string JSONUtility::Parser::ParseString() {
    ++position_;  // Opening quote.
    std::string builder;
    while (!AtEnd()) {
        // Copy the run of plain characters up to the next quote or backslash in one piece.
        std::size_t stop = position_;
        while (stop < text_.size() && !In(StringEscapeSet, text_[stop])) {
            ++stop;
        }
        if (stop == text_.size()) {
            AppendValidUtf8(builder, text_.substr(position_));
            position_ = text_.size();
            break;  // The end of the input ends the string.
        }
        AppendValidUtf8(builder, text_.substr(position_, stop - position_));
        position_ = stop + 1;
        if (text_[stop] == '"') {
            break;
        }
        if (AtEnd()) {
            break;
        }
        char escaped = text_[position_++];
        switch (escaped) {
            case '"':
            case '\\':
            case '/':
                builder.push_back(escaped);
                break;
            case 'b':
                builder.push_back('\b');
                break;
            case 'f':
                builder.push_back('\f');
                break;
            case 'n':
                builder.push_back('\n');
                break;
            case 'r':
                builder.push_back('\r');
                break;
            case 't':
                builder.push_back('\t');
                break;
            case 'u':
                ParseUnicodeEscape(builder);
                break;
            default:
                // Any other escaped character is dropped, all of it: the continuation bytes of a
                // character beyond ASCII go too, so no broken UTF-8 is left behind.
                if (static_cast<unsigned char>(escaped) >= 0xC0) {
                    while (!AtEnd() && (static_cast<unsigned char>(text_[position_]) & 0xC0) == 0x80) {
                        ++position_;
                    }
                }
                break;
        }
    }
    return builder;
}

bool JSONUtility::Parser::ReadHexUnit(std::size_t at, unsigned& unit) const {
    if (at + 4 > text_.size()) {
        return false;
    }
    unit = 0;
    for (std::size_t offset = 0; offset < 4; ++offset) {
        int digit = HexDigitValue(text_[at + offset]);
        if (digit < 0) {
            return false;
        }
        unit = (unit << 4) | static_cast<unsigned>(digit);
    }
    return true;
}

void JSONUtility::Parser::ParseUnicodeEscape(std::string& builder) {
    unsigned unit = 0;
    if (!ReadHexUnit(position_, unit)) {
        return;  // "\u" without four hexadecimal digits: dropped like an unknown escape.
    }
    position_ += 4;
    if (IsHighSurrogate(unit)) {
        unsigned low = 0;
        if (position_ + 1 < text_.size() && text_[position_] == '\\' && text_[position_ + 1] == 'u' &&
            ReadHexUnit(position_ + 2, low) && IsLowSurrogate(low)) {
            position_ += 6;
            AppendUtf8(builder, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            return;
        }
        // A half of a pair cannot be written as UTF-8; what follows is read on its own.
        AppendUtf8(builder, ReplacementCharacter);
        return;
    }
    AppendUtf8(builder, IsLowSurrogate(unit) ? ReplacementCharacter : unit);
}

JSONValue JSONUtility::Parser::ParseNumber() {
    std::string_view word = NextWord();
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // The whole word must be the number: "12abc", "1e5" (no '.') and values out of range give 0.
    if (word.find('.') == std::string_view::npos) {
        int64_t number = 0;
        auto [end, error] = std::from_chars(first, last, number);
        return JSONValue(error == std::errc() && end == last ? number : int64_t{0});
    }
    double number = 0;
    auto [end, error] = std::from_chars(first, last, number, std::chars_format::general);
    return JSONValue(error == std::errc() && end == last ? number : 0.0);
}

// Writing.

void JSONUtility::Serializer::SerializeValue(const JSONValue& value) {
    switch (value.kind()) {
        case JSONValue::Kind::None:
            builder_ += "null";
            break;
        case JSONValue::Kind::String:
            SerializeString(value.AsString());
            break;
        case JSONValue::Kind::Int: {
            std::array<char, 24> buffer{};
            auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value.AsInt());
            (void)error;  // 24 characters hold every 64-bit integer.
            builder_.append(buffer.data(), end);
            break;
        }
        case JSONValue::Kind::Double:
            SerializeDouble(value.AsDouble());
            break;
        case JSONValue::Kind::Bool:
            builder_ += value.AsBool() ? "true" : "false";
            break;
        case JSONValue::Kind::List: {
            builder_.push_back('[');
            bool first = true;
            for (const JSONValue& element : value.AsList()) {
                if (!first) {
                    builder_.push_back(',');
                }
                first = false;
                SerializeValue(element);
            }
            builder_.push_back(']');
            break;
        }
        case JSONValue::Kind::Map: {
            builder_.push_back('{');
            bool first = true;
            for (const auto& [name, element] : value.AsMap()) {
                if (!first) {
                    builder_.push_back(',');
                }
                first = false;
                SerializeString(name);
                builder_.push_back(':');
                SerializeValue(element);
            }
            builder_.push_back('}');
            break;
        }
    }
}

void JSONUtility::Serializer::SerializeDouble(double number) {
    // JSON has no infinity or not-a-number; "null" keeps the document readable everywhere.
    if (!std::isfinite(number)) {
        builder_ += "null";
        return;
    }
    std::array<char, 40> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    (void)error;  // 40 characters hold the shortest form of every double.
    std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    if (text.find('.') != std::string_view::npos) {
        builder_ += text;
        return;
    }
    // The reader takes a number without '.' for an integer, so 12.0 written as "12" would come back
    // as an integer and 1e-81 as "1e-81" would come back as 0. A ".0" before the exponent keeps the
    // double a double: "12.0", "1.0e-81".
    std::size_t exponent = text.find('e');
    if (exponent == std::string_view::npos) {
        builder_ += text;
        builder_ += ".0";
    } else {
        builder_ += text.substr(0, exponent);
        builder_ += ".0";
        builder_ += text.substr(exponent);
    }
}

void JSONUtility::Serializer::AppendUnitEscape(unsigned unit) {
    static constexpr char Digits[] = "0123456789abcdef";
    builder_ += "\\u";
    builder_.push_back(Digits[(unit >> 12) & 0xF]);
    builder_.push_back(Digits[(unit >> 8) & 0xF]);
    builder_.push_back(Digits[(unit >> 4) & 0xF]);
    builder_.push_back(Digits[unit & 0xF]);
}

void JSONUtility::Serializer::SerializeString(std::string_view text) {
    builder_.push_back('"');
    std::size_t position = 0;
    while (position < text.size()) {
        unsigned codePoint = DecodeUtf8(text, position);
        switch (codePoint) {
            case '"':
                builder_ += "\\\"";
                break;
            case '\\':
                builder_ += "\\\\";
                break;
            case '\b':
                builder_ += "\\b";
                break;
            case '\f':
                builder_ += "\\f";
                break;
            case '\n':
                builder_ += "\\n";
                break;
            case '\r':
                builder_ += "\\r";
                break;
            case '\t':
                builder_ += "\\t";
                break;
            default:
                if (codePoint >= 32 && codePoint <= 126) {
                    builder_.push_back(static_cast<char>(codePoint));
                } else if (codePoint < 0x10000) {
                    AppendUnitEscape(codePoint);
                } else {
                    // Beyond the first 65536 characters: the two UTF-16 code units of the pair.
                    unsigned offset = codePoint - 0x10000;
                    AppendUnitEscape(0xD800 + (offset >> 10));
                    AppendUnitEscape(0xDC00 + (offset & 0x3FF));
                }
                break;
        }
    }
    builder_.push_back('"');
}

}  // namespace Kestrov::Kit
