/*
 * Loads the player's profile into the running game, saves it as pages are shown and carries out
 * the developer commands. Awake() fills the first-start inventory before it reads the profile,
 * then refreshes the item counters; Start() schedules the reminders. Later saves go through
 * TryToSaveProfile(), which writes to the device and may start a cloud copy. The static helpers
 * look up the current user at the moment of the call, since ClearData() can replace it.
 */
#include "profile/ProfileAssistant.h"

#include <charconv>
#include <cstring>
#include <pugixml.hpp>

#include "engine/Log.h"
#include "engine/World.h"
#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "profile/LifeSystemTask.h"
#include "profile/ProfileServices.h"
#include "profile/TrueTime.h"
#include "profile/UserUtils.h"

namespace Kestrov::Profile {

namespace {
// Kept in the World, not in the component, so the throttle and the events can outlast one
// assistant and start afresh with a new World.
struct ProfileAssistantState {
    Kit::DelayedAccess saveAccess{ProfileAssistant::cloudSavePeriod};
    ProfileAssistant::ConnectionEvents events;
};
ProfileAssistantState& State() { return Engine::World::Current().State<ProfileAssistantState>(); }

// The keys of the saved session record, removed by "Clear Data".
constexpr const char* lastSessionKey = "lastSession";
constexpr const char* lastSessionCheckSumKey = "lastSession@";

// Null when there is no user or the user has no life system. The pointer is borrowed from the
// user, so use it at once and do not store it.
LifeSystemTask* CurrentLives() {
    CurrentUser* user = CurrentUser::main();
    return user ? user->lifeSystem.get() : nullptr;
}
}  // namespace

Kit::DelayedAccess& ProfileAssistant::saveAccess() { return State().saveAccess; }

ProfileAssistant::ConnectionEvents& ProfileAssistant::connectionEvents() { return State().events; }

void ProfileAssistant::Awake() {
    if (firstStartInventory.empty()) {
        auto& resources = Engine::World::Current().resources();
        if (auto text = resources.LoadText(firstStartInventoryPath)) {
            auto list = ParseFirstStartInventory(*text, firstStartInventoryPath);
            if (list) {
                firstStartInventory = std::move(list.value());
            } else {
                // One bad entry fails the whole document, so the list stays empty and is not left
                // half filled.
                Engine::LogError(list.error());
            }
        } else {
            Engine::LogError(std::string("profile: the first-start inventory \"") + firstStartInventoryPath +
                             "\" is missing under " + resources.root().string() + "; every item starts at 0");
        }
    }
    CurrentUser::SetMain(UserUtils::ReadProfileFromDevice());
    ItemCounter::RefreshAll();
}

void ProfileAssistant::Start() { IMissYouNotification(); }

void ProfileAssistant::TryToSaveProfile(std::string_view pageTag) {
    if (isConnecting) return;
    CurrentUser* user = CurrentUser::main();
    if (!user) return;
    (void)user->Save();
    // GetAccess() stands last because a granted request uses up the throttle: pages without the
    // tag, or shown while the time is unknown, must not spend it. After a grant at 0 s, a tagged
    // page at 2 s is only saved on the device.
    if (pageTag == savePageTag && TrueTime::IsKnown() && saveAccess().GetAccess()) {
        if (auto& cloudSave = ProfileServices::Current().cloudSave) cloudSave();
    }
}

void ProfileAssistant::OnPageShown(std::string_view pageTag) {
    if (ProfileAssistant* assistant = main()) assistant->TryToSaveProfile(pageTag);
}

void ProfileAssistant::IMissYouNotification() const {
    auto& notifications = ProfileServices::Current().notifications;
    if (!notifications) return;
    // The device clock is used, so the reminders need no trusted time. They fall due at `first`
    // plus 0, 12 and 24 seconds.
    const DateTime first = ProfileServices::DeviceUtcNow() + std::chrono::hours(24 * 3);
    for (int n = 1; n <= 3; ++n) {
        const std::string number = std::to_string(n);
        notifications->ScheduleNotificationUTC(
            "IMissYou" + number, first + std::chrono::seconds(12 * (n - 1)),
            ProfileServices::Localize("notifications/i-miss-you-title"),
            ProfileServices::Localize("notifications/i-miss-you-message" + number));
    }
}

void ProfileAssistant::SetUnlimitedLivesHour() {
    if (auto* lives = CurrentLives()) lives->SetUnlimitedLives(1);
}

void ProfileAssistant::SetUnlimitedLivesDay() {
    if (auto* lives = CurrentLives()) lives->SetUnlimitedLives(24);
}

void ProfileAssistant::RefuelLives() {
    if (auto* lives = CurrentLives()) lives->Refuel();
}

std::vector<ProfileAssistant::DebugCommand> ProfileAssistant::DebugCommands() {
    return {{"Clear Data", &ClearData},
            {"Unlock all levels", &UnlockAllLevels},
            {"Add Lifes", &AddLifes},
            {"Add Coins", &AddCoins},
            {"Add Some Stuff", &AddSomeStuff}};
}

void ProfileAssistant::ClearData() {
    // A record and its checksum are deleted in one transaction, so that neither is left behind
    // without the other.
    auto removed = Engine::World::Current().preferences().Transaction([](Engine::PreferenceStore& store) {
        store.DeleteKey(lastSessionKey);
        store.DeleteKey(lastSessionCheckSumKey);
        store.DeleteKey(UserUtils::userSaveKey);
        store.DeleteKey(UserUtils::userCheckSumKey);
    });
    // A failed removal is only logged: the user in memory is still replaced by a new one.
    if (!removed) Engine::LogError("profile: Clear Data: " + removed.error());
    CurrentUser::SetMain(CurrentUser::Create());
    if (auto& refreshMap = ProfileServices::Current().refreshLevelMap) refreshMap();
    ItemCounter::RefreshAll();
}

void ProfileAssistant::UnlockAllLevels() {
    CurrentUser* user = CurrentUser::main();
    auto& levelNumbers = ProfileServices::Current().levelNumbers;
    if (!user || !levelNumbers) return;
    for (int number : levelNumbers())
        user->UpdateLevelStatistic(number, [](User::LevelStatistic& statistic) {
            // Levels already complete keep their best score; the others get 1.
            if (!statistic.complete()) statistic.bestScore = 1;
        });
    (void)user->Save();
    if (auto& refreshMap = ProfileServices::Current().refreshLevelMap) refreshMap();
}

void ProfileAssistant::AddLifes() { RefuelLives(); }

void ProfileAssistant::AddCoins() {
    if (CurrentUser* user = CurrentUser::main()) (*user)[ItemID::coin] += 100;
}

void ProfileAssistant::AddSomeStuff() {
    CurrentUser* user = CurrentUser::main();
    if (!user) return;
    for (ItemID item : allItemIDs) {
        if (item == ItemID::life || item == ItemID::lifeslot) continue;
        (*user)[item] += 10;
        ItemCounter::RefreshAll();
    }
}

std::vector<std::string> ProfileAssistant::RequriedLocalizationKeys() {
    // IMissYouNotification() builds its message keys from the numbers 1 to 3, so a change to that
    // loop needs a matching change here.
    return {"notifications/lives-title",         "notifications/lives-message",
            "notifications/i-miss-you-title",    "notifications/i-miss-you-message1",
            "notifications/i-miss-you-message2", "notifications/i-miss-you-message3"};
}

Engine::Result<std::vector<InitialItem>> ProfileAssistant::ParseFirstStartInventory(
    std::string_view text, const std::string& source) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed)
        return Engine::Error{source + ": not XML: " + parsed.description() + " at byte " +
                             std::to_string(parsed.offset)};
    pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "firstStartInventory") != 0)
        return Engine::Error{source + ": the root element is \"" + root.name() +
                             "\", not \"firstStartInventory\""};
    std::vector<InitialItem> items;
    int index = 0;
    // Children with other names are skipped and not counted, so "item 2" in an error means the
    // second item element.
    for (pugi::xml_node node : root.children("item")) {
        ++index;
        const std::string where = source + ": item " + std::to_string(index);
        const char* type = node.attribute("type").value();
        auto item = ParseItemID(type);
        if (!item) return Engine::Error{where + ": \"" + type + "\" is not an item"};
        // A missing attribute reads as "", which holds no digits and so is refused below.
        const char* countText = node.attribute("count").value();
        const char* end = countText + std::strlen(countText);
        int count = 0;
        auto [stop, error] = std::from_chars(countText, end, count);
        // The whole text must be one number in the range of int: "12x" stops early, "" and "+5"
        // hold no number for from_chars, and a value too large sets an error. "-5" passes.
        if (error != std::errc() || stop != end || stop == countText)
            return Engine::Error{where + " (" + type + "): the count \"" + countText +
                                 "\" is not a whole number"};
        // Compares parsed items, not their text, so an item given once by name and once by number
        // is also caught.
        for (const InitialItem& earlier : items)
            if (earlier.type == *item) return Engine::Error{where + ": \"" + type + "\" is listed twice"};
        items.push_back({*item, count});
    }
    return items;
}

}  // namespace Kestrov::Profile
