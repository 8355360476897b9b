/*
 * Reads and writes one goal element, leaving its "param" children to LevelParameter's list
 * helpers.
 */
#include "level/LevelGoalInfo.h"

namespace Kestrov::Level {

LevelGoalInfo LevelGoalInfo::Deserialize(pugi::xml_node element, LevelXmlReader& reader) {
    LevelGoalInfo goal;
    // pugixml gives "" for a missing attribute, so a goal without a type reads as an empty name
    // and reports no problem.
    goal.type = element.attribute("type").value();
    goal.parameters = LevelParameter::DeserializeList(element, "param", reader);
    return goal;
}

pugi::xml_node LevelGoalInfo::Serialize(pugi::xml_node parent, const char* elementName) const {
    pugi::xml_node element = parent.append_child(elementName);
    element.append_attribute("type") = type.c_str();
    LevelParameter::SerializeList(parameters, element, "param");
    return element;
}

}  // namespace Kestrov::Level
