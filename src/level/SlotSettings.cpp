/*
 * Looks up and replaces the contents of one cell and converts the cell to and from XML. Lookups
 * scan in stored order, so the first match wins when a name or kind occurs twice.
 */
#include "level/SlotSettings.h"

#include <algorithm>

namespace Kestrov::Level {

const SlotContent* SlotSettings::FirstOfType(SlotContent::Type type) const {
    for (const auto& item : content)
        if (item.type == type) return &item;
    return nullptr;
}

void SlotSettings::ReplaceType(SlotContent::Type type, std::optional<SlotContent> replacement) {
    // Erasing comes first so the new content is not removed with the old ones. It goes to the end:
    // replacing the chip in {chip, block} gives {block, chip}.
    std::erase_if(content, [type](const SlotContent& item) { return item.type == type; });
    if (replacement) {
        replacement->type = type;
        content.push_back(std::move(*replacement));
    }
}

const SlotContent* SlotSettings::GetSlotContent(std::string_view name) const {
    for (const auto& item : content)
        if (item.name == name) return &item;
    return nullptr;
}

// The pointer leads into the vector, so adding or erasing contents can invalidate it.
SlotContent* SlotSettings::GetSlotContent(std::string_view name) {
    for (auto& item : content)
        if (item.name == name) return &item;
    return nullptr;
}

SlotSettings SlotSettings::Deserialize(pugi::xml_node element, LevelXmlReader& reader) {
    SlotSettings slot;
    slot.position = reader.RequiredInt2(element, "position");
    for (pugi::xml_node child : element.children("c")) {
        // Tested before each child, so a bad position already skips the contents when the reader
        // stops.
        if (reader.ShouldStop()) break;
        slot.content.push_back(SlotContent::Deserialize(child, reader));
    }
    return slot;
}

pugi::xml_node SlotSettings::Serialize(pugi::xml_node parent, const char* elementName) const {
    pugi::xml_node element = parent.append_child(elementName);
    element.append_attribute("position") = position.ToString().c_str();
    for (const auto& item : content) item.Serialize(element, "c");
    return element;
}

}  // namespace Kestrov::Level
