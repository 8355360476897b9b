/*
 * Small stateless helpers for blockers: they classify the content that triggered a hit, hit a cell
 * and show its points, wait for an animation, and carry the layer number between level data, the
 * live blocker and the saved form.
 */
#include "contents/BlockerHelper.h"

#include <algorithm>
#include <string>

#include "contents/ScorePopup.h"
#include "contents/StoneChip.h"
#include "engine/Log.h"
#include "field/IChip.h"
#include "field/IContentAnimator.h"
#include "field/Slot.h"
#include "kit/Content.h"

namespace Kestrov::Contents {

// `cell` is written only when the result is true.
bool BlockerHelper::IsMatchedChip(Field::ISlotContent* content, Kit::int2& cell) {
    if (!content || content->kind() != Field::ISlotContent::Kind::Chip) return false;
    if (!content->context || content->context->reason != Field::HitReason::Matching) return false;
    Field::Slot* slot = content->slot.get();
    if (!slot) return false;
    cell = slot->position;
    return true;
}

bool BlockerHelper::IsStone(const Field::ISlotContent* content) {
    if (!content) return false;
    if (dynamic_cast<const StoneChip*>(content)) return true;
    // A live copy is judged by the prototype it came from; content without an original is taken as
    // the prototype itself.
    const Kit::ILiveContent* source = content->original() ? content->original() : content;
    const Engine::GameObject* prototype = source->gameObject();
    if (!prototype) return false;
    auto stone = [](std::string_view name) { return name == "StoneChip" || name == "LavaChip"; };
    if (stone(prototype->name())) return true;
    // The prototype catalogue files each prototype under its class name.
    if (Kit::Content* registry = Kit::Content::main())
        for (const auto& item : registry->cItems)
            if (item.item.get() == prototype) return stone(item.path);
    return false;
}

int BlockerHelper::HitCell(Field::Slot* slot) {
    if (!slot) return 0;
    // Read before the hit, which may remove the content that gives the slot its colour.
    const Level::ItemColor color = slot->color();
    const int score = slot->Hit(nullptr);
    if (score > 0) ScorePopup::Show(slot->CenterPosition(), score, color);
    return score;
}

Engine::Routine BlockerHelper::WaitForClip(Field::ISlotContent* content, std::string clip) {
    // The name lives in the routine's own frame, so it outlasts the caller's string, and the weak
    // reference ends the wait if the content is removed mid-clip.
    const std::string name = std::move(clip);
    Engine::WeakRef<Field::ISlotContent> self(content);
    while (Field::ISlotContent* alive = self.get()) {
        Field::IContentAnimator* clips = alive->animator();
        if (!clips || !clips->IsPlaying(name)) break;
        co_await Engine::WaitFrame();
    }
}

int BlockerHelper::ReadLayer(const Level::SlotContent& info, int fallback, int maximum, Kit::int2 cell) {
    int layer = fallback;
    if (const Level::LevelParameter* parameter = info.FindParameter("layer")) layer = parameter->Int();
    // With a maximum of 3, a layer of 5 becomes 3 and 0 becomes 1. The inner max keeps the upper
    // bound from dropping below 1, which std::clamp does not allow. The fallback is clamped in the
    // same way.
    const int kept = std::clamp(layer, 1, std::max(1, maximum));
    if (kept != layer)
        Engine::LogWarning("\"" + info.name + "\" at " + cell.ToString() + ": layer " +
                           std::to_string(layer) + " is outside 1 to " + std::to_string(maximum) +
                           "; it starts with " + std::to_string(kept));
    return kept;
}

void BlockerHelper::SerializeLayer(pugi::xml_node element, int layer) {
    element.append_attribute("layer") = layer;
}

void BlockerHelper::DeserializeLayer(pugi::xml_node element, Level::SlotContent& entry) {
    // A missing attribute leaves the entry's own layer untouched; text that is not a number reads
    // as 0, which ReadLayer would raise to 1.
    if (pugi::xml_attribute attribute = element.attribute("layer")) entry["layer"].SetInt(attribute.as_int());
}

}  // namespace Kestrov::Contents
