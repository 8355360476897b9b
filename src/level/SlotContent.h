#pragma once
// One content to create in a cell: a prototype name, its kind and its parameters. Element "c" with
// attributes "name" and "type" (the kind's number) and one "p" child per parameter.

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "level/LevelParameter.h"
#include "level/LevelXmlReader.h"

namespace Kestrov::Level {

struct SlotContent {
    // The numbers are written into level documents.
    enum class Type : int { Chip = 0, Block = 1, Modifier = 2, Unknown = 3 };

    std::string name;  // Prototype name.
    Type type = Type::Unknown;
    std::vector<LevelParameter> parameters;

    SlotContent() = default;
    SlotContent(std::string contentName, Type contentType)
        : name(std::move(contentName)), type(contentType) {}

    // Finds the parameter, or creates and appends an empty one.
    LevelParameter& operator[](std::string_view parameterName) {
        return LevelParameter::FindOrAdd(parameters, parameterName);
    }
    bool HasParameter(std::string_view parameterName) const {
        return LevelParameter::Find(parameters, parameterName) != nullptr;
    }
    const LevelParameter* FindParameter(std::string_view parameterName) const {
        return LevelParameter::Find(parameters, parameterName);
    }

    SlotContent Clone() const { return *this; }

    static SlotContent Deserialize(pugi::xml_node element, LevelXmlReader& reader);
    pugi::xml_node Serialize(pugi::xml_node parent, const char* elementName = "c") const;

    bool operator==(const SlotContent&) const = default;
};

}  // namespace Kestrov::Level
