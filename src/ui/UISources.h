#pragma once
// Where the interface reads the game's live values: the current session, the selected level design,
// the catalogue, the profile, the life and spin timers, ads. The subsystems that own these values fill
// in the readers when they start; a reader left empty means "not available", and labels show "..."
// (counts read 0) for it. So the interface never includes the session or the profile, and works (with
// placeholders) before they exist.

#include <functional>
#include <optional>
#include <string>

#include "engine/Event.h"
#include "engine/Result.h"

namespace Kestrov::UI {

struct UISources {
    struct SessionView {
        int score = 0;
        int stars = 0;  // 0..3, as StarType.
        int movesLeft = 0;
        int firstStarScore = 0;
        int secondStarScore = 0;
        int thirdStarScore = 0;
    };
    struct DesignView {
        int number = 0;
        int firstStarScore = 0;
        int secondStarScore = 0;
        int thirdStarScore = 0;
    };

    // The running session, or none.
    std::function<std::optional<SessionView>()> session;
    // The selected level design, or none.
    std::function<std::optional<DesignView>()> selectedDesign;
    // The catalogue's design of a level number, or none.
    std::function<std::optional<DesignView>(int level)> designOfLevel;
    // The player's best score on a level (0 when never played).
    std::function<int(int level)> bestScore;
    // The player's count of an item by its id name ("life", "coin"); an error for a name that is no
    // item id.
    std::function<Engine::Result<int>(const std::string& itemName)> itemCount;
    // Seconds until the next life / the end of unlimited lives (none: "..."), the daily and rewarded
    // spin timers, and the integer reference values.
    std::function<std::optional<double>()> lifeTimerSeconds;
    std::function<std::optional<double>()> dailySpinSeconds;
    std::function<std::optional<double>()> rewardedSpinSeconds;
    std::function<std::optional<int>()> hasLife;
    std::function<std::optional<int>()> timeIsKnown;
    std::function<std::optional<int>()> unlimitedLifesSpan;
    std::function<std::optional<int>()> readyRewardedAds;
    std::function<std::optional<int>()> userLevel;
    // What the running session's goals still ask for, as a short line ("Red 12  Blue 5"), or none.
    std::function<std::optional<std::string>()> goalsLeft;

    std::string productName = "Kestrov";
    std::string productVersion;
    std::string productCompany = "Kestrov";

    // Raised when shown values may have changed (profile saved, language switched): labels refresh.
    Engine::Event<> onRefresh;

    // The current world's sources.
    static UISources& current();

    bool SessionIsRunning() const { return session && session().has_value(); }
    std::optional<SessionView> Session() const { return session ? session() : std::nullopt; }
    std::optional<DesignView> Selected() const { return selectedDesign ? selectedDesign() : std::nullopt; }
};

}  // namespace Kestrov::UI
