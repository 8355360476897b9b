/*
 * Removes the chips that stand on water cells, in one pass over all of them. React() first
 * collects the cells whose current content is their chip, then starts sound, clip and wave for
 * each, shrinks the chips together, hides them and waits for the first wave. With nothing to drown
 * it returns Complete at once; otherwise it returns Gravity so that the chips fall.
 */
#include "contents/WaterReaction.h"

#include <algorithm>

#include "contents/Water.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/IChip.h"
#include "field/IEffect.h"
#include "field/Slot.h"

namespace Kestrov::Contents {

namespace {
constexpr double kShrinkSeconds = 0.6;
constexpr double kLongestWave = 3;  // A wave effect that never ends is not waited for longer.
}  // namespace

Engine::Task<Rules::ReactionResult> WaterReaction::React() {
    const std::vector<Water*>& waters = Kit::ILiveContent::AllOf<Water>();
    if (waters.empty()) co_return Rules::ReactionResult::Complete;
    std::vector<Water*> wet;
    for (Water* water : waters) {
        Field::Slot* cell = water->slot.get();
        // A cell covered by other content is left out, as its current content is then not the
        // chip. The null test matters, since two nulls would compare equal.
        if (cell && cell->isActiveSlot && cell->GetCurrentContent() &&
            cell->GetCurrentContent() == static_cast<Field::ISlotContent*>(cell->chip()))
            wet.push_back(water);
    }
    if (wet.empty()) co_return Rules::ReactionResult::Complete;
    Engine::GameObject* folder = nullptr;
    if (Field::FieldAssistant* field = Field::FieldAssistant::main()) folder = field->sceneFolder.get();
    Engine::WeakRef<Engine::GameObject> firstWave;
    // Held weakly because the shrink spans several frames; a chip destroyed meanwhile is passed
    // over by the lambda below.
    std::vector<Engine::WeakRef<Field::IChip>> chips;
    for (Water* water : wet) {
        water->PlaySound("Drop");
        water->PlayClip("Drop");
        if (!water->waveEffect.empty())
            if (Field::IEffect* effect =
                    Field::IEffect::Emit(water->waveEffect, water->gameObject()->position(), folder)) {
                effect->Play();
                if (!firstWave.get()) firstWave = effect->gameObject();
            }
        chips.emplace_back(water->slot->chip());
    }
    Engine::World& world = Engine::World::Current();
    const Engine::Clock& clock = world.clock();
    auto shrink = [&chips](double t) {
        const float scale = static_cast<float>(t);
        for (auto& chip : chips)
            if (Field::IChip* c = chip.get()) c->gameObject()->localScale = {scale, scale, scale};
    };
    if (world.skipQuietFrames() && clock.mode() == Engine::Clock::Mode::Fixed) {
        // A simulated run draws nothing and nothing reads the scale on the way: the shrink waits for
        // the frame it ends on, counted with the very steps below, and leaves the last scale.
        const double step = std::max(1e-3, static_cast<double>(clock.Ahead(1).deltaTime())) / kShrinkSeconds;
        int64_t frames = 0;
        double last = 1;
        for (double t = 1; t > 0; t -= step) {
            last = t;
            ++frames;
        }
        const Engine::Clock end = clock.Ahead(frames);
        co_await Engine::WaitGameTime(end.time());
        if (clock.frameCount() != end.frameCount())
            Engine::LogError("The water's shrink was timed for a frame time that changed on its way");
        shrink(last);
    } else {
        for (double t = 1; t > 0;
             t -= std::max(1e-3, static_cast<double>(clock.deltaTime())) / kShrinkSeconds) {
            shrink(t);
            co_await Engine::WaitFrame();
        }
    }
    // The chip is read from the cell again after the wait, so the one hidden is whatever the cell
    // holds now.
    for (Water* water : wet)
        if (Field::Slot* cell = water->slot.get())
            if (Field::IChip* chip = cell->chip()) chip->Hide();
    const double until = world.clock().time() + kLongestWave;
    while (firstWave.get() && world.clock().time() < until) co_await Engine::WaitFrame();
    co_return Rules::ReactionResult::Gravity;
}

}  // namespace Kestrov::Contents
