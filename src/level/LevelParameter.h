#pragma once
// One named, loosely typed value of a level document: a number, a colour, a cell and a text. The
// same record serves the level's parameters, a content's parameters, a goal's, and an extension's
// level and cell parameters ("param", "p" and "level" elements).

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "kit/int2.h"
#include "level/ItemColor.h"
#include "level/LevelXmlReader.h"

namespace Kestrov::Level {

struct LevelParameter {
    std::string name;
    float Float = 0;                                                           // Attribute "value".
    Kestrov::Level::ItemColor ItemColor = Kestrov::Level::ItemColor::Unknown;  // Attribute "color".
    Kit::int2 Coordinate;  // Attribute "coord", (0, 0) when absent.
    std::string Text;      // The element's text.

    LevelParameter() = default;
    explicit LevelParameter(std::string parameterName) : name(std::move(parameterName)) {}
    // A parameter carrying a number, or a text (the built-in prototype values are written this way).
    static LevelParameter WithValue(std::string parameterName, float value) {
        LevelParameter parameter(std::move(parameterName));
        parameter.Float = value;
        return parameter;
    }
    static LevelParameter WithText(std::string parameterName, std::string text) {
        LevelParameter parameter(std::move(parameterName));
        parameter.Text = std::move(text);
        return parameter;
    }

    // `Float` rounded to the nearest integer, ties to even (2.5 gives 2, 3.5 gives 4).
    int Int() const;
    void SetInt(int value) { Float = static_cast<float>(value); }
    // True exactly when `Float` is 1.
    bool Bool() const { return Float == 1.0f; }
    void SetBool(bool value) { Float = value ? 1.0f : 0.0f; }

    LevelParameter Clone() const { return *this; }

    static LevelParameter Deserialize(pugi::xml_node element, LevelXmlReader& reader);
    // Appends a child element of that name to `parent` and writes into it.
    pugi::xml_node Serialize(pugi::xml_node parent, const char* elementName) const;
    // Writes into an existing element: "name" when not empty, always "value", "coord" when not
    // (0, 0), always "color", the text when not empty.
    void Serialize(pugi::xml_node element) const;

    bool operator==(const LevelParameter&) const = default;

    // List helpers: every parameter list finds by name, and creates and appends on demand.
    static const LevelParameter* Find(const std::vector<LevelParameter>& list, std::string_view name);
    static LevelParameter& FindOrAdd(std::vector<LevelParameter>& list, std::string_view name);
    // Reads every child of `parent` named `childName`.
    static std::vector<LevelParameter> DeserializeList(pugi::xml_node parent, const char* childName,
                                                       LevelXmlReader& reader);
    static void SerializeList(const std::vector<LevelParameter>& list, pugi::xml_node parent,
                              const char* childName);
};

}  // namespace Kestrov::Level
