#pragma once
// The smallest player profile the session needs until the real one is connected: the current
// profile of the world with its inventory, its per-level statistics, the session counter and the
// life system. Names and shapes are the profile's own (`CurrentUser::main()`, `UpdateLevelStatistic`,
// `lifeSystem.BurnLife()`, the inventory indexer), so swapping in the real profile changes no caller.
// Nothing here is stored: `Save()` only counts, so tests can see that the profile was written.

#include <functional>
#include <map>
#include <memory>

namespace Kestrov::Profile {

enum class ItemID : int {
    coin = 0,
    life = 1,
    lifeslot = 2,
    noads = 3,
    extramoves = 10,
    paint = 11,
    surprise = 12,
    pearl = 13,
    spin = 14,
    glove = 100,
    firework = 101,
    tornado = 102,
};

struct LevelStatistic {
    int bestScore = 0;
    int totalCount = 0;
    int successedCount = 0;
    int failedCount = 0;
    int escapedCount = 0;
};

class CurrentUser;

class LifeSystemTask {
public:
    explicit LifeSystemTask(CurrentUser& user) : user_(user) {}
    // Takes one life after a lost or abandoned level (never below 0) and saves the profile.
    void BurnLife();

private:
    CurrentUser& user_;
};

class CurrentUser {
public:
    CurrentUser() : lifeSystem(*this) {}
    CurrentUser(const CurrentUser&) = delete;
    CurrentUser& operator=(const CurrentUser&) = delete;

    // The current profile of this world, or null.
    static std::shared_ptr<CurrentUser>& main();

    std::map<ItemID, int> inventory;
    std::map<int, LevelStatistic> score;  // Per level number.
    int sessionCount = 0;
    LifeSystemTask lifeSystem;
    int saveCount = 0;  // How often the profile was written.

    // The count of an item (0 when the inventory has none).
    int& operator[](ItemID item) { return inventory[item]; }
    // Applies `logic` to the level's statistic, made zeroed when missing.
    void UpdateLevelStatistic(int levelNumber, const std::function<void(LevelStatistic&)>& logic) {
        logic(score[levelNumber]);
    }
    // The level's statistic (a zeroed one when missing, which is then kept).
    LevelStatistic& GetStatistic(int levelNumber) { return score[levelNumber]; }
    void Save() { ++saveCount; }
};

}  // namespace Kestrov::Profile
