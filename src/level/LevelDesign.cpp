#include "level/LevelDesign.h"

#include "engine/World.h"

namespace Kestrov::Level {

namespace {
struct SelectedDesign {
    std::shared_ptr<LevelDesign> design;
};

// "1" is true; anything else ("true" included) is false.
bool ReadFlag(std::string_view text) { return text == "1"; }
}  // namespace

std::shared_ptr<LevelDesign>& LevelDesign::selected() {
    return Engine::World::Current().State<SelectedDesign>().design;
}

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
    if (pugi::xml_attribute attribute = root.attribute("r_colors"))
        design.randomizeColors = ReadFlag(attribute.value());
    if (auto text = reader.Required(root, "size"))
        if (auto size = reader.Int2(root, "size", *text)) design.fieldSize = *size;
    design.firstStarScore = reader.RequiredInt(root, "star1", design.firstStarScore);
    design.secondStarScore = reader.RequiredInt(root, "star2", design.secondStarScore);
    design.thirdStarScore = reader.RequiredInt(root, "star3", design.thirdStarScore);
    design.movesCount = reader.RequiredInt(root, "moves", design.movesCount);
    if (auto text = reader.Required(root, "path")) design.path = std::string(*text);
    design.chipPhysic = root.attribute("physic").value();
    if (pugi::xml_attribute attribute = root.attribute("mask"); attribute && *attribute.value()) {
        std::string_view text = attribute.value();
        size_t start = 0;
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
        if (auto info = LevelExtensionInfo::CteateAndDeserialize(extension, reader))
            design.extensions.push_back(std::move(*info));
    }
    for (pugi::xml_node slot : slots.children("slot")) {
        if (reader.ShouldStop()) return design;
        design.slots.push_back(SlotSettings::Deserialize(slot, reader));
    }
    if (pugi::xml_node bigObjects = root.child("bigObjects")) {
        for (pugi::xml_node big : bigObjects.children("bigObject")) {
            if (reader.ShouldStop()) return design;
            design.bigObjects->push_back(BigObjectSettings::Deserialize(big, reader));
        }
    }
    return design;
}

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
    const size_t close = text.find('>', kOpening.size());
    return close == kOpening.size() ? std::string_view::npos : close;
}
}  // namespace

bool LevelDesign::OpensWithRootTag(std::string_view text) {
    return OpeningTagEnd(text) != std::string_view::npos;
}

Engine::Result<LevelDesign> LevelDesign::Preload(std::string_view text) {
    // The opening tag of the root, at the very start of the text: "<level", at least one more
    // character, then the first ">".
    const size_t close = OpeningTagEnd(text);
    if (close == std::string_view::npos) {
        if (auto* world = Engine::World::CurrentOrNull())
            world->log().Message("This level can't be preloaded!");
        return Parse(text);
    }
    // Closing the tag on itself makes it a whole (empty) document; a tag that is already closed
    // (a level with no children) is taken as it is.
    std::string tag(text.substr(0, close));
    if (tag.back() != '/') tag += '/';
    tag += '>';
    pugi::xml_document document;
    if (!document.load_buffer(tag.data(), tag.size(), pugi::parse_default, pugi::encoding_utf8)) {
        if (auto* world = Engine::World::CurrentOrNull())
            world->log().Message("This level can't be preloaded!");
        return Parse(text);
    }
    pugi::xml_node root = document.document_element();
    LevelXmlReader reader;
    LevelDesign design;
    design.number = reader.RequiredInt(root, "number", design.number);
    design.firstStarScore = reader.RequiredInt(root, "star1", design.firstStarScore);
    design.secondStarScore = reader.RequiredInt(root, "star2", design.secondStarScore);
    design.thirdStarScore = reader.RequiredInt(root, "star3", design.thirdStarScore);
    if (!reader.ok()) return Engine::Error{"line 1: " + reader.problems().front().message};
    design.raw = std::string(text);
    return design;
}

Engine::Result<LevelDesign> LevelDesign::Load() const {
    if (!raw) return *this;
    return Parse(*raw);
}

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
    for (size_t i = 0; i < mask->size(); ++i) {
        if (i > 0) maskText += ',';
        maskText += std::to_string(static_cast<int>((*mask)[i]));
    }
    root.append_attribute("mask") = maskText.c_str();

    LevelParameter::SerializeList(*parameters, root.append_child("parameters"), "param");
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
    struct Writer : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } writer;
    // No declaration, so the written document can be preloaded.
    document.save(writer, "\t", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(writer.text);
}

LevelDesign LevelDesign::Clone() const {
    // The default copy already gives own copies of slots, extensions and goals (value lists) and
    // shares parameters, bigObjects and mask (shared lists).
    LevelDesign copy = *this;
    for (auto& extension : copy.extensions) extension.Refresh();
    return copy;
}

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
