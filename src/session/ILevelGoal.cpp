/*
 * Shared machinery that keeps a goal's counters in step with the game. InitializeGoal ties the
 * control event to Control, which refreshes the subscribed counters and drops that tie once the
 * goal is complete. Collect changes a count at once or when a flying effect lands, and both ways
 * end in Control. The static helpers recognise contents by prototype name and translate between
 * goal class names and their spaced form.
 */
#include "session/ILevelGoal.h"

#include <cctype>

#include "field/FieldAssistant.h"
#include "field/IContentSound.h"
#include "field/IDestroyable.h"
#include "field/ISlotContent.h"
#include "session/CollectionFlight.h"
#include "session/TargetCounter.h"

namespace Kestrov::Session {

std::vector<std::string> ILevelGoal::OpenParts() {
    if (IsComplete()) return {};
    return {info.type.empty() ? std::string(TypeName()) : info.type};
}

// Counters, sound, control event and connections are left out, so a copy starts unattached and has
// to go through Initialize and InitializeGoal itself.
ILevelGoal::ILevelGoal(const ILevelGoal& other)
    : Kit::ILiveContent(other),
      counter(other.counter),
      collectionEffect(other.collectionEffect),
      info(other.info) {}

void ILevelGoal::Initialize() {
    if (auto* player = GetComponent<Field::IContentSound>()) sound = player;
}

void ILevelGoal::OnKill() {
    StopListening();
    // The control callback holds a bare `this`, so it must be cut before the goal goes away.
    controlConnection_.Disconnect();
}

void ILevelGoal::SetInfo(const Level::LevelGoalInfo& goalInfo, SessionInfo&) { info = goalInfo; }

void ILevelGoal::InitializeGoal() {
    if (controlConnection_.connected()) return;
    control = GetControlEvent();
    if (control) controlConnection_ = control->Connect([this] { Control(); });
}

void ILevelGoal::SubsribeToUpdate(TargetCounter* target) {
    if (target) counters.emplace_back(target);
}

void ILevelGoal::Control() {
    std::erase_if(counters, [](const Engine::WeakRef<TargetCounter>& c) { return !c.get() || !c->exists(); });
    // ShowValue may complete a counter; take the list first so the loop does not see it change.
    std::vector<TargetCounter*> live;
    // The erase above guarantees that each pointer taken here is non-null; the loop below
    // dereferences them unchecked.
    for (auto& c : counters) live.push_back(c.get());
    for (TargetCounter* c : live)
        if (!c->complete) ShowValue(c);
    // Only the control event is dropped; connections made through Listen stay until OnKill.
    if (IsComplete()) controlConnection_.Disconnect();
}

const std::vector<std::string>& ILevelGoal::GoalClassNames() {
    static const std::vector<std::string> names = {"CollectionGoal", "ColorCollectionGoal", "FloodGoal",
                                                   "GummyBearGoal",  "IngredientsGoal",     "StarsGoal",
                                                   "TimerGoal"};
    return names;
}

std::string ILevelGoal::GetName(std::string_view className) {
    bool known = false;
    for (const auto& name : GoalClassNames()) known = known || name == className;
    // Turning unknown names away first also keeps the size subtraction below from wrapping, since
    // every listed class name is longer than the postfix.
    if (!known) return "";
    std::string_view stem = className.substr(0, className.size() - postfix.size());
    std::string result;
    for (size_t i = 0; i < stem.size(); ++i) {
        // "ColorCollectionGoal" is cut to "ColorCollection"; the capital at index 5 gets a space
        // before it and the one at index 0 does not, giving "Color Collection".
        if (i > 0 && std::isupper(static_cast<unsigned char>(stem[i]))) result += ' ';
        result += stem[i];
    }
    return result;
}

std::string ILevelGoal::GetModeByName(std::string_view name) {
    for (const auto& className : GoalClassNames())
        if (GetName(className) == name) return className;
    return "";
}

std::string ILevelGoal::PrototypeName(const Kit::ILiveContent* content) {
    return std::string(PrototypeNameView(content));
}

std::string_view ILevelGoal::PrototypeNameView(const Kit::ILiveContent* content) {
    if (!content) return {};
    // A content without an original counts as its own source, so a prototype and the contents made
    // from it answer with the same name.
    const Kit::ILiveContent* source = content->original() ? content->original() : content;
    return source->gameObject() ? std::string_view(source->gameObject()->name()) : std::string_view();
}

bool ILevelGoal::IsOfPrototype(const Kit::ILiveContent* content, std::string_view name) {
    // An empty name matches nothing; otherwise a content without a game object, whose name view is
    // empty, would match an unset prototype field.
    return content && !name.empty() && PrototypeNameView(content) == name;
}

int ILevelGoal::DestroyReward(Field::ISlotContent* content) {
    if (!content) return 0;
    auto* destroyable = content->destroyable();
    return destroyable ? destroyable->destroyReward() : 0;
}

int ILevelGoal::IntParameter(const Level::LevelGoalInfo& goalInfo, std::string_view name, int fallback) {
    const Level::LevelParameter* parameter = goalInfo.FindParameter(name);
    return parameter ? parameter->Int() : fallback;
}

TargetCounter* ILevelGoal::FirstCounter() const {
    for (auto& c : counters)
        if (TargetCounter* t = c.get(); t && t->exists()) return t;
    return nullptr;
}

void ILevelGoal::PlayGoalSound(std::string_view name) {
    if (auto* player = sound.get()) player->Play(name);
}

void ILevelGoal::Collect(Field::ISlotContent* content, TargetCounter* target, Level::ItemColor color,
                         std::function<void()> apply) {
    if (collectionEffect.empty() || !target || !content || !content->gameObject()) {
        apply();
        Control();
        return;
    }
    Engine::GameObject* root = nullptr;
    if (auto* field = Field::FieldAssistant::main()) root = field->sceneFolder.get();
    Engine::WeakRef<ILevelGoal> self(this);
    CollectionFlight* flight =
        CollectionFlight::Launch(collectionEffect, content->gameObject()->position(), root, target->Target(),
                                 [self, apply = std::move(apply)] {
                                     // The goal may be gone when the flight lands. The count
                                     // change runs regardless, so `apply` must not depend on the
                                     // goal being alive; only the refresh is guarded by the weak
                                     // reference.
                                     apply();
                                     if (ILevelGoal* goal = self.get()) goal->Control();
                                 });
    flight->picture = PrototypeName(content);
    flight->color = color;
}

}  // namespace Kestrov::Session
