#pragma once
// The local player's profile: inventory, per-level statistics, the three real-time tasks (lives,
// daily spin, rewarded spin), identity and the time of the last cloud save.
//
// `CurrentUser::main()` is the current profile of the World; `SetMain` makes a profile current and
// hands its tasks to trusted time in the order life, daily spin, rewarded spin. The profile is stored
// on the device as XML (`Serialize` / `Deserialize`, see UserUtils for the storage) and copied to the
// cloud as JSON (`SerializeJSON` / `DeserializeJSON`).
//
// Profiles are shared objects made by `Create`: the tasks keep a weak reference to their profile, so a
// task that outlives a replaced profile finds it gone instead of touching freed memory.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "engine/Result.h"
#include "profile/DateTime.h"
#include "profile/ItemID.h"
#include "profile/User.h"

namespace Kestrov::Profile {

class LifeSystemTask;
class DailySpinTask;
class RewardedSpinTask;

class CurrentUser : public User {
public:
    using LifeSystemTask = Profile::LifeSystemTask;

    // A fresh profile: the device's identifier, fresh tasks, an empty inventory, no statistics.
    static std::shared_ptr<CurrentUser> Create();
    ~CurrentUser() override;
    CurrentUser(const CurrentUser&) = delete;
    CurrentUser& operator=(const CurrentUser&) = delete;

    // The current profile, or null before one is set.
    static CurrentUser* main();
    static std::shared_ptr<CurrentUser> mainShared();
    // Stores the profile as the current one, then `Initialize`s it.
    static void SetMain(std::shared_ptr<CurrentUser> user);
    // Schedules the three tasks with trusted time: life, daily spin, rewarded spin.
    void Initialize();

    std::shared_ptr<LifeSystemTask> lifeSystem;
    std::shared_ptr<DailySpinTask> dailySpin;
    std::shared_ptr<RewardedSpinTask> rewardedSpin;
    std::string userID;      // The backend's user id; empty until signed in.
    std::string hardwareID;  // The device's identifier.
    std::map<ItemID, int> inventory;
    int sessionCount = 0;              // Sessions played (recomputed on reading as the sum of totalCount).
    std::optional<DateTime> lastSave;  // The last cloud save, set from the backend.

    // The inventory indexer. Reading an item the profile never held first creates it with its
    // first-start count (0 for an item missing from the first-start list).
    int GetItem(ItemID item);
    // Sets the count; a change sends "Item Count Changed". Does not save: callers save.
    void SetItem(ItemID item, int value);

    class ItemAccess {
    public:
        ItemAccess(CurrentUser& user, ItemID item) : user_(user), item_(item) {}
        operator int() const { return user_.GetItem(item_); }
        ItemAccess& operator=(int value) {
            user_.SetItem(item_, value);
            return *this;
        }
        ItemAccess& operator+=(int delta) { return *this = user_.GetItem(item_) + delta; }
        ItemAccess& operator-=(int delta) { return *this = user_.GetItem(item_) - delta; }

    private:
        CurrentUser& user_;
        ItemID item_;
    };
    ItemAccess operator[](ItemID item) { return ItemAccess(*this, item); }

    // The first-start count of an item (from the profile component's list), 0 when not listed.
    static int InitialCount(ItemID item);

    // Applies `logic` to the level's statistic (made zeroed when missing) and stores it.
    void UpdateLevelStatistic(int levelNumber, const std::function<void(LevelStatistic&)>& logic);
    // True while the player is below level 2 and every inventory entry still holds its first-start count.
    bool IsEmpty() const;
    // Both profiles have the same backend user id.
    bool CompareTo(const CurrentUser& another) const { return userID == another.userID; }
    // Writes the profile on the device (UserUtils::WriteProfileOnDevice); a failure is logged and returned.
    Engine::Result<void> Save();
    // Saves only while this is the current profile: what the profile's own timers and rewards use, so
    // a late callback of a replaced profile never writes it over the current one.
    void SaveIfCurrent();

    // Appends the "user" element to `parent`.
    void Serialize(pugi::xml_node parent) const;
    // A new profile from a "user" element; a number that does not read is an error naming the element
    // and attribute. The tasks read their state but are not scheduled: making the profile current
    // (`SetMain`) schedules them.
    static Engine::Result<std::shared_ptr<CurrentUser>> Deserialize(const pugi::xml_node& element);

    // The cloud copy: name, device, the three tasks, the inventory and the best scores (the user id,
    // the last save and the other counters stay on the device).
    std::string SerializeJSON() const;
    // A new profile from the cloud copy; the tasks are not scheduled (making it current does that).
    // Text that is no JSON object, an item or level name that is not a number, or a count that is not
    // a whole number within 32 bits is an error naming it. So is a text longer than
    // `maximumCloudBytes`, refused before it is read (the server keeps 64 KiB at most; the reader
    // would hold some thirty times the text's size in values).
    static Engine::Result<std::shared_ptr<CurrentUser>> DeserializeJSON(std::string_view text);
    static constexpr std::size_t maximumCloudBytes = 1 << 20;

private:
    CurrentUser() = default;
};

}  // namespace Kestrov::Profile
