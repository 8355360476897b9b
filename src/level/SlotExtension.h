#pragma once
// One cell of a level extension (a wall cell, an anti-gravity cell): its coordinate and parameters.
// Element "slot" with attribute "coord" and "param" children.

#include <pugixml.hpp>
#include <string_view>
#include <vector>

#include "kit/int2.h"
#include "level/LevelParameter.h"
#include "level/LevelXmlReader.h"

namespace Kestrov::Level {

struct SlotExtension {
    Kit::int2 coord;
    std::vector<LevelParameter> parameters;

    SlotExtension() = default;
    explicit SlotExtension(Kit::int2 cell) : coord(cell) {}

    LevelParameter& operator[](std::string_view name) { return LevelParameter::FindOrAdd(parameters, name); }
    bool HasParameter(std::string_view name) const {
        return LevelParameter::Find(parameters, name) != nullptr;
    }
    const LevelParameter* FindParameter(std::string_view name) const {
        return LevelParameter::Find(parameters, name);
    }

    SlotExtension Clone() const { return *this; }

    static SlotExtension Deserialize(pugi::xml_node element, LevelXmlReader& reader);
    // Appends a child element of that name ("slot" in documents) to `parent` and writes into it.
    pugi::xml_node Serialize(pugi::xml_node parent, const char* elementName) const;
    // Writes into an existing element: "coord", then the "param" children.
    void Serialize(pugi::xml_node element) const;

    bool operator==(const SlotExtension&) const = default;
};

}  // namespace Kestrov::Level
