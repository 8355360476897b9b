/*
 * Turns a drawn chain into hits on a layered block. Pressing the lock connects two project
 * listeners: one previews the remaining layers whenever the chain changes, the other stores the
 * chain's plain chip count in `damage` on release. The next Hit spends that count as repeated base
 * hits, and a layer change ends the press and shows the new count. Both listeners are dropped on
 * unpress, layer change and kill, so a lock outside the chain hears no further stack events.
 */
#include "contents/LockBlock.h"

#include <algorithm>

#include "contents/SimpleChip.h"
#include "engine/World.h"
#include "field/Slot.h"
#include "level/ItemColorUtils.h"
#include "level/Project.h"
#include "session/SessionInfo.h"

namespace Kestrov::Contents {

namespace {
struct ChainSource {
    std::function<std::vector<Field::Slot*>()> source;
};
}  // namespace

std::function<std::vector<Field::Slot*>()>& LockBlock::chainSource() {
    return Engine::World::Current().State<ChainSource>().source;
}

void LockBlock::Initialize() {
    IBlock::Initialize();
    if (Engine::GameObject* child = gameObject()->FindChild("Counter"))
        counter = child->GetComponent<Engine::TextLabel>();
    damage = 0;
    ShowCounter(_layer);
}

void LockBlock::OnKill() {
    stackListener_.Reset();
    releaseListener_.Reset();
    IBlock::OnKill();
}

void LockBlock::ShowCounter(int value) {
    shownCounter = value;
    counterHidden = false;
    if (Engine::TextLabel* label = counter.get()) {
        label->SetText(std::to_string(value));
        label->gameObject()->SetActive(true);
    }
}

void LockBlock::HideCounter() {
    counterHidden = true;
    if (Engine::TextLabel* label = counter.get()) label->gameObject()->SetActive(false);
}

int LockBlock::PlainChips(const std::vector<Field::Slot*>& cells) {
    int plain = 0;
    for (Field::Slot* cell : cells) {
        Field::ISlotContent* content = cell ? cell->GetCurrentContent() : nullptr;
        // Exactly a plain chip: bombs and special chips do not count against the lock.
        if (content && typeid(*content) == typeid(SimpleChip)) ++plain;
    }
    return plain;
}

void LockBlock::OnPress() {
    IBlock::OnPress();
    // A second press while already pressed must not reach the connects below, and a lock being
    // destroyed no longer joins a chain.
    if (pressed || destroying()) return;
    pressed = true;
    stackListener_.Set(Level::Project::onStackCountChanged().Connect([this] { OnStackCountChanged(); }));
    releaseListener_.Set(Level::Project::onReleaseStack().Connect(
        [this](const std::vector<Field::Slot*>& chain) { OnReleaseStack(chain); }));
}

void LockBlock::OnUnpress() {
    IBlock::OnUnpress();
    // `damage` is left alone here, so a count stored by the release survives the unpress until the
    // next Hit.
    pressed = false;
    stackListener_.Reset();
    releaseListener_.Reset();
    if (!destroying()) ShowCounter(_layer);
}

void LockBlock::OnStackCountChanged() {
    if (!pressed || destroying()) return;
    std::vector<Field::Slot*> chain;
    if (auto& source = chainSource()) {
        chain = source();
    } else {
        for (Field::Slot* cell : Field::Slot::allActive())
            if (cell->isPressed) chain.push_back(cell);
    }
    stack = PlainChips(chain);
    // With 5 layers and 3 plain chips, 2 are left; 7 chips would give -2, which is clamped to 0
    // and hides the counter.
    const int left = std::max(0, _layer - stack);
    if (left == 0) {
        shownCounter = 0;
        HideCounter();
    } else {
        ShowCounter(left);
    }
    PlaySound("StackChanged");
}

void LockBlock::OnReleaseStack(const std::vector<Field::Slot*>& chain) {
    damage = pressed ? PlainChips(chain) : 0;
}

int LockBlock::LayersTakenBy(const std::vector<Field::Slot*>& chain) const {
    // With 4 layers, 6 plain chips take 4, 2 take 2, and a chain without plain chips still takes
    // 1.
    return std::min(_layer, std::max(1, PlainChips(chain)));
}

int LockBlock::Hit(const Field::HitContextPtr& context) {
    // The count is taken and cleared before any base hit runs, so it is spent once: 3 gives three
    // base hits with their points summed, while 0 means a single ordinary hit.
    const int times = damage;
    damage = 0;
    if (times < 0) return 0;
    if (times == 0) return IBlock::Hit(context);
    int score = 0;
    for (int i = 0; i < times; ++i) score += IBlock::Hit(context);
    return score;
}

void LockBlock::OnChangeLayer(int layer) {
    if (Session::SessionInfo* session = Session::SessionInfo::current()) session->AddScorePoint(1);
    if (pressed)
        if (Field::Slot* own = slot.get(); own && own->isPressed) own->OnUnpress();
    pressed = false;
    stackListener_.Reset();
    releaseListener_.Reset();
    PlaySound("LayerDown");
    PlayClip("LayerDown");
    ShowCounter(layer);
}

Engine::Routine LockBlock::Destroying() {
    HideCounter();
    // The cell is free at once: its chip matches and falls again from the next gravity step.
    if (Field::Slot* own = slot.get()) {
        // Only this lock's own entry is cleared; if the slot already holds another block, that one
        // stays.
        if (own->GetBlock() == this) {
            own->block = nullptr;
            own->OnFreed();
        }
        own->gravity = true;
    }
    PlaySound("Destroying");
    PlayClip("Destroying");
    Engine::Routine clip = BlockerHelper::WaitForClip(this, "Destroying");
    co_await clip;
}

void LockBlock::OnSetupByContentInfo(Field::Slot* target, const Level::SlotContent& info) {
    _layer = BlockerHelper::ReadLayer(info, startLayer, kMaxLayers, target ? target->position : Kit::int2{});
    if (const Level::LevelParameter* parameter = info.FindParameter("color")) _color = parameter->ItemColor;
    Repaint(this, _color);
    OnSetup(target);
    ShowCounter(_layer);
}

void LockBlock::OnSetup(Field::Slot* target) {
    if (target) target->gravity = false;
}

void LockBlock::Serialize(pugi::xml_node element) const {
    element.append_attribute("color") = static_cast<int>(_color);
    BlockerHelper::SerializeLayer(element, _layer);
}

void LockBlock::Deserialize(pugi::xml_node element, Level::SlotContent& entry) {
    // A missing attribute reads as Unknown, and a number that is no defined colour becomes Unknown
    // too, so the cast never makes an undefined value.
    const int number = element.attribute("color").as_int(static_cast<int>(Level::ItemColor::Unknown));
    entry["color"].ItemColor = Level::ItemColorUtils::IsDefined(number)
                                   ? static_cast<Level::ItemColor>(number)
                                   : Level::ItemColor::Unknown;
    BlockerHelper::DeserializeLayer(element, entry);
}

}  // namespace Kestrov::Contents
