/*
 * Keeps the World's current profile and converts profiles to and from XML and JSON. Create builds
 * each profile with its three tasks, and both readers start from it, then overwrite what the
 * stored text holds; the result does nothing by itself until SetMain stores it and schedules the
 * tasks. Item counts go through GetItem and SetItem, which fill the inventory lazily from the
 * first-start list, and IsEmpty compares against that same list. Saving is explicit, and
 * SaveIfCurrent keeps a replaced profile from being written.
 */
#include "profile/CurrentUser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/Log.h"
#include "engine/World.h"
#include "kit/JSONUtility.h"
#include "profile/DailySpinTask.h"
#include "profile/LifeSystemTask.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProfileServices.h"
#include "profile/RewardedSpinTask.h"
#include "profile/TrueTime.h"
#include "profile/UserUtils.h"

namespace Kestrov::Profile {

namespace {
// Held per World, so each World has its own current profile; the shared pointer here keeps that
// profile alive.
struct CurrentUserState {
    std::shared_ptr<CurrentUser> main;
};

CurrentUserState& State() { return Engine::World::Current().State<CurrentUserState>(); }

// A whole number in decimal text, all of it, within T's range.
template <class T>
std::optional<T> ParseWhole(const char* text) {
    const char* end = text + std::strlen(text);
    T value{};
    auto [stop, error] = std::from_chars(text, end, value);
    // The whole text must be consumed: "12" gives 12 and "-5" gives -5 for a signed type, while
    // "12x", " 12", "+12" and an empty text give nothing.
    if (error != std::errc() || stop != end || stop == text) return std::nullopt;
    return value;
}

// An attribute read as a whole number: empty when the attribute is missing, an error naming the
// element and attribute when its text is not such a number.
template <class T>
Engine::Result<std::optional<T>> ReadNumber(const pugi::xml_node& element, const char* name) {
    // Two levels of result: the outer one is an error for bad text, the inner one is empty for a
    // missing attribute, so each caller decides whether a missing value is allowed.
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return std::optional<T>();
    auto value = ParseWhole<T>(attribute.value());
    if (!value)
        return Engine::Error{"profile: element \"" + std::string(element.name()) + "\" attribute \"" + name +
                             "\": \"" + attribute.value() + "\" is not a whole number in range"};
    return value;
}
// A JSON number as a 32-bit count: an integer, or a floating-point number with no fraction (the
// backend may send numbers so), within range.
std::optional<int> JSONCount(const Kit::JSONValue& value) {
    // A double holds every 32-bit integer exactly, so the range check loses nothing. 3 and 3.0
    // give 3; 3.5 is refused for its fraction and 2147483648 for its size. NaN fails the
    // comparison with its own truncation, and infinity fails the range check.
    double number = 0;
    if (value.IsInt()) {
        number = static_cast<double>(value.AsInt());
    } else if (value.IsDouble() && value.AsDouble() == std::trunc(value.AsDouble())) {
        number = value.AsDouble();
    } else {
        return std::nullopt;
    }
    // Must come before the cast, because converting an out-of-range double to int is undefined.
    if (number < INT32_MIN || number > INT32_MAX) return std::nullopt;
    return static_cast<int>(number);
}
}  // namespace

// The shared pointer has to exist before the tasks, since they are given a weak reference to it.
// The constructor is private, which rules out std::make_shared here.
std::shared_ptr<CurrentUser> CurrentUser::Create() {
    std::shared_ptr<CurrentUser> user(new CurrentUser());
    user->hardwareID = ProfileServices::DeviceIdentifier();
    user->lifeSystem = std::make_shared<LifeSystemTask>(user);
    user->dailySpin = std::make_shared<DailySpinTask>(user);
    user->rewardedSpin = std::make_shared<RewardedSpinTask>(user);
    return user;
}

CurrentUser::~CurrentUser() = default;

CurrentUser* CurrentUser::main() { return State().main.get(); }

std::shared_ptr<CurrentUser> CurrentUser::mainShared() { return State().main; }

// The profile is stored before it is initialized because a starting task may call SaveIfCurrent,
// which writes only if main() already returns this profile. Passing null clears the current
// profile and schedules nothing.
void CurrentUser::SetMain(std::shared_ptr<CurrentUser> user) {
    State().main = std::move(user);
    if (CurrentUser* current = main()) current->Initialize();
}

void CurrentUser::Initialize() {
    TrueTime::Schedule(lifeSystem);
    TrueTime::Schedule(dailySpin);
    TrueTime::Schedule(rewardedSpin);
}

// The list is searched in order, so the first entry for an item wins. Without a ProfileAssistant
// every item starts at 0.
int CurrentUser::InitialCount(ItemID item) {
    ProfileAssistant* assistant = ProfileAssistant::main();
    if (!assistant) return 0;
    for (const InitialItem& initial : assistant->firstStartInventory)
        if (initial.type == item) return initial.initialCount;
    return 0;
}

// Reading can add an entry, so this is not const, and an item that was only looked at is written
// out by later saves. The added count equals InitialCount, so a lookup does not stop IsEmpty from
// being true.
int CurrentUser::GetItem(ItemID item) {
    auto it = inventory.find(item);
    if (it == inventory.end()) it = inventory.emplace(item, InitialCount(item)).first;
    return it->second;
}

void CurrentUser::SetItem(ItemID item, int value) {
    // The difference in 64 bits: a count near the 32-bit limits must not overflow into a wrong event.
    const int64_t difference = static_cast<int64_t>(value) - GetItem(item);
    if (difference != 0) {
        // "Balance" carries the change and "Total" the new count: going from 5 to 3 sends -2 and
        // 3. For an item not held yet, GetItem supplies the first-start count, so setting 5 where
        // the list gives 3 reports +2.
        ProfileServices::SendEvent("Item Count Changed", static_cast<float>(difference),
                                   {"ItemID:" + ItemIDName(item), "Balance:" + std::to_string(difference),
                                    "Total:" + std::to_string(value)});
    }
    inventory[item] = value;
}

// `logic` works on a copy that is stored only after it returns, so nothing changes if it throws.
// sessionCount is not touched here.
void CurrentUser::UpdateLevelStatistic(int levelNumber, const std::function<void(LevelStatistic&)>& logic) {
    LevelStatistic statistic;
    if (auto it = sessions.find(levelNumber); it != sessions.end()) statistic = it->second;
    logic(statistic);
    sessions[levelNumber] = statistic;
}

// Only entries present in the inventory are compared; an item never read or set has none and
// counts as unchanged. An empty inventory below level 2 is therefore empty.
bool CurrentUser::IsEmpty() const {
    if (level() >= 2) return false;
    for (const auto& [item, count] : inventory)
        if (count != InitialCount(item)) return false;
    return true;
}

Engine::Result<void> CurrentUser::Save() {
    auto written = UserUtils::WriteProfileOnDevice(*this);
    if (!written) Engine::LogError("profile: not saved: " + written.error());
    return written;
}

void CurrentUser::SaveIfCurrent() {
    // The result can be dropped because Save has already logged a failure.
    if (main() == this) (void)Save();
}

// Element and attribute names here must match those Deserialize reads. Unset optional values are
// left out rather than written as 0, so that reading finds them unset again.
void CurrentUser::Serialize(pugi::xml_node parent) const {
    pugi::xml_node root = parent.append_child("user");
    if (lastSave) root.append_attribute("lastSave").set_value(static_cast<long long>(lastSave->Ticks()));
    root.append_attribute("id").set_value(userID.c_str());
    root.append_attribute("device").set_value(hardwareID.c_str());
    root.append_attribute("name").set_value(name.c_str());
    lifeSystem->Serialize(root.append_child("life"));
    dailySpin->Serialize(root.append_child("dailyspin"));
    rewardedSpin->Serialize(root.append_child("rewardedspin"));
    pugi::xml_node items = root.append_child("inventory");
    for (const auto& [item, count] : inventory) {
        pugi::xml_node node = items.append_child("item");
        // Items are stored by their numeric value, so renumbering ItemID would change the meaning
        // of existing profiles.
        node.append_attribute("item").set_value(static_cast<int>(item));
        node.append_attribute("count").set_value(count);
    }
    pugi::xml_node levels = root.append_child("sessions");
    for (const auto& [number, statistic] : sessions) {
        pugi::xml_node node = levels.append_child("session");
        node.append_attribute("level").set_value(number);
        node.append_attribute("score").set_value(statistic.bestScore);
        node.append_attribute("total").set_value(statistic.totalCount);
        node.append_attribute("successed").set_value(statistic.successedCount);
        node.append_attribute("failed").set_value(statistic.failedCount);
        node.append_attribute("escaped").set_value(statistic.escapedCount);
    }
}

Engine::Result<std::shared_ptr<CurrentUser>> CurrentUser::Deserialize(const pugi::xml_node& element) {
    // A null node also ends here, with an empty name in the message.
    if (!element || std::strcmp(element.name(), "user") != 0)
        return Engine::Error{"profile: the root element is \"" + std::string(element.name()) +
                             "\", not \"user\""};
    std::shared_ptr<CurrentUser> user = Create();

    auto lastSave = ReadNumber<int64_t>(element, "lastSave");
    if (!lastSave) return Engine::Error{lastSave.error()};
    if (lastSave.value()) user->lastSave = DateTime(*lastSave.value());
    if (auto a = element.attribute("name")) user->name = a.value();
    if (auto a = element.attribute("id")) user->userID = a.value();
    // Create has already filled in this device's identifier; it stays when the attribute is
    // missing, and a stored one replaces it.
    if (auto a = element.attribute("device")) user->hardwareID = a.value();

    // A missing "inventory" element gives a null node without children, so the loop simply does
    // not run.
    for (pugi::xml_node node : element.child("inventory").children()) {
        auto item = ReadNumber<int>(node, "item");
        if (!item) return Engine::Error{item.error()};
        auto count = ReadNumber<int>(node, "count");
        if (!count) return Engine::Error{count.error()};
        if (!item.value() || !count.value())
            return Engine::Error{"profile: an inventory entry lacks its \"item\" or \"count\" attribute"};
        // A later duplicate overwrites an earlier one. Unknown numbers are kept as they are, so a
        // profile written by a newer game keeps its items.
        user->inventory[static_cast<ItemID>(*item.value())] = *count.value();
    }

    // The order must follow the fields of LevelStatistic, because the values are passed to it by
    // position below.
    static constexpr const char* counters[] = {"score", "total", "successed", "failed", "escaped"};
    for (pugi::xml_node node : element.child("sessions").children()) {
        auto number = ReadNumber<int>(node, "level");
        if (!number) return Engine::Error{number.error()};
        if (!number.value()) return Engine::Error{"profile: a level statistic lacks its \"level\" attribute"};
        int values[5] = {};
        for (int i = 0; i < 5; ++i) {
            auto value = ReadNumber<int>(node, counters[i]);
            if (!value) return Engine::Error{value.error()};
            // A missing counter reads as 0, unlike a missing level, which is an error; a counter
            // with unreadable text is an error too.
            values[i] = value.value().value_or(0);
        }
        user->sessions[*number.value()] =
            LevelStatistic{values[0], values[1], values[2], values[3], values[4]};
    }

    // Derived rather than stored: two levels with totals of 3 and 4 give 7. Summing after the loop
    // counts a duplicated level once, with its last values.
    user->sessionCount = 0;
    for (const auto& [number, statistic] : user->sessions) user->sessionCount += statistic.totalCount;

    user->lifeSystem->Deserialize(element.child("life"));
    user->dailySpin->Deserialize(element.child("dailyspin"));
    user->rewardedSpin->Deserialize(element.child("rewardedspin"));
    return user;
}

std::string CurrentUser::SerializeJSON() const {
    Kit::JSONValue::Map items;
    // JSON member names are strings, so item and level numbers become text: five of item 3 are
    // written as "3": 5. DeserializeJSON turns the names back with ParseWhole.
    for (const auto& [item, count] : inventory) items.Set(std::to_string(static_cast<int>(item)), count);
    Kit::JSONValue::Map scores;
    for (const auto& [number, statistic] : sessions) scores.Set(std::to_string(number), statistic.bestScore);
    Kit::JSONValue::Map root;
    root.Set("name", name);
    root.Set("device", hardwareID);
    root.Set("life", lifeSystem->Serialize());
    root.Set("dailyspin", dailySpin->Serialize());
    root.Set("rewardedspin", rewardedSpin->Serialize());
    root.Set("inventory", std::move(items));
    root.Set("score", std::move(scores));
    return Kit::JSONUtility::Serialize(Kit::JSONValue(std::move(root)));
}

Engine::Result<std::shared_ptr<CurrentUser>> CurrentUser::DeserializeJSON(std::string_view text) {
    // The size is checked first so that an oversized text never reaches the reader.
    if (text.size() > maximumCloudBytes)
        return Engine::Error{"cloud profile: the text is " + std::to_string(text.size()) +
                             " bytes, more than the limit of " + std::to_string(maximumCloudBytes)};
    auto read = Kit::JSONUtility::Read(text);
    if (!read) return Engine::Error{"cloud profile: " + read.error()};
    if (!read.value().IsMap()) return Engine::Error{"cloud profile: the text is not a JSON object"};
    // `root` refers into `read`, which must stay alive until the end of the method.
    const Kit::JSONValue& root = read.value();
    std::shared_ptr<CurrentUser> user = Create();
    // A missing or wrongly typed name or device is skipped instead of failing the read; the device
    // then stays the one Create set. userID and lastSave are not in this copy and remain unset.
    if (root.Get("name").IsString()) user->name = root.Get("name").AsString();
    if (root.Get("device").IsString()) user->hardwareID = root.Get("device").AsString();
    user->lifeSystem->Deserialize(root.Get("life").AsMap());
    user->dailySpin->Deserialize(root.Get("dailyspin").AsMap());
    user->rewardedSpin->Deserialize(root.Get("rewardedspin").AsMap());
    for (const auto& [member, value] : root.Get("inventory").AsMap()) {
        auto item = ParseWhole<int>(member.c_str());
        if (!item)
            return Engine::Error{"cloud profile: inventory member \"" + member + "\" is not an item number"};
        auto count = JSONCount(value);
        if (!count)
            return Engine::Error{"cloud profile: inventory item " + member +
                                 ": the count is not a whole number within 32 bits"};
        user->inventory[static_cast<ItemID>(*item)] = *count;
    }
    for (const auto& [member, value] : root.Get("score").AsMap()) {
        auto number = ParseWhole<int>(member.c_str());
        if (!number)
            return Engine::Error{"cloud profile: score member \"" + member + "\" is not a level number"};
        auto score = JSONCount(value);
        if (!score)
            return Engine::Error{"cloud profile: the score of level " + member +
                                 " is not a whole number within 32 bits"};
        // Indexing creates the level's statistic if needed and sets just the best score; the other
        // counters stay zeroed because the cloud copy has none.
        user->sessions[*number].bestScore = *score;
    }
    user->sessionCount = 0;
    // With no totals in the cloud copy, this sum comes to 0.
    for (const auto& [number, statistic] : user->sessions) user->sessionCount += statistic.totalCount;
    return user;
}

}  // namespace Kestrov::Profile
