/*
 * Turns level documents into designs and back, in two stages. Preload takes four numbers from the
 * root's opening tag and keeps the whole text in raw; Load later parses that text in full. Full
 * parsing passes one LevelXmlReader through all the parts, and the design counts only if that
 * reader reports no problem. Serialize mirrors the names and nesting that Deserialize expects.
 * Copies of a design share mask, parameters and bigObjects until Unshared separates them.
 */
#include "level/LevelDesign.h"

#include <array>

#include "engine/World.h"
#include "level/LevelLimits.h"

namespace Kestrov::Level {

namespace {
struct SelectedDesign {
    std::shared_ptr<LevelDesign> design;
};

// "1" is true; anything else ("true" included) is false.
bool ReadFlag(std::string_view text) { return text == "1"; }
}  // namespace

// Returns a reference into the current world's state, so callers select a design by assigning to
// it.
std::shared_ptr<LevelDesign>& LevelDesign::selected() {
    return Engine::World::Current().State<SelectedDesign>().design;
}

// Problems go to the reader, not into the result. Early returns hand back a partly filled design,
// so a caller has to check reader.ok() before using it. The order matters: attributes first, then
// the size limits, then the lists, so an oversized document is refused before its cells are built.
LevelDesign LevelDesign::Deserialize(pugi::xml_node root, LevelXmlReader& reader) {
    LevelDesign design;
    if (std::string_view(root.name()) != "level") {
        reader.Report(root, "the root element is " + LevelXmlReader::Describe(root) + ", not <level>");
        return design;
    }
    if (auto text = reader.Required(root, "type")) design.type = std::string(*text);
    if (auto text = reader.Required(root, "bonus")) design.bonus = std::string(*text);
    design.number = reader.RequiredInt(root, "number", design.number);
    if (auto text = reader.Required(root, "deep")) design.deep = ReadFlag(*text);
    design.deepHeight = reader.RequiredInt(root, "deepHeight", design.deepHeight);
    design.colorCount = reader.RequiredInt(root, "color", design.colorCount);
    // Optional, unlike the attributes around it: a document without it keeps the member's default
    // and nothing is reported.
    if (pugi::xml_attribute attribute = root.attribute("r_colors"))
        design.randomizeColors = ReadFlag(attribute.value());
    if (auto text = reader.Required(root, "size"))
        if (auto size = reader.Int2(root, "size", *text)) design.fieldSize = *size;
    design.firstStarScore = reader.RequiredInt(root, "star1", design.firstStarScore);
    design.secondStarScore = reader.RequiredInt(root, "star2", design.secondStarScore);
    design.thirdStarScore = reader.RequiredInt(root, "star3", design.thirdStarScore);
    design.movesCount = reader.RequiredInt(root, "moves", design.movesCount);
    if (auto text = reader.Required(root, "path")) design.path = std::string(*text);
    // pugixml gives an empty string for a missing attribute, so this one needs no check.
    design.chipPhysic = root.attribute("physic").value();
    // Serialize writes mask="" for an empty list, so an empty value has to mean no entries rather
    // than one unreadable piece.
    if (pugi::xml_attribute attribute = root.attribute("mask"); attribute && *attribute.value()) {
        std::string_view text = attribute.value();
        size_t start = 0;
        // The test is <= so that a trailing comma is noticed. In "0,2," the last comma moves start
        // to 4, the text's size, and the empty piece still goes to reader.Int instead of being
        // dropped.
        while (start <= text.size()) {
            size_t comma = text.find(',', start);
            std::string_view piece =
                text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
            if (auto number = reader.Int(root, "mask", piece))
                design.mask->push_back(static_cast<ItemColor>(*number));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
    }
    if (reader.ShouldStop()) return design;
    // The field's sides, then the counts of cells and contents, within the limits every reader keeps.
    bool within = true;
    // Reports and carries on, so a bad width does not hide a bad height. The flag then ends the
    // parse below, whatever the reader's ShouldStop answers.
    auto side = [&](const char* what, int value) {
        if (value >= 1 && value <= LevelLimits::maxSide) return;
        reader.Report(root, std::string("<level> ") + what + " " + std::to_string(value) +
                                " is outside 1 to " + std::to_string(LevelLimits::maxSide) + " cells");
        within = false;
    };
    side("width", design.fieldSize.x);
    side("height", design.fieldSize.y);
    // Checked for deep levels alone, so a level that is not deep may carry any number here.
    if (design.deep) side("deepHeight", design.deepHeight);
    // A missing <slots> passes this block; RequiredChild below deals with it.
    if (pugi::xml_node slots = root.child("slots")) {
        int cells = 0;
        for (pugi::xml_node slot : slots.children("slot")) {
            // With a limit of N, cell N + 1 is reported and ends the count, so an overlong list is
            // not walked to its end.
            if (++cells > LevelLimits::maxCells) {
                reader.Report(slot,
                              "more than " + std::to_string(LevelLimits::maxCells) + " cells in <slots>");
                within = false;
                break;
            }
            int contents = 0;
            for (pugi::xml_node content = slot.child("c"); content; content = content.next_sibling("c"))
                ++contents;
            if (contents > LevelLimits::maxContentsPerCell) {
                reader.Report(slot, "a <slot> with " + std::to_string(contents) +
                                        " contents, more than the limit of " +
                                        std::to_string(LevelLimits::maxContentsPerCell));
                // No break here, so later cells are still examined and each overfull one gets its
                // own report.
                within = false;
            }
        }
    }
    if (!within) return design;

    // All four elements are requested before the next check, which gives the reader the chance to
    // record more than one missing element.
    pugi::xml_node parameters = reader.RequiredChild(root, "parameters");
    pugi::xml_node goals = reader.RequiredChild(root, "goals");
    pugi::xml_node extensions = reader.RequiredChild(root, "extensions");
    pugi::xml_node slots = reader.RequiredChild(root, "slots");
    if (reader.ShouldStop()) return design;

    *design.parameters = LevelParameter::DeserializeList(parameters, "param", reader);
    for (pugi::xml_node goal : goals.children("goal")) {
        if (reader.ShouldStop()) return design;
        design.goals.push_back(LevelGoalInfo::Deserialize(goal, reader));
    }
    for (pugi::xml_node extension : extensions.children("exten")) {
        if (reader.ShouldStop()) return design;
        // An extension that yields nothing is left out of the list, and the loop goes on with the
        // next.
        if (auto info = LevelExtensionInfo::CteateAndDeserialize(extension, reader))
            design.extensions.push_back(std::move(*info));
    }
    for (pugi::xml_node slot : slots.children("slot")) {
        if (reader.ShouldStop()) return design;
        design.slots.push_back(SlotSettings::Deserialize(slot, reader));
    }
    // Optional, unlike the four elements above: without it the list stays empty.
    if (pugi::xml_node bigObjects = root.child("bigObjects")) {
        for (pugi::xml_node big : bigObjects.children("bigObject")) {
            if (reader.ShouldStop()) return design;
            design.bigObjects->push_back(BigObjectSettings::Deserialize(big, reader));
        }
    }
    return design;
}

// Uses a reader of its own and passes on just the first problem. No text is at hand here, so the
// error carries no line number, unlike the one from Parse.
Engine::Result<LevelDesign> LevelDesign::Deserialize(pugi::xml_node element) {
    LevelXmlReader reader;
    LevelDesign design = Deserialize(element, reader);
    if (!reader.ok()) return reader.FirstError();
    return design;
}

Engine::Result<LevelDesign> LevelDesign::Parse(std::string_view text) {
    pugi::xml_document document;
    if (auto parsed = LevelXmlReader::ParseDocument(document, text); !parsed)
        return Engine::Error{parsed.error()};
    LevelXmlReader reader;
    LevelDesign design = Deserialize(document.document_element(), reader);
    // The problem's offset is turned into a line number against the same text that was parsed;
    // another copy with different line breaks would give a wrong line.
    if (!reader.ok())
        return Engine::Error{"line " +
                             std::to_string(LevelXmlReader::LineAt(text, reader.problems().front().offset)) +
                             ": " + reader.problems().front().message};
    return design;
}

namespace {
constexpr std::string_view kOpening = "<level";

// The position of the ">" that closes the root's opening tag at the very start of the text, or npos.
size_t OpeningTagEnd(std::string_view text) {
    if (!text.starts_with(kOpening)) return std::string_view::npos;
    // This ">" may sit inside a quoted value. The scan then finds no closing quote and refuses,
    // and the whole document is parsed instead.
    const size_t close = text.find('>', kOpening.size());
    // For "<level>" the search gives 6, the length of the opening itself, which leaves no room for
    // attributes and counts as no tag. For <level a="1"> it gives 12.
    return close == kOpening.size() ? std::string_view::npos : close;
}
}  // namespace

// Tests just the start of the text and a later ">". A tag such as <levels a="1"> passes here too,
// and ScanOpeningTag is what refuses it.
bool LevelDesign::OpensWithRootTag(std::string_view text) {
    return OpeningTagEnd(text) != std::string_view::npos;
}

namespace {
// The four values a preload reads, in this order.
constexpr std::array<std::string_view, 4> kPreloaded = {"number", "star1", "star2", "star3"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The preloaded attributes of the root's opening tag, read without building a document. `inside`
// is the tag between "<level" and its ">": blanks and name="value" (or 'value') pairs, possibly
// ending in "/". Nothing when it is anything else the XML reader would refuse (or another element
// whose name starts with "level"), or when a value holds an entity reference, which only the
// reader decodes; the caller then parses the whole document. Thousands of documents are preloaded
// at every start, and this is several times faster than letting the reader build a document.
std::optional<std::array<std::optional<std::string_view>, 4>> ScanOpeningTag(std::string_view inside) {
    // These are views into the scanned text, so they hold only as long as that text is neither
    // changed nor moved.
    std::array<std::optional<std::string_view>, 4> values;
    const size_t n = inside.size();
    if (n == 0 || !IsBlank(inside[0])) return std::nullopt;
    size_t i = 0;
    // Each round takes one attribute. For the tag content ' number="7"' the name runs from 1 to 7,
    // the quote is at 8, the value starts at 9 and ends at 10, and i moves on to 11, the end.
    while (true) {
        while (i < n && IsBlank(inside[i])) ++i;
        if (i == n) break;
        if (inside[i] == '/') {
            // A slash is accepted only as the last character, as in a self-closing tag.
            if (i + 1 == n) break;
            return std::nullopt;
        }
        const size_t nameStart = i;
        while (i < n && !IsBlank(inside[i]) && inside[i] != '=' && inside[i] != '/') {
            if (inside[i] == '"' || inside[i] == '\'' || inside[i] == '<' || inside[i] == '&')
                return std::nullopt;
            ++i;
        }
        const std::string_view name = inside.substr(nameStart, i - nameStart);
        // Catches a tag where "=" comes with no name before it, such as ' ="5"'.
        if (name.empty()) return std::nullopt;
        while (i < n && IsBlank(inside[i])) ++i;
        if (i == n || inside[i] != '=') return std::nullopt;
        ++i;
        while (i < n && IsBlank(inside[i])) ++i;
        if (i == n || (inside[i] != '"' && inside[i] != '\'')) return std::nullopt;
        // The value runs to the next quote of the same kind, so a double-quoted value may contain
        // single quotes.
        const char quote = inside[i++];
        const size_t valueEnd = inside.find(quote, i);
        if (valueEnd == std::string_view::npos) return std::nullopt;
        const std::string_view value = inside.substr(i, valueEnd - i);
        if (value.find_first_of("<&") != std::string_view::npos) return std::nullopt;
        i = valueEnd + 1;
        // Attributes need a blank between them: a="1"b="2" is refused here.
        if (i < n && !IsBlank(inside[i]) && inside[i] != '/') return std::nullopt;
        // Attributes outside the four have their form checked above, but their values are dropped.
        for (size_t k = 0; k < kPreloaded.size(); ++k) {
            if (name != kPreloaded[k]) continue;
            // A repeated attribute: the first counts, as with the XML reader.
            if (!values[k]) values[k] = value;
        }
    }
    // An attribute that was not found stays empty; that is not a failed scan, and PreloadKeeping
    // reports it as an error.
    return values;
}
}  // namespace

// When owned is set, it is the very string that text views. It is therefore moved from last, after
// the fallback parse and the reading of the values, both of which still need the characters.
Engine::Result<LevelDesign> LevelDesign::PreloadKeeping(std::string_view text, std::string* owned) {
    // The opening tag of the root, at the very start of the text: "<level", at least one more
    // character, then the first ">".
    const size_t close = OpeningTagEnd(text);
    auto values = close == std::string_view::npos
                      ? std::nullopt
                      : ScanOpeningTag(text.substr(kOpening.size(), close - kOpening.size()));
    if (!values) {
        // Preloading also works without a current world; the message is then skipped.
        if (auto* world = Engine::World::CurrentOrNull())
            world->log().Message("This level can't be preloaded!");
        // The result is already complete and has no raw text, so a later Load just copies it.
        return Parse(text);
    }
    LevelDesign design;
    // Must keep the order of kPreloaded, because the index k ties name, value and target together.
    int* targets[] = {&design.number, &design.firstStarScore, &design.secondStarScore,
                      &design.thirdStarScore};
    for (size_t k = 0; k < kPreloaded.size(); ++k) {
        const std::string name(kPreloaded[k]);
        if (!(*values)[k]) return Engine::Error{"line 1: <level> has no \"" + name + "\" attribute"};
        auto number = LevelXmlReader::ParseInteger(*(*values)[k]);
        if (!number)
            return Engine::Error{"line 1: \"" + name + "\" of <level>: \"" + std::string(*(*values)[k]) +
                                 "\" is not an integer"};
        *targets[k] = *number;
    }
    // Keep the caller's text when it hands it over: at start-up every document is kept, and copying
    // them all costs more than reading their tags.
    design.raw = owned ? std::move(*owned) : std::string(text);
    return design;
}

// The caller keeps its text, so the design stores a copy.
Engine::Result<LevelDesign> LevelDesign::Preload(std::string_view text) {
    return PreloadKeeping(text, nullptr);
}

// The string is emptied into the design only when the quick path succeeds; after an error or a
// full parse it is left as it was.
Engine::Result<LevelDesign> LevelDesign::Preload(std::string&& text) {
    const std::string_view view = text;
    return PreloadKeeping(view, &text);
}

// Leaves this design unchanged. A preloaded one is parsed afresh from raw, so a number given to it
// since, as by renumbering, is not carried over; the caller has to set it again.
Engine::Result<LevelDesign> LevelDesign::Load() const {
    if (!raw) return *this;
    return Parse(*raw);
}

// raw is not written. A design that is merely preloaded gives its number and star scores and the
// defaults for the rest, so load it before writing it.
pugi::xml_node LevelDesign::Serialize(pugi::xml_node parent, const char* elementName) const {
    pugi::xml_node root = parent.append_child(elementName);
    root.append_attribute("type") = type.c_str();
    root.append_attribute("bonus") = bonus.c_str();
    root.append_attribute("number") = number;
    root.append_attribute("deep") = deep ? "1" : "0";
    root.append_attribute("deepHeight") = deepHeight;
    root.append_attribute("color") = colorCount;
    root.append_attribute("r_colors") = randomizeColors ? "1" : "0";
    root.append_attribute("size") = fieldSize.ToString().c_str();
    root.append_attribute("star1") = firstStarScore;
    root.append_attribute("star2") = secondStarScore;
    root.append_attribute("star3") = thirdStarScore;
    root.append_attribute("moves") = movesCount;
    root.append_attribute("path") = path.c_str();
    root.append_attribute("physic") = chipPhysic.c_str();
    std::string maskText;
    // Colours are written as numbers: Red and Blue become "0,2", the form that Deserialize splits
    // at the commas.
    for (size_t i = 0; i < mask->size(); ++i) {
        if (i > 0) maskText += ',';
        maskText += std::to_string(static_cast<int>((*mask)[i]));
    }
    root.append_attribute("mask") = maskText.c_str();

    LevelParameter::SerializeList(*parameters, root.append_child("parameters"), "param");
    // Appended even when there are no goals, because Deserialize requires the element itself; the
    // same goes for parameters, extensions and slots.
    pugi::xml_node goalsElement = root.append_child("goals");
    for (const auto& goal : goals) goal.Serialize(goalsElement, "goal");
    pugi::xml_node extensionsElement = root.append_child("extensions");
    for (const auto& extension : extensions) extension.Serialize(extensionsElement, "exten");
    pugi::xml_node slotsElement = root.append_child("slots");
    for (const auto& slot : slots) slot.Serialize(slotsElement, "slot");
    pugi::xml_node bigObjectsElement = root.append_child("bigObjects");
    for (const auto& big : *bigObjects) big.Serialize(bigObjectsElement, "bigObject");
    return root;
}

std::string LevelDesign::ToXml() const {
    pugi::xml_document document;
    Serialize(document, "level");
    // pugixml hands its output over in pieces, so write appends to the text instead of replacing
    // it.
    struct Writer : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } writer;
    // No declaration, so the written document can be preloaded.
    document.save(writer, "\t", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    // A member of a local object is not moved automatically on return, so the explicit move saves
    // copying the whole document.
    return std::move(writer.text);
}

LevelDesign LevelDesign::Clone() const {
    // The default copy already gives own copies of slots, extensions and goals (value lists) and
    // shares parameters, bigObjects and mask (shared lists).
    LevelDesign copy = *this;
    for (auto& extension : copy.extensions) extension.Refresh();
    return copy;
}

// Gives the copy its own versions of the three lists that Clone shares, so edits to them do not
// reach the original. Another shared list added to the design would need its own line here.
LevelDesign LevelDesign::Unshared() const {
    LevelDesign copy = Clone();
    copy.mask = std::make_shared<std::vector<ItemColor>>(*mask);
    copy.parameters = std::make_shared<std::vector<LevelParameter>>(*parameters);
    copy.bigObjects = std::make_shared<std::vector<BigObjectSettings>>(*bigObjects);
    return copy;
}

// The shared lists are compared by content, not by pointer. raw takes part as well, so a preloaded
// design is not equal to its loaded form.
bool LevelDesign::operator==(const LevelDesign& other) const {
    return type == other.type && bonus == other.bonus && chipPhysic == other.chipPhysic &&
           randomizeColors == other.randomizeColors && *mask == *other.mask && number == other.number &&
           deep == other.deep && deepHeight == other.deepHeight && colorCount == other.colorCount &&
           firstStarScore == other.firstStarScore && secondStarScore == other.secondStarScore &&
           thirdStarScore == other.thirdStarScore && *parameters == *other.parameters &&
           goals == other.goals && extensions == other.extensions && movesCount == other.movesCount &&
           slots == other.slots && *bigObjects == *other.bigObjects && fieldSize == other.fieldSize &&
           path == other.path && raw == other.raw;
}

}  // namespace Kestrov::Level
