/*
 * Moves a pearl's colour through its life: setup gives a starting colour, a press connects it to
 * chain changes, and each change copies the chain's colour. Unpressing or destroying goes through
 * Release, which disconnects and turns the pearl Universal. These colour changes are followed by a
 * Repaint, which keeps the picture in step.
 */
#include "contents/Pearl.h"

#include "contents/ExtraChipHelper.h"
#include "engine/World.h"
#include "level/ItemColorUtils.h"
#include "level/Project.h"

namespace Kestrov::Contents {

namespace {
struct PearlState {
    std::function<std::optional<Level::ItemColor>()> stackColor;
};
}  // namespace

std::function<std::optional<Level::ItemColor>()>& Pearl::stackColorSource() {
    return Engine::World::Current().State<PearlState>().stackColor;
}

void Pearl::OnSetupByContentInfo(Field::Slot*, const Level::SlotContent& info) {
    chipColor = startColor == Level::ItemColor::Unknown ? ExtraChipHelper::ReadColor(info) : startColor;
    Repaint(this, chipColor);
}

void Pearl::OnSetup(Field::Slot*) {
    if (!Level::ItemColorUtils::IsPhysicalColor(chipColor))
        chipColor = startColor == Level::ItemColor::Unknown ? ExtraChipHelper::SessionColor() : startColor;
    Repaint(this, chipColor);
}

void Pearl::OnKill() {
    listener_.Reset();
    IChip::OnKill();
}

void Pearl::OnPress() {
    IChip::OnPress();
    listener_.Set(Level::Project::onStackCountChanged().Connect([this] { UpdateColor(); }));
}

void Pearl::OnUnpress() {
    IChip::OnUnpress();
    Release();
}

void Pearl::Release() {
    listener_.Reset();
    chipColor = Level::ItemColor::Universal;
    Repaint(this, chipColor);
}

void Pearl::UpdateColor() {
    auto& source = stackColorSource();
    if (!source) return;
    const std::optional<Level::ItemColor> color = source();
    // An empty result or Unknown keeps the present colour, so a chain without a colour yet does
    // not blank the pearl.
    if (!color || *color == Level::ItemColor::Unknown) return;
    chipColor = *color;
    Repaint(this, chipColor);
}

Engine::Routine Pearl::Destroying() {
    // Disconnecting before the clip keeps later chain changes from recolouring a pearl that is
    // being destroyed.
    Release();
    PlaySound("Destroying");
    PlayClip("Destroying");
    Engine::Routine clip = BlockerHelper::WaitForClip(this, "Destroying");
    co_await clip;
}

}  // namespace Kestrov::Contents
