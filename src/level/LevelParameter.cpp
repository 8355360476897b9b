/*
 * Converts one named value between its XML element and a record, and supplies the name search used
 * by parameter lists. Reading starts from a default record and overwrites the fields whose
 * attributes parse; writing leaves out an empty name, an empty text and a (0, 0) coordinate, which
 * read back as the same defaults. Lists keep their order and may be read with a name twice;
 * searches return the first.
 */
#include "level/LevelParameter.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace Kestrov::Level {

int LevelParameter::Int() const {
    // nearbyint rounds in the default mode, to nearest with ties to even.
    const double rounded = std::nearbyint(static_cast<double>(Float));
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(rounded)) return 0;
    // Values beyond the int range are clamped because that cast would be undefined too: 3e9 gives
    // 2147483647.
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(rounded);
}

LevelParameter LevelParameter::Deserialize(pugi::xml_node element, LevelXmlReader& reader) {
    LevelParameter parameter;
    for (pugi::xml_attribute attribute : element.attributes()) {
        std::string_view key = attribute.name();
        if (key == "name") {
            parameter.name = attribute.value();
        } else if (key == "value") {
            // Text that does not parse is reported by the reader and leaves the field as it was,
            // here normally the default 0.
            if (auto value = reader.Float(element, "value", attribute.value())) parameter.Float = *value;
        } else if (key == "coord") {
            if (auto value = reader.Int2(element, "coord", attribute.value())) parameter.Coordinate = *value;
        } else if (key == "color") {
            if (auto value = reader.Int(element, "color", attribute.value()))
                parameter.ItemColor = static_cast<Kestrov::Level::ItemColor>(*value);
        }
        // Other attributes are ignored, so documents of newer versions still read.
    }
    parameter.Text = element.text().get();
    return parameter;
}

pugi::xml_node LevelParameter::Serialize(pugi::xml_node parent, const char* elementName) const {
    pugi::xml_node element = parent.append_child(elementName);
    Serialize(element);
    return element;
}

void LevelParameter::Serialize(pugi::xml_node element) const {
    if (!name.empty()) element.append_attribute("name") = name.c_str();
    // The shortest text that reads back as the same float.
    char buffer[32];
    // to_chars writes no terminating zero, so the text is taken from the range up to `end`.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, Float).ptr;
    element.append_attribute("value") = std::string(buffer, end).c_str();
    if (!(Coordinate == Kit::int2{})) element.append_attribute("coord") = Coordinate.ToString().c_str();
    element.append_attribute("color") = static_cast<int>(ItemColor);
    if (!Text.empty()) element.text() = Text.c_str();
}

const LevelParameter* LevelParameter::Find(const std::vector<LevelParameter>& list, std::string_view name) {
    for (const auto& parameter : list)
        if (parameter.name == name) return &parameter;
    return nullptr;
}

LevelParameter& LevelParameter::FindOrAdd(std::vector<LevelParameter>& list, std::string_view name) {
    for (auto& parameter : list)
        if (parameter.name == name) return parameter;
    // Appending can move the list's storage, so a reference from an earlier call must not be kept
    // across one that may add a name.
    list.emplace_back(std::string(name));
    return list.back();
}

std::vector<LevelParameter> LevelParameter::DeserializeList(pugi::xml_node parent, const char* childName,
                                                            LevelXmlReader& reader) {
    std::vector<LevelParameter> list;
    for (pugi::xml_node child : parent.children(childName)) {
        list.push_back(Deserialize(child, reader));
        // Tested after the push, so the parameter being read when the reader stopped stays in the
        // list.
        if (reader.ShouldStop()) break;
    }
    return list;
}

void LevelParameter::SerializeList(const std::vector<LevelParameter>& list, pugi::xml_node parent,
                                   const char* childName) {
    for (const auto& parameter : list) parameter.Serialize(parent, childName);
}

}  // namespace Kestrov::Level
