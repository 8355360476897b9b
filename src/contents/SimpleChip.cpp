#include "contents/SimpleChip.h"

#include <iterator>

#include "engine/World.h"
#include "field/IContentAnimator.h"
#include "level/ItemColorUtils.h"
#include "session/SessionInfo.h"

namespace Kestrov::Contents {

Engine::Routine SimpleChip::Destroying() {
    if (Session::SessionInfo* session = Session::SessionInfo::current()) session->AddScorePoint(1);
    PlaySound("Destroying");
    PlayClip("Destroying");
    while (Field::IContentAnimator* clips = animator()) {
        if (!clips->IsPlaying("Destroying")) break;
        co_await Engine::WaitFrame();
    }
}

void SimpleChip::OnSetupByContentInfo(Field::Slot* slot, const Level::SlotContent& info) {
    const Level::LevelParameter* parameter = info.FindParameter("color");
    chipColor = parameter ? parameter->ItemColor : Level::ItemColor::Unknown;
    // A designer's wildcard (matches every colour) and colourless chip stay as placed. A cell entry
    // without a colour (none given, "decided at play", or a number that is no colour) takes a colour
    // of the session instead, as a chip added in play.
    OnSetup(slot);
}

void SimpleChip::OnSetup(Field::Slot* /*slot*/) {
    const bool placedAsIs = chipColor == Level::ItemColor::Universal || chipColor == Level::ItemColor::Uncolored;
    if (!placedAsIs && !Level::ItemColorUtils::IsPhysicalColor(chipColor)) {
        // One of the session's colours, drawn as from a list of them in mask order (without making one).
        if (const Session::SessionInfo* session = Session::SessionInfo::current(); session && !session->colorMask.empty()) {
            auto drawn = session->colorMask.begin();
            std::advance(drawn, Engine::World::Current().random().Range(0, static_cast<int>(session->colorMask.size())));
            chipColor = drawn->second;
        }
    }
    Repaint(this, chipColor);
}

void SimpleChip::Serialize(pugi::xml_node element) const {
    element.append_attribute("color") = static_cast<int>(chipColor);
}

void SimpleChip::Deserialize(pugi::xml_node element, Level::SlotContent& entry) {
    const int number = element.attribute("color").as_int(static_cast<int>(Level::ItemColor::Unknown));
    entry["color"].ItemColor = Level::ItemColorUtils::IsDefined(number)
                                   ? static_cast<Level::ItemColor>(number)
                                   : Level::ItemColor::Unknown;
}

}  // namespace Kestrov::Contents
