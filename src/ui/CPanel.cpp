#include "ui/CPanel.h"

#include <algorithm>

#include "engine/AnimationPlayer.h"
#include "engine/World.h"

namespace Kestrov::UI {

namespace {
struct PanelAnimationCount {
    int count = 0;
};
}  // namespace

int CPanel::uiAnimation() { return Engine::World::Current().State<PanelAnimationCount>().count; }

void CPanel::SetPlaying(bool playing) {
    if (playing == isPlaying_) return;
    isPlaying_ = playing;
    Engine::World::Current().State<PanelAnimationCount>().count += playing ? 1 : -1;
}

Engine::AnimationPlayer* CPanel::player() const { return GetComponent<Engine::AnimationPlayer>(); }

void CPanel::OnEnable() { freez = false; }

// A panel deactivated or destroyed in the middle of a clip stops its routine with it; it must not
// stay counted as animating, or every later page switch would be dropped.
void CPanel::OnDisable() { SetPlaying(false); }
void CPanel::OnDestroy() { SetPlaying(false); }

void CPanel::SetVisible(bool visible, bool immediate) {
    Engine::GameObject* object = gameObject();
    if (!object || object->activeSelf() == visible) return;
    currentClip.clear();
    if (visible) {
        object->SetActive(true);
        if (show.empty()) return;
        currentClip = show;
    } else {
        if (hide.empty()) {
            object->SetActive(false);
            return;
        }
        currentClip = hide;
    }
    if (immediate) {
        if (Engine::AnimationPlayer* p = player()) p->Complete(currentClip);
        object->SetActive(visible);
        return;
    }
    StartClip(currentClip);
}

void CPanel::Play(const std::string& clip) {
    currentClip = clip;
    StartClip(clip);
}

void CPanel::PlayClip(const std::string& clip) {
    if (isPlaying_) return;
    Play(clip);
}

void CPanel::StartClip(const std::string& clip) {
    // A new clip replaces one still running (a hide asked for during a show).
    if (routine_) StopRoutine(routine_);
    SetPlaying(false);
    routine_ = StartRoutine(ClipRoutine(clip));
}

Engine::Routine CPanel::ClipRoutine(std::string clip) {
    SetPlaying(true);
    Engine::AnimationPlayer* p = player();
    const float length = p ? p->Length(clip) : 0;
    float time = 0;
    if (p) p->Sample(clip, 0);
    const Engine::Clock& clock = Engine::World::Current().clock();
    while (time < length) {
        co_await Engine::WaitFrame();
        time = std::min(length, time + std::min(clock.unscaledDeltaTime(), clock.maximumDeltaTime()));
        if ((p = player())) p->Sample(clip, time);
    }
    SetPlaying(false);
    if (clip == hide && currentClip == hide) gameObject()->SetActive(false);
}

}  // namespace Kestrov::UI
