#pragma once
// One existing cell of a level: its position and the contents it starts with, in document order.
// A cell without a SlotSettings does not exist (a hole in the field). Element "slot" with attribute
// "position" and one "c" child per content.

#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

#include "kit/int2.h"
#include "level/LevelXmlReader.h"
#include "level/SlotContent.h"

namespace Kestrov::Level {

struct SlotSettings {
    Kit::int2 position;
    std::vector<SlotContent> content;

    SlotSettings() = default;
    explicit SlotSettings(Kit::int2 cell) : position(cell) {}

    // The first content of kind Chip (or Block), or null.
    const SlotContent* chip() const { return FirstOfType(SlotContent::Type::Chip); }
    const SlotContent* block() const { return FirstOfType(SlotContent::Type::Block); }
    // Removes every content of that kind, then appends the new one unless it is none.
    void SetChip(std::optional<SlotContent> chip) { ReplaceType(SlotContent::Type::Chip, std::move(chip)); }
    void SetBlock(std::optional<SlotContent> block) {
        ReplaceType(SlotContent::Type::Block, std::move(block));
    }

    bool HasContent(std::string_view name) const { return GetSlotContent(name) != nullptr; }
    const SlotContent* GetSlotContent(std::string_view name) const;
    SlotContent* GetSlotContent(std::string_view name);

    SlotSettings Clone() const { return *this; }

    static SlotSettings Deserialize(pugi::xml_node element, LevelXmlReader& reader);
    pugi::xml_node Serialize(pugi::xml_node parent, const char* elementName = "slot") const;

    bool operator==(const SlotSettings&) const = default;

private:
    const SlotContent* FirstOfType(SlotContent::Type type) const;
    void ReplaceType(SlotContent::Type type, std::optional<SlotContent> replacement);
};

}  // namespace Kestrov::Level
