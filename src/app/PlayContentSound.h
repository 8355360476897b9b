#pragma once
// The sound companion the play scene gives the field's contents: the field asks a content's
// IContentSound for a key ("Landing", "Destroying"), and this passes it to the content's ContentSound,
// which names the audio component's sound. `AttachToPrototypes` gives every chip, block and modifier
// prototype both, with the keys each kind sounds:
//   every chip:            Landing -> "Landing"
//   plain chips:           Destroying -> "Match" (a chip going in a match or blast)
//   bombs (and rockets):   Destroying -> "Bomb"
//   blocks and modifiers:  Destroying, LayerDown, Hit -> "Destroying"
//   any other sound a content names (a river's "Splash", water's "Drop"): the sound of that name
// The sounds play only while a level session runs.

#include <string>
#include <string_view>
#include <vector>

#include "field/IContentSound.h"

namespace Kestrov::Kit {
class Content;
}

namespace Kestrov::App {

class PlayContentSound : public Field::IContentSound {
    KESTROV_COMPONENT(PlayContentSound)
public:
    void Play(std::string_view key) override;

    struct Route {
        std::string key;
        std::string sound;
    };
    // The keys and sounds of a content prototype, by its kind and class (empty: silent).
    static std::vector<Route> RoutesOf(const Field::ISlotContent& content);
    // Adds the companions to every registered slot-content prototype that has none; returns how many.
    static int AttachToPrototypes();
};

}  // namespace Kestrov::App
