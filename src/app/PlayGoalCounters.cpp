#include "app/PlayGoalCounters.h"

#include "app/PlayFieldView.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "field/ISlotContent.h"
#include "kit/Content.h"
#include "kit/ObjectTag.h"
#include "session/CollectionGoal.h"
#include "session/ColorCollectionGoal.h"
#include "session/ILevelGoal.h"
#include "session/StarsGoal.h"
#include "session/TargetCounter.h"
#include "session/TargetPanel.h"
#include "session/TargetPanelPreview.h"
#include "session/TimerGoal.h"

namespace Kestrov::App {

namespace {
// Counters draw over the panels they sit on: the field page's top bar (orders 200-205) and the
// level popup (up to 112).
constexpr int kPictureOrder = 206;
// A counter is about 1.2 scene units wide: the picture, then the number to its right.
constexpr float kPictureSize = 0.7f;
constexpr float kPictureX = -0.3f;
constexpr float kCountX = 0.1f;
constexpr float kCountSize = 0.42f;
constexpr float kCheckSize = 0.45f;
constexpr float kCheckX = 0.3f;
// The rows: the field page's goal panel is 2.8 x 2 units with its caption on top; it holds two
// counters a line (1.6 units leave room for a three-digit number or a timer's minutes and seconds
// beside the picture) and a third goal on a second line, so three goals keep pictures of over half
// a unit. The popup's strip (6.4 units) holds them in one row.
constexpr Session::TargetPanel::Row kPanelRow{1.6f, 2.6f, 2, 0.62f};
constexpr Session::TargetPanel::Row kPreviewRow{1.7f, 6.0f};

// Goals whose picture is only a tint of the plain circle.
Engine::Color TintOf(const Session::ILevelGoal& goal) {
    const std::string_view type = goal.TypeName();
    if (type == "FloodGoal") return Engine::Color(0x42 / 255.0f, 0xA5 / 255.0f, 0xF5 / 255.0f, 1);
    if (type == "GummyBearGoal") return Engine::Color(0xF0 / 255.0f, 0x62 / 255.0f, 0x92 / 255.0f, 1);
    if (type == "IngredientsGoal") return Engine::Color(0x8D / 255.0f, 0x6E / 255.0f, 0x63 / 255.0f, 1);
    return Engine::Color::White();
}

void Build(Engine::GameObject* prototype, Session::TargetCounter* counter, const Session::ILevelGoal& goal) {
    auto* pictureObject = Engine::GameObject::Create("Picture", prototype);
    pictureObject->localPosition = {kPictureX, 0, 0};
    auto* picture = pictureObject->AddComponent<Engine::Sprite>();
    picture->image = PlayGoalCounters::PictureOf(goal);
    picture->tint = picture->image == "Circle" ? TintOf(goal) : Engine::Color::White();
    picture->size = {kPictureSize, kPictureSize};
    picture->order = kPictureOrder;

    auto* countObject = Engine::GameObject::Create("Count", prototype);
    countObject->localPosition = {kCountX, 0, 0};
    auto* count = countObject->AddComponent<Engine::TextLabel>();
    count->fontSize = kCountSize;
    count->alignment = Engine::TextLabel::Alignment::Left;
    count->weight = Engine::TextLabel::Weight::Bold;
    count->order = kPictureOrder + 1;

    auto* checkObject = Engine::GameObject::Create("Check", prototype);
    checkObject->localPosition = {kCheckX, 0, 0};
    auto* check = checkObject->AddComponent<Engine::Sprite>();
    check->image = PlayGoalCounters::checkImage;
    check->size = {kCheckSize, kCheckSize};
    check->order = kPictureOrder + 2;
    checkObject->SetActive(false);

    counter->picture = picture;
    counter->label = count;
    counter->check = checkObject;
    counter->nodeTarget = pictureObject;
}
}  // namespace

std::string PlayGoalCounters::PictureOf(const Session::ILevelGoal& goal) {
    const std::string_view type = goal.TypeName();
    if (type == "ColorCollectionGoal") return "ChipAny";
    if (type == "StarsGoal") return "Star";
    if (type == "TimerGoal") return "Timer";
    if (type == "GummyBearGoal") return "GummyBear";
    if (const auto* collection = dynamic_cast<const Session::CollectionGoal*>(&goal)) {
        if (collection->target == "SimpleChip") return "ChipAny";
        // Dirt lies under the chips as a patch over the cell; its goal shows a pile of it.
        if (collection->target.find("Dirt") != std::string::npos) return "DirtPile";
        if (auto* content = Kit::Content::GetPrototype<Field::ISlotContent>(collection->target)) {
            const std::string image = PlayFieldView::ImageOf(*content);
            if (!image.empty()) return image;
        }
    }
    return "Circle";
}

void PlayGoalCounters::RegisterCounters(Kit::Content& registry) {
    for (Session::ILevelGoal* goal : Kit::Content::GetPrototypeList<Session::ILevelGoal>()) {
        if (!goal->counter.empty()) continue;
        const std::string name = goal->gameObject()->name() + "Counter";
        Engine::GameObject* prototype = registry.CreatePrototype(name, "Counters");
        if (!prototype) continue;
        Session::TargetCounter* counter = nullptr;
        if (goal->TypeName() == "ColorCollectionGoal") {
            auto* colored = prototype->AddComponent<Session::TargetCounterColor>();
            colored->colorImagePrefix = "Chip";
            counter = colored;
        } else {
            counter = prototype->AddComponent<Session::TargetCounter>();
        }
        Build(prototype, counter, *goal);
        goal->counter = name;
    }
    Kit::Content::Initialize();
}

int PlayGoalCounters::AttachPanels(Engine::GameObject* interface) {
    int attached = 0;
    if (!interface) return attached;
    for (Kit::ObjectTag* tag : interface->GetComponentsInChildren<Kit::ObjectTag>(true)) {
        Engine::GameObject* object = tag->gameObject();
        if (tag->tag == panelTag && !object->GetComponent<Session::TargetPanel>()) {
            object->AddComponent<Session::TargetPanel>()->row = kPanelRow;
            ++attached;
        } else if (tag->tag == previewTag && !object->GetComponent<Session::TargetPanelPreview>()) {
            object->AddComponent<Session::TargetPanelPreview>()->row = kPreviewRow;
            ++attached;
        }
    }
    return attached;
}

}  // namespace Kestrov::App
