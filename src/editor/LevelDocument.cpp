/*
 * Reads a level file into a design and turns the design back into XML text, keeping facts about
 * the root element beside it. Open records the order of the root's attributes, the unknown ones
 * and whether a "bigObjects" list was there; Text reshapes the serialized design by them. The same
 * Text also answers whether the document is modified and gives SaveAs its bytes, so what is
 * compared is what gets written. Open therefore has to fill those records before it calls Text.
 */
#include "editor/LevelDocument.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <pugixml.hpp>

#include "engine/Resources.h"
#include "level/LevelLimits.h"

namespace Kestrov::Editor {

namespace {
// The root attributes the game writes, in its order; the last three may be left out, and their
// absence means the value given here.
constexpr const char* kRootAttributes[] = {"type",  "bonus",    "number", "deep",   "deepHeight",
                                           "color", "r_colors", "size",   "star1",  "star2",
                                           "star3", "moves",    "path",   "physic", "mask"};
struct Optional {
    const char* name;
    const char* absentValue;
};
constexpr Optional kOptionalRoot[] = {{"physic", ""}, {"mask", ""}, {"r_colors", "1"}};

bool IsKnownRoot(std::string_view name) {
    for (const char* known : kRootAttributes)
        if (name == known) return true;
    return false;
}
}  // namespace

Engine::Result<LevelDocument> LevelDocument::Open(const std::filesystem::path& file) {
    auto text = Engine::Resources::ReadFileChecked(file, Level::LevelLimits::maxFileBytes);
    if (!text) return Engine::Error{file.string() + ": " + text.error()};
    auto design = Level::LevelDesign::Parse(text.value());
    if (!design) return Engine::Error{file.string() + ": " + design.error()};
    LevelDocument document;
    document.file = file;
    document.design = std::move(design).value();
    document.savedText = std::move(text).value();
    // A second parse of the same text, for the raw attribute names and their order. If it fails,
    // rootOrder_ stays empty and Text keeps the serializer's own order.
    pugi::xml_document parsed;
    if (parsed.load_buffer(document.savedText.data(), document.savedText.size())) {
        document.bigObjectsRead_ = static_cast<bool>(parsed.document_element().child("bigObjects"));
        for (pugi::xml_attribute attribute : parsed.document_element().attributes()) {
            document.rootOrder_.emplace_back(attribute.name());
            // Only unknown attributes keep their value here; known ones are written from the
            // design, so that edits to them reach the file.
            if (!IsKnownRoot(attribute.name()))
                document.unknownRoot_.emplace_back(attribute.name(), attribute.value());
        }
    }
    // Has to come last: Text reads the root's records filled above.
    document.readBackExactly_ = document.Text() == document.savedText;
    return document;
}

// rootOrder_ stays empty, so Text leaves the root's attributes as serialized, and savedText stays
// empty, so Modified holds until the first save.
LevelDocument LevelDocument::New(int width, int height) {
    LevelDocument document;
    Level::LevelDesign& design = document.design;
    design.type = "MatchThreeSwapRule";
    design.number = 1;
    design.fieldSize = Kit::int2{width, height};
    design.movesCount = 20;
    design.colorCount = 4;
    // Rows run from the top down, y counting upwards: with height 9 the first row is y = 8, the
    // one that gets generators.
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            Level::SlotSettings slot(Kit::int2{x, y});
            slot.content.emplace_back("SimpleChip", Level::SlotContent::Type::Chip);
            if (y == height - 1) slot.content.emplace_back("Generator", Level::SlotContent::Type::Modifier);
            design.slots.push_back(std::move(slot));
        }
    return document;
}

std::string LevelDocument::Text() const {
    pugi::xml_document document;
    pugi::xml_node root = design.Serialize(document, "level");
    if (!rootOrder_.empty()) {
        std::vector<std::pair<std::string, std::string>> attributes;
        for (pugi::xml_attribute attribute : root.attributes()) {
            const std::string name = attribute.name();
            const bool wasRead = std::find(rootOrder_.begin(), rootOrder_.end(), name) != rootOrder_.end();
            bool keep = true;
            // An optional attribute is dropped only if the file lacked it and it still has its
            // absent value: "r_colors" of "1" goes, "0" stays.
            for (const Optional& optional : kOptionalRoot)
                if (name == optional.name && !wasRead &&
                    std::string_view(attribute.value()) == optional.absentValue)
                    keep = false;
            if (keep) attributes.emplace_back(name, attribute.value());
        }
        for (const auto& unknown : unknownRoot_) attributes.push_back(unknown);
        // The order read first, then whatever the document did not have.
        std::vector<std::pair<std::string, std::string>> ordered;
        // A cleared name marks an attribute as placed. With "color", "type" read and "type",
        // "color", "mask" to write, the result is "color", "type", "mask".
        for (const std::string& name : rootOrder_)
            for (auto& attribute : attributes)
                if (attribute.first == name && !attribute.first.empty()) {
                    ordered.push_back(attribute);
                    attribute.first.clear();
                    break;
                }
        for (const auto& attribute : attributes)
            if (!attribute.first.empty()) ordered.push_back(attribute);
        while (root.first_attribute()) root.remove_attribute(root.first_attribute());
        for (const auto& [name, value] : ordered) root.append_attribute(name.c_str()) = value.c_str();
    }
    // The list of multi-cell contents is optional: left out while the document had none.
    if (!bigObjectsRead_ && design.bigObjects->empty()) root.remove_child("bigObjects");
    struct Writer : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } writer;
    // The game's own form: tabs, no declaration (so the document can be preloaded).
    document.save(writer, "\t", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(writer.text);
}

Engine::Result<void> LevelDocument::Save() {
    if (file.empty()) return Engine::Error{"the document has no file yet"};
    return SaveAs(file);
}

Engine::Result<void> LevelDocument::SaveAs(const std::filesystem::path& target) {
    const std::string text = Text();
    // "a.xml" is written as "a.xml.saving" in the same directory, so the rename need not cross
    // file systems.
    std::filesystem::path temporary = target;
    temporary += ".saving";
    {
        // Binary mode keeps the bytes equal to savedText. The enclosing block closes the stream
        // before the rename, which Windows may refuse for an open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return Engine::Error{"cannot write " + temporary.string()};
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Pushes buffered bytes out now, so a failed write shows in the check below and not in the
        // destructor, where it would go unnoticed.
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return Engine::Error{"cannot write " + temporary.string() + " (disk full?)"};
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return Engine::Error{"cannot replace " + target.string() + ": " + ec.message()};
    }
    // Reached only after the rename succeeded; a failed save leaves the path and savedText alone,
    // so Modified still compares with the old file.
    file = target;
    savedText = text;
    readBackExactly_ = true;
    return {};
}

}  // namespace Kestrov::Editor
