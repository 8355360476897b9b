#pragma once
// One content that covers several cells: the content and the cell of its shape's origin. Element
// "bigObject" with attribute "position" and one "c" child.

#include <pugixml.hpp>

#include "kit/int2.h"
#include "level/LevelXmlReader.h"
#include "level/SlotContent.h"

namespace Kestrov::Level {

struct BigObjectSettings {
    SlotContent content;
    Kit::int2 position;

    BigObjectSettings Clone() const { return *this; }

    static BigObjectSettings Deserialize(pugi::xml_node element, LevelXmlReader& reader);
    pugi::xml_node Serialize(pugi::xml_node parent, const char* elementName = "bigObject") const;

    bool operator==(const BigObjectSettings&) const = default;
};

}  // namespace Kestrov::Level
