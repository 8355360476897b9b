#pragma once
// The scene component that owns the profile's life cycle: it reads the profile from the device when
// created, saves it whenever a page is shown (the page switcher calls `OnPageShown`), schedules the
// reminder notifications for a player who stays away, and offers developer commands.
//
// The first-start inventory (the count of each item in a profile that never held it) is scene data:
// when the scene sets no list, it is read from the content file `firstStartInventoryPath`.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/Result.h"
#include "kit/ComponentAssistant.h"
#include "kit/DelayedAccess.h"
#include "profile/InitialItem.h"

namespace Kestrov::Profile {

class ProfileAssistant : public Kit::ComponentAssistant<ProfileAssistant> {
    KESTROV_COMPONENT(ProfileAssistant)

public:
    static constexpr const char* firstStartInventoryPath = "Profile/FirstStartInventory";
    // Pages with this tag also start a cloud save.
    static constexpr const char* savePageTag = "SAVE";
    // Seconds between two cloud saves at most.
    static constexpr float cloudSavePeriod = 3;

    std::vector<InitialItem> firstStartInventory;
    // While true, saving is suspended (nothing in the game sets it yet).
    bool isConnecting = false;

    // The cloud-save throttle: the first request is granted, then at most one per 3 s of the device
    // clock. Class-wide, one per World.
    static Kit::DelayedAccess& saveAccess();

    struct ConnectionEvents {
        Engine::Event<> onConnectionStarted, onConnectionFinished, onConnectionCanceled,
            onDisconnectionStarted, onDisconnectionFinished;
        Engine::Event<const std::string&> onConnectionFailed, onConnectionStatusChanged;
    };
    static ConnectionEvents& connectionEvents();

    // Saves the profile on the device; on pages tagged "SAVE", while trusted time is known and the
    // throttle allows, also starts a cloud save. Nothing while connecting.
    void TryToSaveProfile(std::string_view pageTag);
    // What the page switcher calls each time a page is shown.
    static void OnPageShown(std::string_view pageTag);

    // Three reminders "IMissYou1..3", due 3 days from now and then 12 seconds apart.
    void IMissYouNotification() const;

    static void SetUnlimitedLivesHour();
    static void SetUnlimitedLivesDay();
    static void RefuelLives();

    // Developer commands (the debug panel's buttons).
    struct DebugCommand {
        std::string label;
        std::function<void()> action;
    };
    static std::vector<DebugCommand> DebugCommands();
    static void ClearData();
    static void UnlockAllLevels();
    static void AddLifes();
    static void AddCoins();
    static void AddSomeStuff();

    // The language keys this component uses, in the order the localization checker reports them.
    static std::vector<std::string> RequriedLocalizationKeys();

    // Reads a first-start inventory document: <firstStartInventory><item type="coin" count="200"/>…
    // `type` is an item name or number. Errors name the source and the entry.
    static Engine::Result<std::vector<InitialItem>> ParseFirstStartInventory(std::string_view text,
                                                                             const std::string& source);

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace Kestrov::Profile
