/*
 * Reads colours and integers of extra chips from level entries, and carries them to and from XML
 * attributes. Reading supplies a substitute for a missing value, so chips need no checks of their
 * own.
 */
#include "contents/ExtraChipHelper.h"

#include <string>

#include "contents/BombBlast.h"
#include "level/ItemColorUtils.h"

namespace Kestrov::Contents {

Level::ItemColor ExtraChipHelper::ReadColor(const Level::SlotContent& info) {
    const Level::LevelParameter* parameter = info.FindParameter("color");
    // Unknown and other non-physical colours count as not given, so repeated calls for such an
    // entry can return different colours.
    if (parameter && Level::ItemColorUtils::IsPhysicalColor(parameter->ItemColor))
        return parameter->ItemColor;
    return SessionColor();
}

Level::ItemColor ExtraChipHelper::SessionColor() { return BombBlast::RandomSessionColor(); }

void ExtraChipHelper::SerializeColor(pugi::xml_node element, Level::ItemColor color) {
    element.append_attribute("color") = static_cast<int>(color);
}

void ExtraChipHelper::DeserializeColor(pugi::xml_node element, Level::SlotContent& entry) {
    // A missing attribute becomes Unknown. Numbers outside the enum do too, so no undefined colour
    // is stored, and ReadColor can later draw one.
    const int number = element.attribute("color").as_int(static_cast<int>(Level::ItemColor::Unknown));
    entry["color"].ItemColor = Level::ItemColorUtils::IsDefined(number)
                                   ? static_cast<Level::ItemColor>(number)
                                   : Level::ItemColor::Unknown;
}

int ExtraChipHelper::ReadInt(const Level::SlotContent& info, std::string_view name, int fallback) {
    const Level::LevelParameter* parameter = info.FindParameter(std::string(name));
    return parameter ? parameter->Int() : fallback;
}

void ExtraChipHelper::DeserializeInt(pugi::xml_node element, std::string_view name,
                                       Level::SlotContent& entry) {
    const std::string key(name);
    // A missing attribute tests false and leaves the entry's parameter untouched.
    if (pugi::xml_attribute value = element.attribute(key.c_str())) entry[key].SetInt(value.as_int());
}

}  // namespace Kestrov::Contents
