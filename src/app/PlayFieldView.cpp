#include "app/PlayFieldView.h"

#include <algorithm>

#include "app/PlayFieldWalls.h"
#include "contents/CollectionEffect.h"
#include "contents/Dynamite.h"
#include "contents/IngredientChip.h"
#include "contents/IngredientHolder.h"
#include "contents/LavaChip.h"
#include "contents/LifeBuoyChip.h"
#include "contents/Pearl.h"
#include "contents/River.h"
#include "contents/ScorePopup.h"
#include "contents/StoneChip.h"
#include "contents/Teleport.h"
#include "contents/Water.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "field/IBigObject.h"
#include "field/IChip.h"
#include "field/IColored.h"
#include "field/ILayered.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "field/SlotMap.h"
#include "level/Project.h"
#include "rules/ColoredBackground.h"
#include "rules/MatchChainRule.h"
#include "rules/MatchClickRule.h"
#include "rules/RealColors.h"
#include "session/ScoreEffect.h"
#include "session/SessionInfo.h"

namespace Kestrov::App {

namespace {
// Drawing orders under the field camera: slot backgrounds, the modifiers that lie under the chips
// (dirt, glass, gummy bears), the chips, the blocks over them, then the tap rule's bomb hints.
// Effects draw above all of these (from 5 up). The walls between cells share the modifiers' order
// and come after the slots in the scene, so they draw over the modifiers and under the chips.
constexpr int kSlotOrder = 0;
constexpr int kModifierOrder = 1;
constexpr int kWallOrder = kModifierOrder;
constexpr int kChipOrder = 2;
constexpr int kBlockOrder = 3;
// A river boat's picture, of a cell: wider than the chip it carries, so its hull shows around it.
constexpr float kBoatShare = 1.0f;
constexpr int kHintOrder = 4;
// A chip's picture is this share of its cell, so neighbours keep a gap; a multi-cell content keeps
// the same margin at its edges. Modifiers fill their cell, so they show round the chip above them.
constexpr float kChipShare = 0.86f;
constexpr float kModifierShare = 0.98f;
// A bomb hint is this share of its cell, over the middle of the chip.
constexpr float kHintShare = 0.5f;
constexpr const char* kHintName = "Hint";
// The chain rule's backdrop, and how much a pressed (chained or lit) chip grows. (The rule draws
// its line itself.)
constexpr const char* kChainBackdropName = "ChainBackdrop";
constexpr float kPressedGrowth = 1.12f;
// An item carried by a flying effect (a recipe's bomb on its way): its picture over a glow of its
// colour, above the field's effects.
constexpr const char* kCarriedGlowName = "Glow";
constexpr float kCarriedGlowShare = 1.3f;
constexpr int kCarriedOrder = 7;
// The tint of a cell lit for a booster's choice.
const Engine::Color kHighlightTint(1.0f, 0.84f, 0.3f, 1.0f);

const char* ColorName(Level::ItemColor color) {
    switch (color) {
        case Level::ItemColor::Red: return "Red";
        case Level::ItemColor::Green: return "Green";
        case Level::ItemColor::Blue: return "Blue";
        case Level::ItemColor::Yellow: return "Yellow";
        case Level::ItemColor::Purple: return "Purple";
        case Level::ItemColor::Orange: return "Orange";
        default: return nullptr;
    }
}

void Show(Engine::GameObject* object, const std::string& image, Engine::Vector2 size, int order) {
    auto* sprite = object->GetComponent<Engine::Sprite>();
    if (image.empty()) {
        if (sprite) sprite->tint = Engine::Color(0, 0, 0, 0);  // Nothing to show (generators).
        return;
    }
    if (!sprite) sprite = object->AddComponent<Engine::Sprite>();
    if (sprite->image != image) sprite->image = image;
    sprite->tint = Engine::Color::White();
    sprite->size = size;
    sprite->order = order;
}

void Show(Engine::GameObject* object, const std::string& image, float size, int order) {
    Show(object, image, Engine::Vector2{size, size}, order);
}

// The special chips and the modifiers that act on chips, by class; "" for other contents.
std::string ExtraChipImageOf(const Field::ISlotContent& content) {
    const Level::ItemColor color = content.colored() ? content.colored()->color() : Level::ItemColor::Unknown;
    const char* colorName = ColorName(color);
    if (dynamic_cast<const Contents::LavaChip*>(&content)) return "Lava";
    if (dynamic_cast<const Contents::StoneChip*>(&content)) return "Stone";
    if (dynamic_cast<const Contents::Pearl*>(&content))
        return colorName ? std::string("Pearl") + colorName : "Pearl";  // Coloured until first released.
    if (dynamic_cast<const Contents::IngredientChip*>(&content)) return "Ingredient";
    if (dynamic_cast<const Contents::LifeBuoyChip*>(&content))
        return std::string("LifeBuoy") + (colorName ? colorName : "Red");
    if (dynamic_cast<const Contents::Dynamite*>(&content))
        return std::string("Dynamite") + (colorName ? colorName : "Red");
    if (dynamic_cast<const Contents::IngredientHolder*>(&content)) return "IngredientHolder";
    if (dynamic_cast<const Contents::Water*>(&content)) return "Water";
    if (dynamic_cast<const Contents::Teleport*>(&content)) return "TeleportEnter";
    if (const auto* river = dynamic_cast<const Contents::River*>(&content)) {
        switch (river->moveDirection) {
            case Kit::Side::Top:
                return "RiverTop";
            case Kit::Side::Left:
                return "RiverLeft";
            case Kit::Side::Bottom:
                return "RiverBottom";
            default:
                return "RiverRight";
        }
    }
    return "";
}

// Modifiers that lie under the chip (water, holders, teleports) draw below it; a river's frame and
// arrow draw over it.
bool UnderTheChip(const Field::ISlotContent& content) {
    return dynamic_cast<const Contents::IngredientHolder*>(&content) ||
           dynamic_cast<const Contents::Water*>(&content) ||
           dynamic_cast<const Contents::Teleport*>(&content);
}

// The dynamite's countdown over its picture, red with the warning ring once few moves are left.
void ShowCountdown(Contents::Dynamite& dynamite, float cell) {
    Engine::GameObject* object = dynamite.gameObject();
    if (Engine::GameObject* counter = object->FindChild("Counter"))
        if (auto* label = counter->GetComponent<Engine::TextLabel>()) {
            label->fontSize = cell * 0.3f;
            label->weight = Engine::TextLabel::Weight::Bold;
            label->order = kBlockOrder + 1;
            label->color = dynamite.warningShown ? Engine::Color(0.83f, 0.18f, 0.18f)
                                                 : Engine::Color(0.15f, 0.2f, 0.22f);
            counter->localPosition = {0, cell * 0.02f, 0};
        }
    if (Engine::GameObject* warning = object->FindChild("Warning"); warning && warning->activeSelf())
        Show(warning, "DynamiteWarning", cell * 0.95f, kBlockOrder);
}

// A content over several cells is drawn over the rectangle of its cells: its object moves to the
// rectangle's centre (it stays a child of its first cell) and its picture takes the rectangle's size.
void ShowBig(Field::ISlotContent& content, const Field::IBigObject& big, float cell, int order) {
    const std::vector<Field::Slot*> covered = big.GetSlots();
    Field::Slot* origin = content.slot.get();
    if (covered.empty() || !origin) return;
    int left = origin->x(), right = origin->x(), bottom = origin->y(), top = origin->y();
    for (Field::Slot* slot : covered) {
        left = std::min(left, slot->x());
        right = std::max(right, slot->x());
        bottom = std::min(bottom, slot->y());
        top = std::max(top, slot->y());
    }
    Engine::GameObject* object = content.gameObject();
    const float width = static_cast<float>(right - left + 1);
    const float height = static_cast<float>(top - bottom + 1);
    object->localPosition = {(static_cast<float>(left + right) / 2 - static_cast<float>(origin->x())) * cell,
                             (static_cast<float>(bottom + top) / 2 - static_cast<float>(origin->y())) * cell,
                             object->localPosition.z};
    const float margin = cell * (1 - kChipShare);
    Show(object, PlayFieldView::ImageOf(content),
         Engine::Vector2{width * cell - margin, height * cell - margin}, order);
}

// The tap rule marks the chips of a group that would leave a bomb with that bomb's picture.
void ShowHint(Engine::GameObject* chip, const std::string& image, float cell) {
    Engine::GameObject* hint = chip->FindChild(kHintName);
    if (image.empty()) {
        if (hint) hint->SetActive(false);
        return;
    }
    if (!hint) hint = Engine::GameObject::Create(kHintName, chip);
    hint->SetActive(true);
    hint->localPosition = {};
    Show(hint, image, cell * kHintShare, kHintOrder);
}
// The object the slots hang under, or null before the field is built.
Engine::GameObject* SlotsRoot() {
    const Field::SlotMap& all = Field::Slot::all();
    if (all.empty()) return nullptr;
    Field::Slot* any = *all.begin();
    return any && any->gameObject() ? any->gameObject()->parent() : nullptr;
}

// The backdrop behind the cells that the chain rule tints with the chain's colour (ColoredBackground):
// a plain rectangle over the field's cells and a quarter cell around them, under the slots.
void ShowChainBackdrop(const Rules::MatchChainRule* rule, float cell) {
    Engine::GameObject* root = SlotsRoot();
    if (!root) return;
    const Field::SlotMap& all = Field::Slot::all();
    Field::Slot* any = *all.begin();
    Engine::GameObject* backdrop = root->FindChild(kChainBackdropName);
    if (!rule) {
        if (backdrop) backdrop->SetActive(false);
        return;
    }
    if (!backdrop) {
        backdrop = Engine::GameObject::Create(kChainBackdropName, root);
        backdrop->AddComponent<Engine::Sprite>();
        // Empty, a clear white: a short chain gives a pale glow of its colour, a full one the colour.
        backdrop->AddComponent<Rules::ColoredBackground>()->emptyColor = Engine::Color::White().WithAlpha(0);
    }
    backdrop->SetActive(true);
    int left = 1 << 20, bottom = 1 << 20, right = -(1 << 20), top = -(1 << 20);
    for (Field::Slot* slot : all) {
        left = std::min(left, slot->x());
        right = std::max(right, slot->x());
        bottom = std::min(bottom, slot->y());
        top = std::max(top, slot->y());
    }
    const Engine::Vector3 origin = any->gameObject()->localPosition;
    backdrop->localPosition = {origin.x + (static_cast<float>(left + right) / 2 - static_cast<float>(any->x())) * cell,
                               origin.y + (static_cast<float>(bottom + top) / 2 - static_cast<float>(any->y())) * cell,
                               origin.z};
    auto* sprite = backdrop->GetComponent<Engine::Sprite>();
    sprite->image.clear();
    sprite->size = {(static_cast<float>(right - left + 1) + 0.5f) * cell,
                    (static_cast<float>(top - bottom + 1) + 0.5f) * cell};
    sprite->order = kSlotOrder - 1;
}
}  // namespace

void PlayFieldView::Awake() {
    popups_.Disconnect();
    popups_ = Contents::ScorePopup::onShow().Connect(
        [](Engine::Vector3 position, int score, Level::ItemColor color, float scale) {
            Session::ScoreEffect::ShowScore(position, score, color, scale);
        });
}

std::string PlayFieldView::BombImageOf(const std::string& name) {
    if (name == "HorizontalBomb") return "LineBombHorizontal";
    if (name == "VerticalBomb") return "LineBombVertical";
    if (name == "CrossBomb" || name == "CrossGrayBomb") return "CrossBomb";
    if (name == "SimpleBomb" || name == "GrayBomb") return "SimpleBomb";
    if (name == "NodeBomb" || name == "ColoredNodeBomb" || name == "NodeGrayBomb" || name == "RocketChip")
        return "RainbowBomb";
    return "";
}

void PlayFieldView::ShowCarried(float cell) {
    for (auto* effect : Kit::ILiveContent::GetAll<Contents::CollectionEffect>()) {
        Engine::GameObject* object = effect->gameObject();
        if (!object || effect->item.empty()) continue;
        std::string image = BombImageOf(effect->item);
        if (image.empty()) image = "Circle";
        Show(object, image, cell * kChipShare, kCarriedOrder);
        Engine::GameObject* glow = object->FindChild(kCarriedGlowName);
        if (!glow) glow = Engine::GameObject::Create(kCarriedGlowName, object);
        Show(glow, "Circle", cell * kCarriedGlowShare, kCarriedOrder - 1);
        if (auto* sprite = glow->GetComponent<Engine::Sprite>())
            sprite->tint = Rules::RealColors::Get(effect->color);
    }
}

std::string PlayFieldView::ImageOf(const Field::ISlotContent& content) {
    const std::string& name = content.gameObject()->name();
    if (std::string bomb = BombImageOf(name); !bomb.empty()) return bomb;
    // Blockers by prototype name; those whose layers look different show the picture of their layer.
    auto layered = [&content](const char* picture) {
        auto* layers = const_cast<Field::ISlotContent&>(content).layered();
        return std::string(picture) + std::to_string(layers ? std::clamp(layers->layer(), 1, 3) : 1);
    };
    for (const char* picture : {"Sandwich", "Dirt", "Glass"})
        if (name.find(picture) != std::string::npos) return layered(picture);
    if (name.find("Undead") != std::string::npos) return "Undead";
    for (const char* picture : {"Shell", "GummyBear"})
        if (name.find(picture) != std::string::npos) return picture;
    if (content.kind() == Field::ISlotContent::Kind::Block) {
        if (name.find("Lock") != std::string::npos) return "Lock";
        return "Ice";
    }
    if (std::string extra = ExtraChipImageOf(content); !extra.empty()) return extra;
    if (content.kind() != Field::ISlotContent::Kind::Chip) return "";
    if (const auto* colored = dynamic_cast<const Field::IColored*>(&content)) {
        // A wildcard chip shows every colour, unlike the colour bomb's rainbow.
        if (colored->color() == Level::ItemColor::Universal) return "ChipAny";
        if (const char* color = ColorName(colored->color())) return std::string("Chip") + color;
    }
    return "Circle";
}

void PlayFieldView::LateUpdate() {
    const Field::SlotMap& slots = Field::Slot::allActive().empty() ? Field::Slot::all() : Field::Slot::allActive();
    if (slots.empty()) return;
    auto* project = Level::Project::main();
    const float cell = project ? project->slot_offset : 0.7f;
    int left = 1 << 20, bottom = 1 << 20, right = -(1 << 20), top = -(1 << 20);
    const Session::SessionInfo* session = Session::SessionInfo::current();
    const auto* tapRule = session ? dynamic_cast<const Rules::MatchClickRule*>(session->rule()) : nullptr;
    const auto* chainRule = session ? dynamic_cast<const Rules::MatchChainRule*>(session->rule()) : nullptr;
    auto showChip = [&](Field::ISlotContent& chip) {
        const Field::Slot* home = chip.slot.get();
        const float grow = chainRule && home && home->isPressed ? kPressedGrowth : 1.0f;
        Show(chip.gameObject(), ImageOf(chip), cell * kChipShare * grow, kChipOrder);
        ShowHint(chip.gameObject(), tapRule ? tapRule->HelperOf(&chip) : std::string(), cell);
    };
    for (Field::Slot* slot : Field::Slot::all()) {
        if (!slot || !slot->gameObject()) continue;
        Show(slot->gameObject(), (slot->x() + slot->y()) % 2 ? "SlotDark" : "SlotLight", cell, kSlotOrder);
        // A cell a booster may take glows.
        if (slot->highlighted)
            if (auto* background = slot->gameObject()->GetComponent<Engine::Sprite>())
                background->tint = kHighlightTint;
        for (Field::ISlotContent* content : slot->Content()) {
            if (!content || !content->gameObject()) continue;
            using Kind = Field::ISlotContent::Kind;
            const int order = content->kind() == Kind::Block  ? kBlockOrder
                              : content->kind() == Kind::Chip ? kChipOrder
                                                              : kModifierOrder;
            if (UnderTheChip(*content)) {
                Show(content->gameObject(), ImageOf(*content), cell, kModifierOrder);
                if (auto* teleport = dynamic_cast<Contents::Teleport*>(content))
                    if (Engine::GameObject* exit = teleport->exit.get())
                        Show(exit, "TeleportExit", cell, kModifierOrder);
            } else if (auto* river = dynamic_cast<Contents::River*>(content)) {
                Show(content->gameObject(), ImageOf(*content), cell, kBlockOrder);
                // Its boat, at rest or gliding to the next cell, under the chip it carries.
                for (Engine::GameObject* boat : {river->boat.get(), river->zboat.get()})
                    if (boat) Show(boat, "Boat", cell * kBoatShare, kModifierOrder);
            } else if (const auto* big = dynamic_cast<const Field::IBigObject*>(content)) {
                // Drawn once, from the cell it belongs to.
                if (content->slot.get() == slot) ShowBig(*content, *big, cell, order);
            } else if (content->kind() == Kind::Chip) {
                showChip(*content);
            } else {
                Show(content->gameObject(), ImageOf(*content),
                     cell * (order == kModifierOrder ? kModifierShare : kChipShare), order);
            }
        }
        if (Field::IChip* chip = slot->chip(); chip && chip->gameObject()) {
            showChip(*chip);
            if (auto* dynamite = dynamic_cast<Contents::Dynamite*>(chip)) ShowCountdown(*dynamite, cell);
        }
    }
    ShowChainBackdrop(chainRule, cell);
    PlayFieldWalls::Show(SlotsRoot(), cell, kWallOrder);
    ShowCarried(cell);
    for (Field::Slot* slot : slots) {
        left = std::min(left, slot->x());
        right = std::max(right, slot->x());
        bottom = std::min(bottom, slot->y());
        top = std::max(top, slot->y());
    }
    // The camera: the active cells fill the width (with a quarter cell each side) or the free height
    // between the page's bars, whichever is tighter; centred horizontally, and vertically in the
    // free band.
    Engine::Camera* view = camera.get();
    if (!view) return;
    const Engine::Vector2 screen = Engine::Screen::current().size();
    const float aspect = screen.y > 0 ? screen.x / screen.y : 0.5625f;
    const float width = (static_cast<float>(right - left + 1) + 0.5f) * cell;
    const float height = (static_cast<float>(top - bottom + 1) + 0.5f) * cell;
    const float freeShare = std::max(0.2f, 1 - topShare - bottomShare);
    const float size = std::max(width / aspect, height / freeShare) / 2;
    view->orthographicSize = size;
    const float centreX = (static_cast<float>(left + right + 1) / 2) * cell;
    const float centreY = (static_cast<float>(bottom + top + 1) / 2) * cell;
    // The free band's centre lies (bottomShare - topShare) of the visible height from the screen's centre.
    const float shift = (topShare - bottomShare) * size;
    view->gameObject()->localPosition = {centreX, centreY + shift, view->gameObject()->localPosition.z};
}

}  // namespace Kestrov::App
