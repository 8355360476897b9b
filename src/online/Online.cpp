/*
 * Keeps the player's online session: the sign-in, the cloud copy of the profile, the list of
 * players and their pictures. With a server set, Connect gets a token, loads the cloud copy,
 * settles which copy counts, uploads it and then starts loading friends. The avatar queue runs
 * beside it in a routine of its own. `mode` is the shared switch that Login and others test before
 * they act. Backend answers are polled once a frame, so the profile or the mode may have been
 * replaced by the time a wait ends. Failed connections meet in OnConnectionFailed, which goes back
 * to the offline player list.
 */
#include "online/Online.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/World.h"
#include "kit/JSONUtility.h"
#include "kit/URandom.h"
#include "level/LevelAssistant.h"
#include "level/LevelDesign.h"
#include "meta/Question.h"
#include "online/OnlineBackend.h"
#include "online/OnlineSignIn.h"
#include "profile/CurrentUser.h"
#include "profile/FriendUser.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileServices.h"
#include "profile/TrueTime.h"
#include "ui/Button.h"

// The routines wait with plain loops over WaitFrame: GCC 12 releases a lambda's captured shared
// pointer twice when the lambda is a temporary of a co_await expression (seen under
// AddressSanitizer), so no waiting condition here captures anything that is not trivially copied.

