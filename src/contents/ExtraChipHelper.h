#pragma once
// What the extra chips and modifiers share: the "color" parameter and its saved form, the
// session colour a chip added during play takes, integer parameters and their saved form.

#include <pugixml.hpp>
#include <string_view>

#include "level/ItemColor.h"
#include "level/SlotContent.h"

namespace Kestrov::Contents {

class ExtraChipHelper {
public:
    // The entry's "color" parameter when it is a physical colour, else a colour of the session.
    static Level::ItemColor ReadColor(const Level::SlotContent& info);
    // A colour drawn uniformly from the session's colours in play (platform source).
    static Level::ItemColor SessionColor();
    // Attribute "color" (the colour's number), and back into the entry's "color" parameter.
    static void SerializeColor(pugi::xml_node element, Level::ItemColor color);
    static void DeserializeColor(pugi::xml_node element, Level::SlotContent& entry);
    // The entry's integer parameter `name`, `fallback` when it has none.
    static int ReadInt(const Level::SlotContent& info, std::string_view name, int fallback);
    // An integer attribute stored back into the entry's parameter of that name (when present).
    static void DeserializeInt(pugi::xml_node element, std::string_view name, Level::SlotContent& entry);
};

}  // namespace Kestrov::Contents
