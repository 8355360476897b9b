/*
 * Lets the player pick a colour by tapping a cell, then strikes the cells of that colour in two
 * stages. A rocket flies to a temporary aim object and sets a shared flag on landing; the routine
 * waits for that flag before it launches the strikes. Each strike hits its own cell on arrival,
 * which may be after this routine has ended, so the callbacks hold shared or weak references and
 * not the booster.
 */
#include "boosters/FireworkBooster.h"

#include <memory>

#include "boosters/BoosterAssistant.h"
#include "field/FieldAssistant.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "kit/URandom.h"
#include "rules/LevelRule.h"
#include "rules/RulePresentation.h"
#include "session/CollectionFlight.h"
#include "session/SessionInfo.h"

namespace Kestrov::Boosters {

Engine::Routine FireworkBooster::Logic() {
    // False keeps cells with blocks among the targets.
    std::vector<Field::Slot*> targets = Targets(false);
    const bool chosen = co_await ChooseSlot(targets);
    if (!chosen) co_return;
    const Level::ItemColor color = slot.get()->color();
    std::vector<Engine::WeakRef<Field::Slot>> struck;
    Engine::Vector3 middle{};
    for (Field::Slot* target : targets)
        if (target->color() == color) {
            struck.emplace_back(target);
            middle = middle + target->gameObject()->position();
        }
    // The mean of the struck positions: cells at x = 0 and x = 3 give 1.5. The test avoids
    // dividing by zero.
    if (!struck.empty()) middle = middle * (1.0f / static_cast<float>(struck.size()));
    // The rocket rises from below the field to a point near its middle and bursts there. The point is
    // only a picture: keyed draws, which leave the game's random sequence as it was.
    Kit::URandom& random = Kit::URandom::main();
    const Engine::Vector3 burst{middle.x + random.Range(-2.0f, 2.0f, "firework x"),
                                middle.y + random.Range(-2.0f, 2.0f, "firework y"), 0};
    Field::FieldAssistant* field = Field::FieldAssistant::main();
    Engine::GameObject* root = field ? field->sceneFolder.get() : nullptr;
    Engine::GameObject* aim = Engine::GameObject::Create("FireworkBurst", root);
    aim->SetPosition(burst);
    auto exploded = std::make_shared<bool>(false);
    Session::CollectionFlight* rocket =
        Fly(rocketEffect, {burst.x - 4, burst.y - 12, 0}, aim, color, [exploded] { *exploded = true; });
    // 12 is the vertical part of the path alone, so the speed is 12 / 0.4 = 30; with the 4 units
    // sideways the full path is about 12.6.
    if (rocket) rocket->speed = 12 / kRiseTime;
    while (!*exploded && Session::SessionInfo::current()) co_await Engine::WaitFrame{};
    Rules::RulePresentation::main().PlaySound("Bomb");
    for (auto& target : struck) {
        Field::Slot* cell = target.get();
        // A cell may have gone while the rocket was rising.
        if (!cell) continue;
        Session::CollectionFlight* strike = Fly(strikeEffect, burst, cell->gameObject(), color, [target] {
            if (Field::Slot* hit = target.get()) hit->HitAndScore();
        });
        // No chip falls into a struck cell before its strike lands.
        if (strike) Field::ISlotContent::AddGravityLocker(strike);
    }
    // The rocket's target is needed no longer; the strikes aim at the cells themselves.
    Engine::GameObject::Destroy(aim);
    Session::SessionInfo* session = Session::SessionInfo::current();
    if (Rules::LevelRule* rule = session ? session->rule() : nullptr) ++rule->matchDate();
    slot = nullptr;
    if (BoosterAssistant* assistant = BoosterAssistant::main()) assistant->boosterMode.Set(std::nullopt);
}

}  // namespace Kestrov::Boosters
