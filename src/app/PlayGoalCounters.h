#pragma once
// The goals' counters for `kestrov play`: the counter prototypes (a picture of what is collected,
// the number left beside it, a tick shown once the item is done) that the goal prototypes emit, and
// the goal panels of the field page and the level popup placed where the interface data asks for
// them (objects tagged "TargetPanel" and "TargetPanelPreview").
//
// Pictures (content/sprites): a chip of the counter's colour for colour collection ("Chip" +
// colour), the many-coloured chip for plain chips, the field's own picture of any other collected
// content ("DirtPile" for dirt, which the field draws as a patch), "Star" for the stars goal, "Timer"
// for the timer goal, "GummyBear" for the gummy-bear goal, a tinted circle for the rest.

#include <string>

namespace Kestrov::Engine {
class GameObject;
}
namespace Kestrov::Kit {
class Content;
}
namespace Kestrov::Session {
class ILevelGoal;
}

namespace Kestrov::App {

class PlayGoalCounters {
public:
    static constexpr const char* panelTag = "TargetPanel";
    static constexpr const char* previewTag = "TargetPanelPreview";
    static constexpr const char* checkImage = "Check";

    // Gives every registered goal prototype without a counter of its own a counter prototype
    // ("<goal>Counter") with its picture. Call after the goals and the field's contents are registered.
    static void RegisterCounters(Kit::Content& registry);
    // The picture a goal's counter shows (before any colour is set).
    static std::string PictureOf(const Session::ILevelGoal& goal);
    // Puts the play panel and the preview on the interface's tagged objects; returns how many.
    static int AttachPanels(Engine::GameObject* interface);
};

}  // namespace Kestrov::App
