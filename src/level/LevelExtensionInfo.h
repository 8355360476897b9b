#pragma once
// One level extension (walls, anti-gravity zones, tutorial dialogues): the extension prototype's
// name, its level-wide parameters and its per-cell entries. Element "exten" with attribute "type",
// then "slot" children (cell entries) and "level" children (level parameters). The lookup from a
// cell to its entry is built on first use and rebuilt by Refresh().

#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/int2.h"
#include "level/LevelParameter.h"
#include "level/LevelXmlReader.h"
#include "level/SlotExtension.h"

namespace Kestrov::Level {

class LevelExtensionInfo {
public:
    std::string type;  // Extension prototype name.
    std::vector<LevelParameter> levelParameters;
    std::vector<SlotExtension> slotParameters;

    LevelExtensionInfo() = default;
    explicit LevelExtensionInfo(std::string extensionType) : type(std::move(extensionType)) {}

    // The entry of a cell, or null.
    SlotExtension* GetSlot(Kit::int2 coord);
    const SlotExtension* GetSlot(Kit::int2 coord) const;
    // The entry of a cell; with CreateIfNeeded::Yes a missing one is created and appended.
    enum class CreateIfNeeded { No, Yes };
    SlotExtension* At(Kit::int2 coord, CreateIfNeeded create);
    bool ContainsSlot(const std::function<bool(const SlotExtension&)>& match) const;
    const SlotExtension* FindSlot(const std::function<bool(const SlotExtension&)>& match) const;
    void ClearSlots();
    // Rebuilds the lookup after slotParameters was changed directly.
    void Refresh();

    auto begin() { return slotParameters.begin(); }
    auto end() { return slotParameters.end(); }
    auto begin() const { return slotParameters.begin(); }
    auto end() const { return slotParameters.end(); }

    LevelParameter& operator[](std::string_view name) {
        return LevelParameter::FindOrAdd(levelParameters, name);
    }

    LevelExtensionInfo Clone() const;

    // The record of an "exten" element, or none when it has no "type" attribute.
    static std::optional<LevelExtensionInfo> CteateAndDeserialize(pugi::xml_node element,
                                                                  LevelXmlReader& reader);
    pugi::xml_node Serialize(pugi::xml_node parent, const char* elementName = "exten") const;
    // The form an extension keeps inside another element (the resume record): a child "info"
    // holding the same "slot" and "level" children.
    void SerializeInfo(pugi::xml_node element) const;
    void DeserializeInfo(pugi::xml_node element, LevelXmlReader& reader);

    bool operator==(const LevelExtensionInfo& other) const {
        return type == other.type && levelParameters == other.levelParameters &&
               slotParameters == other.slotParameters;
    }

private:
    void ReadChildren(pugi::xml_node element, LevelXmlReader& reader);
    void WriteChildren(pugi::xml_node element) const;
    void EnsureLookup() const;

    mutable std::unordered_map<Kit::int2, size_t> lookup_;
    mutable bool lookupBuilt_ = false;
    mutable size_t builtCount_ = 0;
};

}  // namespace Kestrov::Level
