#pragma once
// A panel of the interface: shown and hidden by pages, optionally with a show and a hide clip played
// on the object's animation player. Clips run on real (unscaled) time, so a page that stops the game
// clock still animates. While any panel plays a clip, `uiAnimation()` is above 0 and page switches
// are dropped.

#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace Kestrov::Engine {
class AnimationPlayer;
}

namespace Kestrov::UI {

class CPanel : public Engine::Component {
    KESTROV_COMPONENT(CPanel)
public:
    // While true, page switches do not hide this panel; cleared each time the panel is enabled.
    bool freez = false;
    std::string show;  // Clip played when shown; empty = none.
    std::string hide;  // Clip played when hidden; empty = none.
    std::string currentClip;

    bool isPlaying() const { return isPlaying_; }
    // The number of panels of the current world playing a show or hide clip.
    static int uiAnimation();

    void SetVisible(bool visible, bool immediate);
    // Plays a clip on the panel (on real time).
    void Play(const std::string& clip);
    // As Play, but nothing while the panel is already playing.
    void PlayClip(const std::string& clip);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetPlaying(bool playing);
    Engine::AnimationPlayer* player() const;
    Engine::Routine ClipRoutine(std::string clip);
    void StartClip(const std::string& clip);

    bool isPlaying_ = false;
    Engine::RoutineHandle routine_;
};

}  // namespace Kestrov::UI