namespace Kestrov::Online {

using Kit::JSONUtility;
using Kit::JSONValue;
using Profile::CurrentUser;
using Profile::FriendUser;
using UserResult = Online::ResultOf<std::shared_ptr<CurrentUser>>;

namespace {

std::string ReplaceAllOnline(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
    // again. `from` must not be empty: it would match at every position and the loop would not
    // end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A phrase with its "\n" as line breaks.
std::string Localized(const std::string& key) {
    return ReplaceAllOnline(Profile::ProfileServices::Localize(key), "\\n", "\n");
}

// Composite formatting of "{0}".."{9}".
std::string FormatOnline(std::string text, const std::vector<std::string>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        text = ReplaceAllOnline(std::move(text), "{" + std::to_string(i) + "}", values[i]);
    return text;
}

std::string Upper(std::string text) {
    // Works byte by byte. The inner cast is needed because std::toupper is undefined for the
    // negative values a signed char gives for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A social id that may name a file and a path of the server: what the server itself hands out.
bool SafeId(const std::string& id) {
    // The id becomes part of a file name in AvatarDownloader, so dots and slashes are refused
    // along with empty and overlong ids.
    if (id.empty() || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}


}  // namespace

// Copies the settings only. Token, mode, players and backend belong to a running session and are
// not handed to the copy.
Online::Online(const Online& other)
    : Kit::ComponentAssistant<Online>(other),
      me(other.me),
      fakeUsers(other.fakeUsers),
      permissions(other.permissions),
      server(other.server),
      avatarFolder(other.avatarFolder),
      browser(other.browser) {}

Online::~Online() = default;

OnlineBackend& Online::backend() {
    // Made on first use. Code that only wants to reset a session tests `backend_` itself, so that
    // it does not create a backend just to reset it.
    if (!backend_) backend_ = std::make_shared<OnlineBackend>(server);
    return *backend_;
}

void Online::Awake() {
    // Disabled makes Login and OfflineQuestion return at once, so nothing tries to sign in without
    // a server.
    if (server.empty()) mode = FacebookMode::Disabled;
}

void Online::Start() {
    // Started with or without a server, because this routine also supplies the preset pictures of
    // `me` and the generated players.
    StartRoutine(AvatarDownloader());
    if (server.empty()) {
        // Nothing online: the generated players stand in for friends once the levels are known.
        StartRoutine([](Online* self) -> Engine::Routine {
            // `self` is a parameter, not a capture: a coroutine keeps its parameters in its own
            // frame, while captures live in the lambda object, which is gone once this statement
            // ends.
            co_await Engine::WaitUntil([] {
                auto* levels = Level::LevelAssistant::main();
                return levels && levels->loaded;
            });
            self->ResetPlayers();
            self->RefreshCounters();
        }(this));
        return;
    }
    // Not forced: without a token it settles on Offline, opening no browser and showing no
    // message.
    StartRoutine(Connect(false));
}

void Online::OnDestroy() {
    // The sign-in's threads and port end with it; the backend's worker answers what is left.
    signIn_.reset();
    backend_.reset();
}

void Online::RefreshCounters() { Profile::ItemCounter::RefreshAll(); }

// The list without friends: the current user first, then the generated players. Listeners are
// called last, when the list is complete.
void Online::ResetPlayers() {
    players.clear();
    if (auto current = CurrentUser::mainShared()) players.push_back(current);
    for (auto& fake : GetFakeUsers()) players.push_back(fake);
    onPlayersChanged.Invoke();
}

void Online::Tell(const std::string& message) {
    // Through the question dialog, one answer; the dialog may be busy with another question, which
    // then keeps its place (the message is in the log too).
    auto* question = Meta::Question::main();
    if (!question || question->Wait()) return;
    question->Ask(Localized("offline/title"), message, {Localized("common/ok")});
}

// Digs the text out of a JSON error: {"error":{"message":"x"}} and {"error":"x"} both give x.
// Whatever has another shape, plain text included, comes back unchanged.
std::string Online::Readable(const std::string& error) {
    auto read = JSONUtility::Read(error);
    if (read && read.value().IsMap()) {
        const JSONValue& inner = read.value().Get("error");
        if (inner.IsMap() && inner.Get("message").IsString()) return inner.Get("message").AsString();
        if (inner.IsString()) return inner.AsString();
    }
    return error;
}

// The common way back to offline. An empty `error` means there was simply no session: the state is
// cleared and `lastError_` emptied, but nothing is logged or shown. `tell` governs the general
// failure message only; the notice about an unreachable server does not depend on it.
void Online::OnConnectionFailed(const std::string& error, bool tell) {
    signIn_.reset();
    if (backend_) backend_->Reset();
    accessToken_.clear();
    facebookID_.clear();
    ResetPlayers();
    if (mode != FacebookMode::Offline) {
        mode = FacebookMode::Offline;
        RefreshCounters();
    }
    lastError_ = error;
    if (error.empty()) return;
    Engine::LogError("Online: Failed: " + error);
    const std::string readable = Readable(error);
    // rfind with position 0 tests for a prefix. The case hangs on the wording of the error, so the
    // two texts must change together.
    const bool unreachable = readable.rfind("No answer from ", 0) == 0;
    if (unreachable) {
        // Once a run: the game plays on offline and says so.
        if (toldUnreachable_) return;
        toldUnreachable_ = true;
        Tell(ReplaceAllOnline(Localized("online/unreachable"), "{server}", server));
        return;
    }
    // "Canceled" is also what Conflict reports when the player picks neither copy, and someone who
    // has just cancelled needs no dialog about it.
    if (tell && error != "Canceled") Tell(Localized("online/failed") + "\n" + readable);
}

// Goes on step by step, and a failed step calls OnConnectionFailed and ends the routine. `force`
// decides what happens without a token: true opens the sign-in, false stays offline. With a token
// from earlier, the browser part is skipped and the session is set up again from "/me" on.
Engine::Routine Online::Connect(bool force) {
    if (server.empty()) co_return;
    // While this mode holds, Login returns at once, so another press does not start a second
    // Connect.
    mode = FacebookMode::Processing;
    RefreshCounters();
    // ResetPlayers below needs the levels, since GetFakeUsers takes the scores of the generated
    // players from the level designs.
    co_await Engine::WaitUntil([] {
        auto* levels = Level::LevelAssistant::main();
        return levels && levels->loaded;
    });
    ResetPlayers();
    // Trusted time dates the saves; when it does not come, the server's clock does.
    {
        const double until = Engine::World::Current().clock().unscaledTime() + trustedTimeSeconds;
        while (!Profile::TrueTime::IsKnown() && Engine::World::Current().clock().unscaledTime() < until)
            co_await Engine::WaitFrame{};
    }
    const bool signedIn = !accessToken_.empty();
    mode = signedIn ? FacebookMode::Online : FacebookMode::Offline;
    RefreshCounters();
    if (!signedIn && !force) {
        OnConnectionFailed("", false);
        co_return;
    }
    if (!signedIn) {
        // The server first: a browser opened on an address that does not answer helps nobody.
        auto health = backend().Graph("/health", "");
        while (!health->done()) co_await Engine::WaitFrame{};
        if (!health->IsSuccess()) {
            OnConnectionFailed(health->error(), true);
            co_return;
        }
        signIn_ = std::make_shared<OnlineSignIn>(server, permissions,
                                                 browser ? OnlineSignIn::BrowserOpener(browser)
                                                         : OnlineSignIn::BrowserOpener(OnlineSignIn::OpenSystemBrowser));
        // A reference of its own, because OnConnectionFailed and Logout reset `signIn_` while this
        // routine is still reading the object's state and error.
        std::shared_ptr<OnlineSignIn> signIn = signIn_;
        if (auto started = signIn->Start(); !started) {
            OnConnectionFailed(signIn->error().empty() ? started.error() : signIn->error(), true);
            co_return;
        }
        mode = FacebookMode::Processing;
        RefreshCounters();
        // The deadline counts only while the browser is awaited; once the state has moved on, the
        // sign-in may take longer. Cancel does not leave the loop by itself: the routine keeps
        // polling until the state is SignedIn or Failed.
        const double until = Engine::World::Current().clock().unscaledTime() + signInSeconds;
        for (;;) {
            const auto state = signIn->state();
            if (state == OnlineSignIn::State::SignedIn || state == OnlineSignIn::State::Failed) break;
            if (state == OnlineSignIn::State::WaitingForBrowser &&
                Engine::World::Current().clock().unscaledTime() >= until)
                signIn->Cancel();
            co_await Engine::WaitFrame{};
        }
        if (signIn->state() == OnlineSignIn::State::Failed) {
            OnConnectionFailed(signIn->error(), true);
            co_return;
        }
        const auto token = signIn->token();
        if (!token || token->token.empty()) {
            OnConnectionFailed("Access token is null", true);
            co_return;
        }
        accessToken_ = token->token;
        facebookID_ = token->userId;
        std::string granted;
        for (const auto& permission : token->permissions) granted += (granted.empty() ? "" : ", ") + permission;
        // The token itself never goes to the log.
        Engine::LogMessage("Online: signed in as " + facebookID_ + " with " + granted);
    }
    if (accessToken_.empty()) co_return;

    auto me = backend().Graph("/me?fields=id,first_name,friends", accessToken_);
    while (!me->done()) co_await Engine::WaitFrame{};
    if (!me->IsSuccess()) {
        Engine::LogError("Online: " + me->error());
        OnConnectionFailed("Getting FB info error", true);
        co_return;
    }
    const JSONValue socialUser = me->data().IsMap() ? me->data() : JSONValue();

    // A session left from an earlier Connect is dropped first, so that the new one belongs to the
    // present token.
    if (backend().authenticated()) backend().Reset();
    auto connected = backend().Authenticate(accessToken_);
    while (!connected->done()) co_await Engine::WaitFrame{};
    if (!connected->IsSuccess()) {
        OnConnectionFailed("GameSpark Connection failed:\n" + connected->error(), true);
        co_return;
    }
    const std::string backendUserId =
        connected->data().Get("userId").IsString() ? connected->data().Get("userId").AsString() : "";
    // The id is required because it is stamped on the profile below, and Choose takes a non-empty
    // `userID` as the sign of a profile already tied to an account.
    if (backendUserId.empty()) {
        OnConnectionFailed("GameSpark Connection failed", true);
        co_return;
    }

    // Routines return no value, so the sub-routines write into a shared result that both sides
    // keep alive over the frames.
    auto loaded = std::make_shared<UserResult>();
    co_await LoadUser(loaded);
    if (!loaded->IsSuccess()) {
        OnConnectionFailed(loaded->error, true);
        co_return;
    }
    auto actual = std::make_shared<UserResult>();
    std::shared_ptr<CurrentUser> device = CurrentUser::mainShared();
    co_await GetActualUser(device, loaded->result, actual);
    if (!actual->IsSuccess()) {
        OnConnectionFailed(actual->error, true);
        co_return;
    }
    std::shared_ptr<CurrentUser> chosen = actual->result;
    // Nothing is swapped when the device's own copy was chosen. Otherwise the device's counts must
    // be carried over before SetMain, which replaces the profile they are read from.
    if (chosen && chosen != CurrentUser::mainShared()) {
        if (auto* device = CurrentUser::main()) KeepDeviceCounts(*chosen, *device);
        CurrentUser::SetMain(chosen);
    }
    CurrentUser* current = CurrentUser::main();
    if (!current) co_return;
    // Stamped before both saves, so the file on the device and the upload carry the account. At
    // the next Connect this `userID` sends Choose into its branch for linked profiles.
    current->userID = backendUserId;
    current->facebookID = facebookID_;
    current->hardwareID = Profile::ProfileServices::DeviceIdentifier();
    current->name = socialUser.Get("first_name").IsString() ? socialUser.Get("first_name").AsString() : "";
    (void)current->Save();
    if (auto& refreshMap = Profile::ProfileServices::Current().refreshLevelMap) refreshMap();
    RefreshCounters();

    // A failed upload does not end the connection: it is logged and the mode still becomes Online.
    // Friends load in a separate routine, so Connect finishes without waiting for them.
    auto saved = std::make_shared<Result>();
    co_await SaveUser(saved);
    Engine::LogMessage(std::string("User Loaded: ") + (saved->IsSuccess() ? "True" : "False"));
    lastError_.clear();
    mode = FacebookMode::Online;
    StartRoutine(LoadFriends());
    RefreshCounters();
}

// When already online, the kept token is used again and the session is renewed without a browser.
void Online::Login() {
    if (mode == FacebookMode::Processing || mode == FacebookMode::Disabled) return;
    StartRoutine(Connect(true));
}

void Online::Logout() {
    signIn_.reset();
    if (backend_) backend_->Reset();
    accessToken_.clear();
    facebookID_.clear();
    // Only a profile in use online is replaced by a fresh one; logging out while offline leaves
    // the device's profile alone. ResetPlayers comes after the swap because it puts the current
    // user at the head of the list.
    if (mode == FacebookMode::Online) {
        CurrentUser::SetMain(CurrentUser::Create());
        mode = FacebookMode::Offline;
        if (auto& refreshMap = Profile::ProfileServices::Current().refreshLevelMap) refreshMap();
        RefreshCounters();
    }
    ResetPlayers();
}

void Online::Save() {
    if (!IsOnline()) return;
    // Nobody waits for this result. The routine keeps it alive, and SaveUser logs a failure
    // itself.
    auto result = std::make_shared<Result>();
    StartRoutine(SaveUser(result, [](const Result&) {}));
}

Engine::Routine Online::SaveUser(std::shared_ptr<Result> result, std::function<void(const Result&)> onComplete) {
    CurrentUser* user = CurrentUser::main();
    if (!user) {
        result->error = "No profile to save";
        co_return;
    }
    // The main profile may be replaced while the answer is under way, for instance by Logout. The
    // time is then written to neither profile, as the answer belongs to the one that was sent. The
    // weak pointer avoids keeping a replaced profile alive just for this check.
    std::weak_ptr<CurrentUser> sent = CurrentUser::mainShared();
    auto answer = backend().LogEvent("SaveUser", {{"Data", user->SerializeJSON()}});
    while (!answer->done()) co_await Engine::WaitFrame{};
    if (!answer->IsSuccess()) {
        Engine::LogError("Online: SaveUser: " + answer->error());
        result->error = answer->error();
    } else if (auto saved = sent.lock(); saved && saved == CurrentUser::mainShared()) {
        // The save's time as the server keeps it, so the device's and the cloud's compare on one
        // clock; trusted time when the server gave none.
        const JSONValue& lastSave = answer->data().Get("lastSave");
        if (lastSave.IsInt() && lastSave.AsInt() > 0) {
            saved->lastSave = ServerTimeParse(lastSave.AsInt());
        } else if (auto now = Profile::TrueTime::Now()) {
            saved->lastSave = now.value();
        }
        (void)saved->Save();
    }
    if (onComplete) onComplete(*result);
}

// A missing or null "profile" is a new account and gives a fresh user, but one that does not read
// is an error: taken for a fresh user, it could lose to the device's copy and be overwritten by
// the next upload. "lastSave" may be absent, "userID" may not, and it replaces the id read from
// the profile.
Engine::Result<std::shared_ptr<CurrentUser>> Online::ReadLoadUser(const JSONValue& data) {
    if (!data.IsMap()) return Engine::Error{"the LoadUser answer is no JSON object"};
    std::shared_ptr<CurrentUser> user;
    const JSONValue* profile = data.AsMap().Find("profile");
    if (profile && !profile->IsNull()) {
        if (!profile->IsMap()) return Engine::Error{"the LoadUser answer's \"profile\" is no JSON object"};
        auto read = CurrentUser::DeserializeJSON(JSONUtility::Serialize(*profile));
        if (!read) return Engine::Error{"the cloud copy of the profile does not read: " + read.error()};
        user = std::move(read).value();
    } else {
        user = CurrentUser::Create();
    }
    const JSONValue* lastSave = data.AsMap().Find("lastSave");
    if (lastSave && !lastSave->IsNull()) {
        // Milliseconds since 1970 up to the year 9999.
        if (!lastSave->IsInt() || lastSave->AsInt() < 0 || lastSave->AsInt() > 253'402'300'799'999)
            return Engine::Error{"the LoadUser answer's \"lastSave\" is not a time in milliseconds since 1970"};
        user->lastSave = ServerTimeParse(lastSave->AsInt());
    }
    const JSONValue* userID = data.AsMap().Find("userID");
    if (!userID || !userID->IsString() || userID->AsString().empty())
        return Engine::Error{"the LoadUser answer has no \"userID\" text"};
    user->userID = userID->AsString();
    return user;
}

Engine::Routine Online::LoadUser(std::shared_ptr<UserResult> result) {
    // Called from Connect, the mode is already Processing and stays Connect's to change. Called
    // from any other mode, it is Processing for the length of the request and then put back.
    const FacebookMode before = mode;
    if (before != FacebookMode::Processing) {
        mode = FacebookMode::Processing;
        RefreshCounters();
    }
    auto answer = backend().LogEvent("LoadUser");
    while (!answer->done()) co_await Engine::WaitFrame{};
    if (answer->IsSuccess()) {
        auto read = ReadLoadUser(answer->data());
        if (read) {
            result->result = std::move(read).value();
        } else {
            // A garbled answer: nothing of the device's profile is replaced, nothing is uploaded.
            result->error = "The server's cloud copy cannot be used: " + read.error();
            Engine::LogError("Online: " + result->error);
        }
    } else {
        Engine::LogError("Online: LoadUser: " + answer->error());
        result->error = answer->error();
    }
    if (before != FacebookMode::Processing) {
        mode = before;
        RefreshCounters();
    }
}

// Gives the copy to use, or sets `ask` and returns null when the player has to decide. For a
// linked profile on which CompareTo agrees, the later save wins: device 12:05 against cloud 12:00
// gives the device's. Equal times, or a time missing on either side, give the cloud's. SaveUser
// takes the time from the server where it can, which is what makes the two comparable.
std::shared_ptr<CurrentUser> Online::Choose(const std::shared_ptr<CurrentUser>& offline,
                                            const std::shared_ptr<CurrentUser>& online, bool& ask) {
    ask = false;
    if (!online) return offline;
    if (!offline) return online;
    if (!offline->userID.empty()) {
        if (offline->CompareTo(*online)) {
            if (offline->lastSave && online->lastSave && *offline->lastSave > *online->lastSave) return offline;
            return online;
        }
        ask = true;
        return nullptr;
    }
    // The device's profile has no account yet. If both copies hold progress the player is asked;
    // if one is empty the other is taken, and if both are empty the device's stays.
    if (!offline->IsEmpty() && !online->IsEmpty()) {
        ask = true;
        return nullptr;
    }
    return online->IsEmpty() ? offline : online;
}

Engine::Routine Online::GetActualUser(std::shared_ptr<CurrentUser> offline, std::shared_ptr<CurrentUser> online,
                                      std::shared_ptr<UserResult> result) {
    bool ask = false;
    result->result = Choose(offline, online, ask);
    // Conflict takes the cloud copy first, the reverse of the order here. Its choice or its error
    // ends up in the same `result`.
    if (ask) co_await Conflict(online, offline, result);
}

std::string Online::FormatDate(Profile::DateTime time) {
    // ToString gives "yyyy-MM-dd HH:mm:ss".
    const std::string text = time.ToString();
    // Cuts by position: "2024-03-05 14:07:09" becomes "05.03.2024 14:07". A text shorter than 16
    // characters is returned as it is, since substr throws when its start lies past the end.
    if (text.size() < 16) return text;
    return text.substr(8, 2) + "." + text.substr(5, 2) + "." + text.substr(0, 4) + " " + text.substr(11, 5);
}

std::string Online::Summary(const CurrentUser& user, bool cloud) {
    CurrentUser& counts = const_cast<CurrentUser&>(user);
    // The zone is added for display only; the stored time is not changed. A profile without a save
    // time shows "-".
    const std::string when =
        user.lastSave ? FormatDate(*user.lastSave + Profile::TrueTime::Zone()) : std::string("-");
    return FormatOnline("{0} ({1})\n{2}\n<sprite name=\"IL_Gem\">{3} <sprite name=\"IL_Spin\">{4} "
                        "<sprite name=\"IL_Life\">{5}",
                        {Upper(Localized(cloud ? "conflict/online" : "conflict/offline")), when,
                         ReplaceAllOnline(Localized("level"), "{level}", std::to_string(user.level())),
                         std::to_string(counts.GetItem(Profile::ItemID::coin)),
                         std::to_string(counts.GetItem(Profile::ItemID::spin)),
                         std::to_string(counts.GetItem(Profile::ItemID::life))});
}

Engine::Routine Online::Conflict(std::shared_ptr<CurrentUser> cloud, std::shared_ptr<CurrentUser> local,
                                 std::shared_ptr<UserResult> result) {
    auto* question = Meta::Question::main();
    if (!question) {
        result->error = "Canceled";
        co_return;
    }
    const std::string message =
        FormatOnline(Localized("conflict/description"), {Summary(*cloud, true), Summary(*local, false)});
    // Another question on screen first has its answer.
    while (question->Wait()) co_await Engine::WaitFrame{};
    // The order of the answers fixes the numbers in the switch below: 0 is the cloud's copy, 1 the
    // device's. Other results count as "Canceled", which Connect passes to OnConnectionFailed, so
    // the player ends up offline with the device's profile unchanged.
    question->Ask(Localized("conflict/title"), message,
                  {Localized("conflict/online"), Localized("conflict/offline"), Localized("cancel")});
    while (question->Wait()) co_await Engine::WaitFrame{};
    switch (question->GetResult()) {
        case 0: result->result = cloud; break;
        case 1: result->result = local; break;
        default: result->error = "Canceled"; break;
    }
}

// For a level known to both, the device's statistic is taken whole except for the best score. With
// best 900 and total 4 in `chosen` and best 500 and total 10 on the device, the level ends with
// best 900 and total 10. Levels found only in `chosen` stay as they are, and those found only on
// the device are not added.
void Online::KeepDeviceCounts(CurrentUser& chosen, const CurrentUser& device) {
    for (auto& [level, statistic] : chosen.sessions) {
        auto on = device.sessions.find(level);
        if (on == device.sessions.end()) continue;
        const int best = statistic.bestScore;
        statistic = on->second;
        statistic.bestScore = best;
    }
    // Added up anew because the totals have just been replaced. If another level contributes 2 to
    // the 10 above, `sessionCount` is 12.
    int total = 0;
    for (const auto& [level, statistic] : chosen.sessions) total += statistic.totalCount;
    chosen.sessionCount = total;
}

// An answer without a list is an error as a whole, but an entry that does not read is logged and
// skipped, so one bad friend does not cost the player the others.
Engine::Result<std::vector<std::shared_ptr<FriendUser>>> Online::ReadFriends(const JSONValue& data) {
    if (!data.IsMap() || !data.Get("friends").IsList())
        return Engine::Error{"the GetFriends answer has no \"friends\" list"};
    std::vector<std::shared_ptr<FriendUser>> friends;
    for (const JSONValue& one : data.Get("friends").AsList()) {
        auto read = FriendUser::ReadJSON(JSONUtility::Serialize(one));
        if (!read) {
            Engine::LogError("Online: " + read.error());
            continue;
        }
        friends.push_back(std::move(read).value());
    }
    return friends;
}

Engine::Routine Online::LoadFriends() {
    players.clear();
    auto answer = backend().LogEvent("GetFriends");
    while (!answer->done()) co_await Engine::WaitFrame{};
    if (!answer->IsSuccess()) {
        Engine::LogError("Online: GetFriends: " + answer->error());
        RefreshCounters();
        co_return;
    }
    auto friends = ReadFriends(answer->data());
    if (!friends) {
        Engine::LogError("Online: " + friends.error());
        ResetPlayers();
        RefreshCounters();
        co_return;
    }
    // The same order as in ResetPlayers, with the friends in between. The current user is fetched
    // only now because it may have been replaced during the wait.
    if (auto current = CurrentUser::mainShared()) players.push_back(current);
    for (auto& one : friends.value()) players.push_back(one);
    for (auto& fake : GetFakeUsers()) players.push_back(fake);
    onPlayersChanged.Invoke();
    RefreshCounters();
}

std::vector<std::shared_ptr<FriendUser>> Online::GetFakeUsers() const {
    std::vector<std::shared_ptr<FriendUser>> users;
    auto* catalogue = Level::LevelAssistant::main();
    const int count = catalogue ? static_cast<int>(catalogue->designs.size()) : 0;
    std::vector<int> levels;
    // The level a generated player has reached runs from 4 to one past the last design: 10 designs
    // give 4 to 11, 2 designs give only 3, and none gives only 1. The list is therefore never
    // empty.
    for (int level = std::min(4, count + 1); level <= count + 1; ++level) levels.push_back(level);
    for (size_t i = 0; i < fakeUsers.size(); ++i) {
        // The seed depends on the index alone, so a rebuilt list starts from the same seeds and
        // the generated players do not change under the player's eyes.
        Kit::URandom random(static_cast<int32_t>(2703 + i));
        auto user = std::make_shared<FriendUser>();
        user->fake = true;
        // The index as text is also the key under which AvatarDownloader stores this player's
        // preset picture; the two must stay the same.
        user->facebookID = std::to_string(i);
        user->name = fakeUsers[i].name;
        const int level = random.ValueRange<int>("Level", levels).value_or(1);
        for (int j = 1; j < level; ++j) {
            auto design = catalogue ? catalogue->GetDesign(j) : nullptr;
            if (!design) continue;
            const int first = design->firstStarScore, third = design->thirdStarScore;
            // Scores lie between the first star and half the star span above the third: with stars
            // at 1000 and 3000, the range is 1000 to 4000.
            user->sessions[j].bestScore = random.Range(first, third + (third - first) / 2, std::to_string(j));
        }
        users.push_back(std::move(user));
    }
    return users;
}

Profile::DateTime Online::ServerTimeParse(int64_t value) {
    // Dividing first gives the ticks of one millisecond, so 1500 lands one and a half seconds
    // after the start of 1970.
    return Profile::DateTime(Profile::DateTime::UnixEpochTicks + value * (Profile::DateTime::TicksPerSecond / 1000));
}

Engine::Routine Online::OfflineQuestion() {
    if (mode == FacebookMode::Online || mode == FacebookMode::Disabled) co_return;
    auto* question = Meta::Question::main();
    if (!question) co_return;
    while (question->Wait()) co_await Engine::WaitFrame{};
    question->Ask(Localized("offline/title"), Localized("offline/description"),
                  {Localized("offline/signin"), Localized("offline/cancel")});
    while (question->Wait()) co_await Engine::WaitFrame{};
    // Answer 0 is the sign-in. The mode is read again because a connection may have begun while
    // the question was open.
    if (question->GetResult() != 0 || mode == FacebookMode::Processing) co_return;
    // The connection is Online's own routine: the row that asked may be rebuilt meanwhile (the
    // players change), which ends its routines but must not end the sign-in.
    Engine::RoutineHandle connecting = StartRoutine(Connect(true));
    while (connecting) co_await Engine::WaitFrame{};
}

// The parameters are taken by value because the routine runs on over several frames, when
// references to the caller's arguments could already dangle.
Engine::Routine Online::PostSocial(std::string path, JSONValue body, std::shared_ptr<Result> result) {
    if (accessToken_.empty()) {
        result->error = "Not signed in";
        co_return;
    }
    auto answer = backend().PostSocial(path, accessToken_, JSONUtility::Serialize(body));
    while (!answer->done()) co_await Engine::WaitFrame{};
    result->error = answer->error();
    Engine::LogMessage("Online: " + path + ": " + (answer->IsSuccess() ? JSONUtility::Serialize(answer->data())
                                                                         : answer->error()));
}

Engine::Connection Online::StartOnClick(Engine::Component& owner, Engine::Routine (*routine)()) {
    auto* button = owner.gameObject()->GetComponent<UI::Button>();
    if (!button) return {};
    // The button may outlive the component that asked, so the handler holds it weakly and does
    // nothing once it is gone or disabled. The routine itself is started on the main Online and
    // does not end with the owner.
    Engine::WeakRef<Engine::Component> self(&owner);
    return button->onClick.Connect([self, routine] {
        if (!self || !self->isActiveAndEnabled()) return;
        if (auto* online = main()) online->StartRoutine(routine());
    });
}

void Online::OrderAvatar(const std::string& userID) {
    // An id is in the queue at most once, and not at all when its picture is known.
    // AvatarDownloader relies on this when it removes an order by searching for it.
    if (userID.empty() || avatars.count(userID)) return;
    if (std::find(avatarOrders.begin(), avatarOrders.end(), userID) != avatarOrders.end()) return;
    avatarOrders.push_back(userID);
}

// A known picture is returned at once and the callback is not connected. Otherwise the callback
// hears of each picture that arrives, not just this one, so it must compare the id it is given.
// `subscription` receives the connection, with which the caller can end it.
std::optional<std::string> Online::GetOrOrderAvatar(
    const std::string& userID, std::function<void(const std::string&, const std::string&)> callback,
    Engine::Connection* subscription) {
    if (userID.empty()) return std::nullopt;
    if (auto found = avatars.find(userID); found != avatars.end()) return found->second;
    OrderAvatar(userID);
    if (callback) {
        Engine::Connection connection = onAvatarDownloaded.Connect(std::move(callback));
        if (subscription) *subscription = connection;
    }
    return std::nullopt;
}

Engine::Routine Online::AvatarDownloader() {
    // Filled before the first order is served, so these ids are answered from the map and never
    // requested from the server.
    avatars["ME"] = me.avatar;
    for (size_t i = 0; i < fakeUsers.size(); ++i) avatars[std::to_string(i)] = fakeUsers[i].avatar;
    for (;;) {
        while (avatarOrders.empty()) co_await Engine::WaitFrame{};
        const std::string id = avatarOrders.front();
        if (auto found = avatars.find(id); found != avatars.end()) {
            // The order is removed and the picture copied before listeners run, since they may
            // order further avatars or change the map.
            avatarOrders.pop_front();
            const std::string picture = found->second;
            onAvatarDownloaded.Invoke(id, picture);
            continue;
        }
        std::string failure;
        if (!SafeId(id)) {
            failure = "\"" + id.substr(0, 80) + "\" is no player id";
        } else if (server.empty() || accessToken_.empty()) {
            failure = "not signed in";
        } else {
            // The id stays in the queue during the download, so OrderAvatar turns down a second
            // order for it. Nothing else may take it out meanwhile: the erase calls below expect
            // to find it.
            auto answer = backend().Picture(id, accessToken_);
            while (!answer->done()) co_await Engine::WaitFrame{};
            const std::string& bytes = answer->raw();
            if (!answer->IsSuccess()) {
                // Tested before a file is made, so an answer that is no picture does not end up in
                // the folder.
                failure = Readable(answer->error());
            } else if (bytes.size() < 54 || bytes.size() > (1u << 20) || bytes.compare(0, 2, "BM") != 0) {
                failure = "the server's picture is no BMP of at most 1 MiB";
            } else {
                std::error_code problem;
                // The error is not looked at here, because a missing folder makes the write below
                // fail and is reported there.
                std::filesystem::create_directories(avatarFolder, problem);
                const std::filesystem::path file = std::filesystem::path(avatarFolder) / (id + ".bmp");
                const std::filesystem::path partial = file.string() + ".part";
                {
                    // Written under a temporary name and renamed afterwards, so a broken write
                    // never stands under the final name. The enclosing block closes the stream
                    // before the rename.
                    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
                    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                    if (!out) failure = "cannot write " + partial.string();
                }
                if (failure.empty()) {
                    std::filesystem::rename(partial, file, problem);
                    if (problem) failure = "cannot write " + file.string() + ": " + problem.message();
                }
                if (failure.empty()) {
                    const std::string picture = "file:" + file.string();
                    // Stored before listeners are told, so one that calls GetOrOrderAvatar in its
                    // handler gets the picture directly.
                    avatars[id] = picture;
                    avatarOrders.erase(std::find(avatarOrders.begin(), avatarOrders.end(), id));
                    onAvatarDownloaded.Invoke(id, picture);
                    continue;
                }
            }
        }
        Engine::LogWarning("Online: the picture of " + id.substr(0, 80) + " is not shown: " + failure);
        avatarOrders.erase(std::find(avatarOrders.begin(), avatarOrders.end(), id));
        // Tried again after the others, a few times a run.
        if (++avatarFailures_[id] < avatarTries) avatarOrders.push_back(id);
        // Some failures, such as "not signed in", wait for nothing. Without this pause they would
        // use up all their tries within a single frame.
        co_await Engine::WaitFrame{};
    }
}

std::vector<std::string> Online::RequriedLocalizationKeys() {
    return {"conflict/description", "conflict/online", "conflict/offline", "conflict/title",
            "offline/title",        "offline/description", "offline/signin", "offline/cancel"};
}

}  // namespace Kestrov::Online
