/*
 * Puts short texts on the field as popups. ShowScore turns points into text and passes them to
 * Emit, which makes a copy of a prototype, places and colours it and plays it. Launch then starts
 * the clock that IsComplete reads.
 */
#include "session/ScoreEffect.h"

#include "engine/TextLabel.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "kit/Content.h"
#include "level/ItemColorUtils.h"

namespace Kestrov::Session {

namespace {
// Held in the world's state, so a prototype found in one world is not used in another.
struct Reference {
    ScoreEffect* prototype = nullptr;
    bool searched = false;
};
}  // namespace

ScoreEffect*& ScoreEffect::mainReference() { return Engine::World::Current().State<Reference>().prototype; }

ScoreEffect* ScoreEffect::ShowScore(Engine::Vector3 position, int score, Level::ItemColor color, float scale,
                                    ScoreEffect* reference) {
    if (score <= 0) return nullptr;
    return Emit(position, std::to_string(score), color, scale, reference);
}

ScoreEffect* ScoreEffect::Emit(Engine::Vector3 position, const std::string& text, Level::ItemColor color,
                               float scale, ScoreEffect* reference) {
    if (!reference) {
        auto& state = Engine::World::Current().State<Reference>();
        if (!state.searched || !state.prototype) {
            state.searched = true;
            state.prototype = Kit::Content::GetPrototype<ScoreEffect>(std::function<bool(ScoreEffect*)>{});
        }
        reference = state.prototype;
    }
    if (!reference) return nullptr;
    ScoreEffect* effect = Kit::Content::Emit<ScoreEffect>(reference);
    if (!effect) return nullptr;
    Engine::GameObject* object = effect->gameObject();
    if (auto* field = Field::FieldAssistant::main(); field && field->sceneFolder.get())
        object->SetParent(field->sceneFolder.get(), true);
    object->SetPosition(position);
    object->localScale = Engine::Vector3{scale, scale, scale};
    // A colour that is not physical leaves the popup as its prototype painted it.
    if (Level::ItemColorUtils::IsPhysicalColor(color)) {
        effect->color = color;
        effect->Repaint(color);
    }
    // The label has to be set before Play, because Launch copies it into the text components.
    effect->label = text;
    effect->Play();
    return effect;
}

void ScoreEffect::Launch() {
    launchTime = Engine::World::Current().clock().time();
    // The prototype's text labels show the points.
    for (Engine::TextLabel* text : gameObject()->GetComponentsInChildren<Engine::TextLabel>(true))
        text->SetText(label);
    // The clip is optional; without it the lifetime alone decides when the popup ends.
    if (Engine::AnimationPlayer* player = animator(); player && player->HasClip("Effect"))
        player->Play("Effect");
}

bool ScoreEffect::IsComplete() const {
    // Played at 10 with a lifetime of 1, the popup is not complete before about 11. A clip still
    // running then holds it open until the clip stops.
    if (!Engine::Clock::Reached(Engine::World::Current().clock().time(), launchTime + lifetime)) return false;
    const Engine::AnimationPlayer* player = animator();
    return !player || !player->IsPlaying();
}

}  // namespace Kestrov::Session
