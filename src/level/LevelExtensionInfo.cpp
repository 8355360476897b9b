/*
 * Keeps one extension's cell entries and finds them by coordinate through a lookup from a cell to
 * its index in slotParameters. Searches by cell first call EnsureLookup, which rebuilds the map
 * when it is marked stale or the list's size has changed, so code that empties or refills the list
 * marks it stale. Reading and writing share ReadChildren and WriteChildren, whether the children
 * sit in the extension's own element or in an "info" child.
 */
#include "level/LevelExtensionInfo.h"

namespace Kestrov::Level {

void LevelExtensionInfo::EnsureLookup() const {
    // Entries appended straight to slotParameters since the last build also trigger a rebuild.
    if (lookupBuilt_ && builtCount_ == slotParameters.size()) return;
    lookup_.clear();
    builtCount_ = slotParameters.size();
    // The first entry of a cell wins, as a search in list order would find it.
    for (size_t i = 0; i < slotParameters.size(); ++i) lookup_.emplace(slotParameters[i].coord, i);
    lookupBuilt_ = true;
}

void LevelExtensionInfo::Refresh() {
    lookupBuilt_ = false;
    EnsureLookup();
}

const SlotExtension* LevelExtensionInfo::GetSlot(Kit::int2 coord) const {
    EnsureLookup();
    auto found = lookup_.find(coord);
    // The coordinate is compared again because an entry edited in place keeps its old key: after
    // (1,1) becomes (2,2), asking for (1,1) still finds that index and must not return it.
    if (found != lookup_.end() && slotParameters[found->second].coord == coord)
        return &slotParameters[found->second];
    // An entry whose coordinate was changed in place since the lookup was built: search the list
    // (the first entry of the cell wins, as in the lookup).
    for (const auto& slot : slotParameters)
        if (slot.coord == coord) return &slot;
    return nullptr;
}

SlotExtension* LevelExtensionInfo::GetSlot(Kit::int2 coord) {
    // The const overload does the search; casting const away is valid because this object is not
    // const here.
    return const_cast<SlotExtension*>(static_cast<const LevelExtensionInfo*>(this)->GetSlot(coord));
}

SlotExtension* LevelExtensionInfo::At(Kit::int2 coord, CreateIfNeeded create) {
    if (SlotExtension* found = GetSlot(coord)) return found;
    if (create == CreateIfNeeded::No) return nullptr;
    // Growing the vector can move its entries, so pointers from earlier GetSlot or At calls must
    // not be used after this.
    slotParameters.emplace_back(coord);
    EnsureLookup();
    return &slotParameters.back();
}

bool LevelExtensionInfo::ContainsSlot(const std::function<bool(const SlotExtension&)>& match) const {
    return FindSlot(match) != nullptr;
}

const SlotExtension* LevelExtensionInfo::FindSlot(
    const std::function<bool(const SlotExtension&)>& match) const {
    for (const auto& slot : slotParameters)
        if (match(slot)) return &slot;
    return nullptr;
}

void LevelExtensionInfo::ClearSlots() {
    slotParameters.clear();
    // The size check alone would miss a refill: with 3 entries cleared and 3 others appended,
    // builtCount_ would still match.
    lookupBuilt_ = false;
}

LevelExtensionInfo LevelExtensionInfo::Clone() const {
    LevelExtensionInfo copy(type);
    copy.levelParameters = levelParameters;
    copy.slotParameters = slotParameters;
    return copy;
}

void LevelExtensionInfo::ReadChildren(pugi::xml_node element, LevelXmlReader& reader) {
    for (pugi::xml_node slot : element.children("slot")) {
        if (reader.ShouldStop()) return;
        slotParameters.push_back(SlotExtension::Deserialize(slot, reader));
    }
    if (reader.ShouldStop()) return;
    levelParameters = LevelParameter::DeserializeList(element, "level", reader);
    lookupBuilt_ = false;
}

void LevelExtensionInfo::WriteChildren(pugi::xml_node element) const {
    for (const auto& slot : slotParameters) slot.Serialize(element, "slot");
    LevelParameter::SerializeList(levelParameters, element, "level");
}

std::optional<LevelExtensionInfo> LevelExtensionInfo::CteateAndDeserialize(pugi::xml_node element,
                                                                           LevelXmlReader& reader) {
    pugi::xml_attribute typeAttribute = element.attribute("type");
    // An empty "type" still counts as present and gives a record; a missing one gives none and
    // reports nothing.
    if (!typeAttribute) return std::nullopt;
    LevelExtensionInfo info(typeAttribute.value());
    info.ReadChildren(element, reader);
    return info;
}

pugi::xml_node LevelExtensionInfo::Serialize(pugi::xml_node parent, const char* elementName) const {
    pugi::xml_node element = parent.append_child(elementName);
    element.append_attribute("type") = type.c_str();
    WriteChildren(element);
    return element;
}

void LevelExtensionInfo::SerializeInfo(pugi::xml_node element) const {
    WriteChildren(element.append_child("info"));
}

void LevelExtensionInfo::DeserializeInfo(pugi::xml_node element, LevelXmlReader& reader) {
    slotParameters.clear();
    levelParameters.clear();
    if (pugi::xml_node info = element.child("info")) ReadChildren(info, reader);
    // Set here too because ReadChildren can return early or not run at all, and the new list may
    // have the old size.
    lookupBuilt_ = false;
}

}  // namespace Kestrov::Level
