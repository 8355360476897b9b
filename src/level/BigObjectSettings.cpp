/*
 * Reads and writes one big object as XML; Serialize uses the same attribute and child names that
 * Deserialize requires.
 */
#include "level/BigObjectSettings.h"

namespace Kestrov::Level {

BigObjectSettings BigObjectSettings::Deserialize(pugi::xml_node element, LevelXmlReader& reader) {
    BigObjectSettings big;
    big.position = reader.RequiredInt2(element, "position");
    // Once the reader wants to stop, content is left at its default and the caller gets a partial
    // result.
    if (reader.ShouldStop()) return big;
    if (pugi::xml_node content = reader.RequiredChild(element, "c"))
        big.content = SlotContent::Deserialize(content, reader);
    return big;
}

pugi::xml_node BigObjectSettings::Serialize(pugi::xml_node parent, const char* elementName) const {
    pugi::xml_node element = parent.append_child(elementName);
    element.append_attribute("position") = position.ToString().c_str();
    content.Serialize(element, "c");
    return element;
}

}  // namespace Kestrov::Level
