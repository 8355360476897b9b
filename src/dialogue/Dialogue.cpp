/*
 * Plays a level's scripted tutorial from its setup to its own removal. Setup parses the script,
 * builds a hidden canvas and subscribes to the level's creation, which calls Show and so starts
 * the Run routine. Run and OnKill share the cleanup: the flags and the emptied action list tell
 * OnKill what is still left to undo.
 */
#include "dialogue/Dialogue.h"

#include "dialogue/DialogueAnimation.h"
#include "engine/AnimationPlayer.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "level/Project.h"
#include "session/SessionInfo.h"
#include "ui/UIAssistant.h"

namespace Kestrov::Dialogues {

namespace {
Engine::AnimationClip FadeClip(const char* name, float from, float to) {
    Engine::AnimationClip clip;
    clip.name = name;
    clip.length = Dialogue::kFadeSeconds;
    Engine::AnimationTrack track;
    track.property = Engine::AnimationTrack::Property::Alpha;
    // An alpha key keeps its value in the vector's first component; the other two stay 0.
    track.keys = {{0, {from, 0, 0}}, {Dialogue::kFadeSeconds, {to, 0, 0}}};
    clip.tracks.push_back(track);
    return clip;
}

}  // namespace

void Dialogue::Setup(const Level::LevelExtensionInfo& extensionInfo) {
    info = extensionInfo;
    Level::LevelParameter& script = info[actionsParameter];  // Added empty when missing.
    ActionInfo::Script read = ActionInfo::ParseScript(script.Text);
    // Problems in the script are only logged, and the actions that were read still run.
    for (const auto& problem : read.problems) Engine::LogWarning("Dialogue: " + problem.message);
    actions = std::move(read.actions);

    UI::UIAssistant* ui = UI::UIAssistant::main();
    Engine::GameObject* holder = ui ? ui->gameObject() : gameObject();
    Engine::GameObject* made = Engine::GameObject::Create("DialogueCanvas", holder);
    made->AddComponent<Engine::CanvasGroup>();
    auto* player = made->AddComponent<Engine::AnimationPlayer>();
    player->AddClip(FadeClip("Show", 0, 1));
    player->AddClip(FadeClip("Hide", 1, 0));
    // Stays inactive until Run switches it on, just before "Show" plays.
    made->SetActive(false);
    canvas = made;
    animator = player;

    // This comes before the level's creation event and before Run sets each action's `dialogue`,
    // so a handler must not count on that pointer yet.
    for (const auto& action : actions) action->OnDialogueCreated();
    // The callback holds a weak reference, so an event that arrives after the dialogue is gone
    // does nothing.
    Engine::WeakRef<Dialogue> self(this);
    levelCreated_ = Level::Project::onLevelCreate().Connect([self] {
        if (Dialogue* dialogue = self.get()) dialogue->Show();
    });
}

void Dialogue::Show() {
    if (running_) return;
    running_ = true;
    StartRoutine(Run());
}

Engine::Routine Dialogue::Run() {
    if (Session::SessionInfo* session = Session::SessionInfo::current()) {
        session->settings.allowsToSave = false;
        // Remembered so that OnKill switches saving back on only if this dialogue switched it off.
        savingSwitchedOff_ = true;
    }
    if (Engine::GameObject* object = canvas.get()) object->SetActive(true);
    co_await DialogueAnimation::PlayAndWait(animator, "Show");

    for (const auto& action : actions) action->dialogue = this;
    // A separate loop, so every action already has its `dialogue` before the first handler runs.
    for (const auto& action : actions) action->OnDialogueStart();
    for (size_t i = 0; i < actions.size(); ++i) {
        ActionInfo& current = *actions[i];
        for (const auto& action : actions) action->OnActionStart(current);
        co_await current.Logic();
        for (const auto& action : actions) action->OnActionComplete(current);
    }
    for (const auto& action : actions) action->OnDialogueComplete();
    // Emptied before the fade: running_ is still true here, and a kill during "Hide" would
    // otherwise send OnDialogueComplete a second time.
    actions.clear();
    co_await DialogueAnimation::PlayAndWait(animator, "Hide");

    if (Session::SessionInfo* session = Session::SessionInfo::current()) session->settings.allowsToSave = true;
    savingSwitchedOff_ = false;
    // Cleared before Kill, so OnKill finds nothing left to complete.
    running_ = false;
    Kill();
}

void Dialogue::OnKill() {
    levelCreated_.Disconnect();
    // Only a dialogue that started gave its actions their shared pieces.
    if (running_)
        for (const auto& action : actions) action->OnDialogueComplete();
    actions.clear();
    if (savingSwitchedOff_)
        if (Session::SessionInfo* session = Session::SessionInfo::current()) session->settings.allowsToSave = true;
    savingSwitchedOff_ = false;
    running_ = false;
    // The canvas may hang under the interface instead of this object, so it has to be destroyed
    // explicitly.
    if (Engine::GameObject* object = canvas.get()) Engine::GameObject::Destroy(object);
    canvas = nullptr;
}

}  // namespace Kestrov::Dialogues
