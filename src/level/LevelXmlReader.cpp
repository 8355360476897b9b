/*
 * Turns document text into a checked pugixml tree and attribute strings into numbers and
 * coordinates, collecting what goes wrong as messages with a byte offset. ParseDocument tests the
 * size, parses, then runs LevelLimits, and returns the first failure with its line number. The
 * Required functions report what is missing and pass present numbers on to Int or Int2, which
 * report text that the silent parsers refuse. Callers get a fallback or an empty result and can
 * read on, so the reader's problems tell whether anything failed.
 */
#include "level/LevelXmlReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "level/LevelLimits.h"
#include "level/LineIndex.h"

namespace Kestrov::Level {

namespace {
std::string_view Trim(std::string_view text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}
}  // namespace

std::string LevelXmlReader::Excerpt(std::string_view text) {
    if (text.size() <= maxExcerpt) return std::string(text);
    // text[cut] is the first byte left out. While it is a UTF-8 continuation byte the cut moves
    // back, so a character straddling the limit is dropped whole.
    size_t cut = maxExcerpt;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // Whole characters.
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

void LevelXmlReader::Report(pugi::xml_node where, std::string message) {
    if (ShouldStop()) return;
    if (message.size() > maxMessage) message = Excerpt(message).substr(0, maxMessage) + "...";
    problems_.push_back({where ? where.offset_debug() : -1, std::move(message)});
}

int LevelXmlReader::LineAt(std::string_view text, std::ptrdiff_t offset) {
    if (offset < 0) return 1;
    const size_t end = std::min(static_cast<size_t>(offset), text.size());
    int line = 1;
    for (size_t i = 0; i < end; ++i)
        if (text[i] == '\n') ++line;
    return line;
}

Engine::Result<void> LevelXmlReader::ParseDocument(pugi::xml_document& document, std::string_view text) {
    if (text.size() > LevelLimits::maxFileBytes)
        return Engine::Error{"line 1: the document is " + std::to_string(text.size()) +
                             " bytes long, more than the limit of " +
                             std::to_string(LevelLimits::maxFileBytes)};
    // Fixing the encoding to UTF-8 turns off detection and conversion, so the offsets used for
    // line numbers count bytes of `text`.
    pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        return Engine::Error{"line " + std::to_string(LineAt(text, parsed.offset)) +
                             ": the XML does not parse (" + parsed.description() + ")"};
    LevelXmlReader reader;
    // front() needs at least one problem, so CheckDocument must report whatever makes it return
    // false. The first one reported need not be the first in the document.
    if (!LevelLimits::CheckDocument(document, reader))
        return Engine::Error{"line " + std::to_string(LineAt(text, reader.problems().front().offset)) + ": " +
                             reader.problems().front().message};
    return Engine::Ok();
}

std::string LevelXmlReader::Describe(pugi::xml_node element) {
    return std::string("<") + element.name() + ">";
}

std::optional<std::string_view> LevelXmlReader::Required(pugi::xml_node element, const char* attribute) {
    pugi::xml_attribute found = element.attribute(attribute);
    // An attribute that is present but empty passes here; ParseInteger then refuses it.
    if (!found) {
        Report(element, Describe(element) + " has no \"" + attribute + "\" attribute");
        return std::nullopt;
    }
    return std::string_view(found.value());
}

pugi::xml_node LevelXmlReader::RequiredChild(pugi::xml_node element, const char* child) {
    pugi::xml_node found = element.child(child);
    // The result may be a null node, on which pugixml lookups give empty results, so callers can
    // go on reading.
    if (!found) Report(element, Describe(element) + " has no <" + child + "> element");
    return found;
}

int LevelXmlReader::RequiredInt(pugi::xml_node element, const char* attribute, int fallback) {
    auto text = Required(element, attribute);
    if (!text) return fallback;
    return Int(element, attribute, *text).value_or(fallback);
}

Kit::int2 LevelXmlReader::RequiredInt2(pugi::xml_node element, const char* attribute) {
    auto text = Required(element, attribute);
    if (!text) return {};
    return Int2(element, attribute, *text).value_or(Kit::int2{});
}

std::optional<int> LevelXmlReader::Int(pugi::xml_node element, const char* attribute, std::string_view text) {
    auto value = ParseInteger(text);
    if (!value)
        Report(element, std::string("\"") + attribute + "\" of " + Describe(element) + ": \"" +
                            Excerpt(text) + "\" is not an integer");
    return value;
}

std::optional<float> LevelXmlReader::Float(pugi::xml_node element, const char* attribute,
                                           std::string_view text) {
    auto value = ParseFloat(text);
    if (!value)
        Report(element, std::string("\"") + attribute + "\" of " + Describe(element) + ": \"" +
                            Excerpt(text) + "\" is not a number");
    return value;
}

std::optional<Kit::int2> LevelXmlReader::Int2(pugi::xml_node element, const char* attribute,
                                              std::string_view text) {
    auto value = Kit::int2::TryParse(text);
    if (!value.ok()) {
        // For long text the parser's own error is replaced by one with an excerpt, which bounds
        // the message length.
        Report(element,
               std::string("\"") + attribute + "\" of " + Describe(element) + ": " +
                   (text.size() <= maxExcerpt ? value.error()
                                              : "\"" + Excerpt(text) + "\" is not a coordinate (int,int)"));
        return std::nullopt;
    }
    // The bound is inclusive: with a limit of 4000, (4000,0) is accepted and (4001,0) is reported.
    if (!LevelLimits::IsCoordinateInRange(value.value())) {
        Report(element, std::string("\"") + attribute + "\" of " + Describe(element) + ": " +
                            value.value().ToString() + " is beyond the limit of " +
                            std::to_string(LevelLimits::maxCoordinate) + " cells either way");
        return std::nullopt;
    }
    return value.value();
}

std::optional<int> LevelXmlReader::ParseInteger(std::string_view text) {
    text = Trim(text);
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used: "12px" stops at the p and is refused, as is 99999999999, which
    // does not fit an int.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> LevelXmlReader::ParseFloat(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    // Only plain decimal numbers: from_chars would also take "inf" and "nan".
    for (char ch : text)
        if (!(std::isdigit(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == '+' ||
              ch == 'e' || ch == 'E'))
            return std::nullopt;
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The character test alone is not enough: "1-2" passes it but parsing ends at the minus sign,
    // and "1e99" is out of range for a float. Both give no value.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace Kestrov::Level
