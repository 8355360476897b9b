/*
 * Converts one extension cell to and from XML; the Serialize that takes a parent adds the element
 * and leaves the writing to the other overload.
 */
#include "level/SlotExtension.h"

namespace Kestrov::Level {

SlotExtension SlotExtension::Deserialize(pugi::xml_node element, LevelXmlReader& reader) {
    SlotExtension slot;
    slot.coord = reader.RequiredInt2(element, "coord");
    // After a problem, a stopping reader gets the slot back with its parameters still empty.
    if (reader.ShouldStop()) return slot;
    slot.parameters = LevelParameter::DeserializeList(element, "param", reader);
    return slot;
}

pugi::xml_node SlotExtension::Serialize(pugi::xml_node parent, const char* elementName) const {
    pugi::xml_node element = parent.append_child(elementName);
    Serialize(element);
    return element;
}

void SlotExtension::Serialize(pugi::xml_node element) const {
    element.append_attribute("coord") = coord.ToString().c_str();
    LevelParameter::SerializeList(parameters, element, "param");
}

}  // namespace Kestrov::Level
