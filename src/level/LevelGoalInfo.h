#pragma once
// One goal of a level: the goal prototype's name and its parameters. Element "goal" with attribute
// "type" ("" when none) and "param" children.

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "level/LevelParameter.h"
#include "level/LevelXmlReader.h"

namespace Kestrov::Level {

struct LevelGoalInfo {
    std::string type;  // Goal prototype name; empty means none.
    std::vector<LevelParameter> parameters;

    LevelParameter& operator[](std::string_view name) { return LevelParameter::FindOrAdd(parameters, name); }
    const LevelParameter* FindParameter(std::string_view name) const {
        return LevelParameter::Find(parameters, name);
    }

    LevelGoalInfo Clone() const { return *this; }

    static LevelGoalInfo Deserialize(pugi::xml_node element, LevelXmlReader& reader);
    pugi::xml_node Serialize(pugi::xml_node parent, const char* elementName = "goal") const;

    bool operator==(const LevelGoalInfo&) const = default;
};

}  // namespace Kestrov::Level
