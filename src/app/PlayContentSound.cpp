/*
 * Links the keys that field contents sound to named sounds. AttachToPrototypes has RoutesOf turn a
 * prototype's kind, class and own sound names into pairs of key and sound, and stores them as
 * clips of a ContentSound added beside this component. Play later passes a key on to that
 * neighbour, and drops it when there is none.
 */
#include "app/PlayContentSound.h"

#include "contents/IBomb.h"
#include "field/IChip.h"
#include "field/ISlotContent.h"
#include "kit/Content.h"
#include "ui/ContentSound.h"

namespace Kestrov::App {

void PlayContentSound::Play(std::string_view key) {
    if (auto* sound = GetComponent<UI::ContentSound>()) sound->Play(std::string(key));
}

std::vector<PlayContentSound::Route> PlayContentSound::RoutesOf(const Field::ISlotContent& content) {
    using Kind = Field::ISlotContent::Kind;
    std::vector<Route> routes;
    if (content.kind() == Kind::Chip) {
        routes.push_back({"Landing", "Landing"});
        const bool bomb = dynamic_cast<const Contents::IBomb*>(&content) != nullptr;
        routes.push_back({"Destroying", bomb ? "Bomb" : "Match"});
    } else {
        for (const char* key : {"Destroying", "LayerDown", "Hit"}) routes.push_back({key, "Destroying"});
    }
    // A content's own sounds beyond these ("Splash" of a river, "Drop" of water) keep their names.
    for (const std::string& name : content.GetSoundNames()) {
        // The routes by kind take precedence: a chip that itself names "Landing" gets no second
        // entry, while "Splash" adds the pair Splash, Splash. A name listed twice is also added
        // once.
        bool routed = false;
        for (const Route& route : routes) routed = routed || route.key == name;
        if (!routed) routes.push_back({name, name});
    }
    return routes;
}

int PlayContentSound::AttachToPrototypes() {
    int attached = 0;
    for (Field::ISlotContent* content : Kit::Content::GetPrototypeList<Field::ISlotContent>()) {
        Engine::GameObject* object = content->gameObject();
        // The component doubles as the mark of a prototype already done, so a repeated call adds
        // no second set of clips and counts just the new ones.
        if (!object || object->GetComponent<PlayContentSound>()) continue;
        auto routes = RoutesOf(*content);
        if (routes.empty()) continue;
        auto* sound = object->AddComponent<UI::ContentSound>();
        sound->onlyDuringSession = true;
        for (auto& route : routes) sound->clips.push_back({route.key, route.sound});
        object->AddComponent<PlayContentSound>();
        ++attached;
    }
    return attached;
}

}  // namespace Kestrov::App
