/*
 * Runs a booster from the tap to the charge for it. Awake installs hooks through which the level
 * rule starts a booster and asks for its playing mode; Run then checks the player's stock, makes a
 * live copy of the prototype, awaits its logic between showing and hiding the overlay, and takes
 * one item only if it was completed. currentLogic and boosterMode are the state shared between
 * Run, Cancel and the hooks, and they describe one booster at a time.
 */
#include "boosters/BoosterAssistant.h"

#include "boosters/BoosterUI.h"
#include "boosters/IMultipleUseBooster.h"
#include "boosters/ISingleUseBooster.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "kit/Content.h"
#include "level/PageSwitcher.h"
#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileServices.h"
#include "rules/LevelRule.h"

namespace Kestrov::Boosters {

namespace {
// State is looked up by type, so this wrapper gives the event a slot of its own in the current
// world.
struct BoosterUsedEvent {
    Engine::Event<const std::string&> event;
};
}  // namespace

Engine::Event<const std::string&>& BoosterAssistant::onBoosterUsed() {
    return Engine::World::Current().State<BoosterUsedEvent>().event;
}

std::vector<std::string> BoosterAssistant::EventKeys(const IBooster& booster) {
    return {"ItemID:" + Profile::ItemIDName(booster.itemID)};
}

void BoosterAssistant::Awake() {
    // The hooks are held by the rule and can be called after this object is gone. A weak reference
    // turns such a call into an empty routine or no mode instead of a dangling access.
    Engine::WeakRef<BoosterAssistant> self(this);
    auto& hooks = Rules::LevelRule::boosterHooks();
    hooks.run = [self](Kit::ILiveContent* prototype) -> Engine::Routine {
        BoosterAssistant* assistant = self.get();
        auto* booster = dynamic_cast<IBooster*>(prototype);
        if (!assistant || !booster) return Engine::Routine{};
        return assistant->Run(booster);
    };
    hooks.mode = [self]() -> std::optional<Rules::PlayingMode> {
        BoosterAssistant* assistant = self.get();
        return assistant ? assistant->boosterMode.get() : std::nullopt;
    };
    Engine::ParkGuardWritten();
}

void BoosterAssistant::OnDestroy() {
    // Clears the hooks only if no other assistant has become main; otherwise a late destruction
    // would wipe the hooks its successor installed.
    if (main() == this || !main()) Rules::LevelRule::boosterHooks() = {};
    Engine::ParkGuardWritten();  // The rule's mode in the Booster mode may change with the hooks.
}

Engine::Routine BoosterAssistant::Run(IBooster* prototype) {
    if (!prototype) co_return;
    Profile::CurrentUser* user = Profile::CurrentUser::main();
    // With no user or no stock the player is sent to the store page and nothing is created or
    // reported.
    if (!user || user->GetItem(prototype->itemID) <= 0) {
        Level::PageSwitcher::main().ShowPage(storePage);
        co_return;
    }
    // Keys and name are copied before the first suspension, so the events sent after it do not
    // need to read them from the prototype again.
    const std::vector<std::string> keys = EventKeys(*prototype);
    const std::string name = prototype->gameObject()->name();
    Profile::ProfileServices::SendEvent("Booster Started", 0, keys);
    IBooster* live = Kit::Content::Emit<IBooster>(prototype);
    if (!live) co_return;
    if (Field::FieldAssistant* field = Field::FieldAssistant::main())
        if (Engine::GameObject* folder = field->sceneFolder.get()) live->gameObject()->SetParent(folder);
    live->gameObject()->ResetTransform();
    currentLogic = live;
    // Determined while the live object is certainly there; after the logic has run, currentLogic
    // may be null.
    const bool singleUse = dynamic_cast<ISingleUseBooster*>(live) != nullptr;
    if (BoosterUI* overlay = BoosterUI::main()) {
        Engine::Routine show = overlay->Show(!singleUse);
        co_await std::move(show);
    }
    {
        Engine::Routine logic = live->Logic();
        co_await std::move(logic);
    }
    boosterMode.Set(std::nullopt);
    auto* multiple = dynamic_cast<IMultipleUseBooster*>(currentLogic.get());
    // A single-use booster counts as completed when its logic ends, a multiple-use one only if it
    // was not cancelled. A booster that no longer exists counts as neither, so the player keeps
    // the item.
    const bool completed = currentLogic.get() && (singleUse || (multiple && !multiple->IsCanceled()));
    if (completed) {
        Profile::ProfileServices::SendEvent("Booster Used", 0, keys);
        if (Profile::CurrentUser* owner = Profile::CurrentUser::main()) {
            (*owner)[prototype->itemID] -= 1;
            (void)owner->Save();  // A failure is logged by the profile.
        }
        // Comes after the stock was reduced, so the counters are refreshed with the new amount.
        Profile::ItemCounter::RefreshAll();
        onBoosterUsed().Invoke(name);
    }
    // Reached after a cancelled use as well, so the overlay is hidden and the live booster removed
    // whether or not an item was charged.
    if (BoosterUI* overlay = BoosterUI::main()) {
        Engine::Routine hide = overlay->Hide();
        co_await std::move(hide);
    }
    if (IBooster* used = currentLogic.get()) used->Kill();
    currentLogic = nullptr;
}

void BoosterAssistant::Cancel() {
    // Only asks the booster to stop; Run does the cleaning up once the logic returns. For a
    // single-use booster, or when none is running, the cast gives null and nothing happens.
    if (auto* multiple = dynamic_cast<IMultipleUseBooster*>(currentLogic.get())) multiple->Cancel();
}

std::vector<std::string> BoosterAssistant::RequriedLocalizationKeys() {
    std::vector<std::string> keys;
    // Each call returns a fresh list, so its strings can be moved out. A key named by two boosters
    // appears twice in the result.
    for (IBooster* booster : Kit::Content::GetPrototypeList<IBooster>())
        for (std::string& key : booster->RequriedLocalizationKeys()) keys.push_back(std::move(key));
    return keys;
}

}  // namespace Kestrov::Boosters
