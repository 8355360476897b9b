/*
 * Converts one content to and from its XML element. Deserialize always returns a content, and a
 * field that could not be read keeps its default, so callers must ask the reader whether it
 * succeeded.
 */
#include "level/SlotContent.h"

namespace Kestrov::Level {

SlotContent SlotContent::Deserialize(pugi::xml_node element, LevelXmlReader& reader) {
    SlotContent content;
    if (auto name = reader.Required(element, "name")) content.name = std::string(*name);
    if (auto typeText = reader.Required(element, "type"))
        if (auto number = reader.Int(element, "type", *typeText)) content.type = static_cast<Type>(*number);
    // A collecting reader goes on, so one pass also reports problems in the parameters.
    if (reader.ShouldStop()) return content;
    content.parameters = LevelParameter::DeserializeList(element, "p", reader);
    return content;
}

pugi::xml_node SlotContent::Serialize(pugi::xml_node parent, const char* elementName) const {
    pugi::xml_node element = parent.append_child(elementName);
    element.append_attribute("name") = name.c_str();
    element.append_attribute("type") = static_cast<int>(type);
    LevelParameter::SerializeList(parameters, element, "p");
    return element;
}

}  // namespace Kestrov::Level
