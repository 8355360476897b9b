#pragma once
// The game's online side: signing in (the browser flow of OnlineSignIn), the backend (OnlineBackend),
// the cloud copy of the profile with the question when it and the device's differ, and the players
// the map and the leaderboards show (the current profile, the friends and generated players).
//
// Nothing reaches the network without a server address (`kestrov play --server URL`, or the setting
// "online/server"): then the mode is `Disabled` and the players are the profile and the generated
// ones. Every request runs off the frame loop with bounded timeouts; the routines poll their
// answers once a frame. A failed connection leaves the game offline with the device's profile as it
// was; a server that does not answer is told to the player once a run.
//
// The access token lives in memory only (it is never stored), so a new run starts signed out and
// the player signs in again from the launch menu or an invitation's question.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Result.h"
#include "engine/Routine.h"
#include "kit/ComponentAssistant.h"
#include "kit/JSONValue.h"
#include "online/FacebookMode.h"
#include "profile/DateTime.h"

namespace Kestrov::Profile {
class CurrentUser;
class FriendUser;
class User;
}  // namespace Kestrov::Profile

namespace Kestrov::Online {

class OnlineBackend;
class OnlineSignIn;

class Online : public Kit::ComponentAssistant<Online> {
    KESTROV_COMPONENT(Online)
public:
    struct FakeUser {
        std::string name;
        std::string avatar;  // A picture: a sprite name, or "file:PATH" of a downloaded one.
    };

    struct Result {
        std::string error;  // Empty: success.
        bool IsSuccess() const { return error.empty(); }
    };
    template <class T>
    struct ResultOf : Result {
        T result{};
    };

    // The setting that keeps the server's address between runs.
    static constexpr const char* serverSetting = "online/server";
    // Seconds the sign-in waits for the browser, and for trusted time before going on without it.
    static constexpr double signInSeconds = 300;
    static constexpr double trustedTimeSeconds = 3;
    // Tries of one avatar before it is given up for the run.
    static constexpr int avatarTries = 3;

    Online() = default;
    Online(const Online& other);
    ~Online() override;

    FacebookMode mode = FacebookMode::NA;
    std::vector<std::shared_ptr<Profile::User>> players;
    FakeUser me;
    std::vector<FakeUser> fakeUsers;
    std::vector<std::string> permissions{"public_profile", "email", "user_friends"};
    std::map<std::string, std::string> avatars;
    std::deque<std::string> avatarOrders;
    Engine::Event<const std::string&, const std::string&> onAvatarDownloaded;
    // Raised whenever `players` was rebuilt.
    Engine::Event<> onPlayersChanged;

    // The server's base address ("" = nothing online) and where downloaded pictures are kept.
    std::string server;
    std::string avatarFolder;
    // Opens the sign-in page for the player (default: the system browser through xdg-open).
    std::function<bool(const std::string& url)> browser;

    void Login();
    void Logout();
    bool IsOnline() const { return mode == FacebookMode::Online; }
    // Uploads the current profile (the profile's save on pages tagged "SAVE").
    void Save();
    Engine::Routine OfflineQuestion();
    Engine::Routine Connect(bool force);
    // The cached picture, or none after ordering it and subscribing `callback`.
    // `subscription` (when given) receives the callback's connection.
    std::optional<std::string> GetOrOrderAvatar(const std::string& userID,
                                                std::function<void(const std::string&, const std::string&)> callback,
                                                Engine::Connection* subscription = nullptr);
    void OrderAvatar(const std::string& userID);
    std::vector<std::shared_ptr<Profile::FriendUser>> GetFakeUsers() const;
    // The social id of the signed-in player ("" while signed out).
    const std::string& facebookID() const { return facebookID_; }
    const std::string& accessToken() const { return accessToken_; }
    // The last connection failure ("" after a success).
    const std::string& lastError() const { return lastError_; }
    // A request of the social network (an invitation, a shared post) with the player's token; the
    // error stays empty on success.
    Engine::Routine PostSocial(std::string path, Kit::JSONValue body, std::shared_ptr<Result> result);

    // Makes a click of the button on `owner`'s object start `routine` as a routine of `Online` (so
    // the owner going, a rebuilt row, does not end it); the connection ends the subscription.
    static Engine::Connection StartOnClick(Engine::Component& owner, Engine::Routine (*routine)());

    // 1970-01-01 00:00:00 UTC plus `value` milliseconds.
    static Profile::DateTime ServerTimeParse(int64_t value);
    // "dd.MM.yyyy HH:mm".
    static std::string FormatDate(Profile::DateTime time);

    // A "LoadUser" answer read: the cloud copy with its last save and user id, or what is wrong with
    // the answer (a garbled answer never replaces anything).
    static Engine::Result<std::shared_ptr<Profile::CurrentUser>> ReadLoadUser(const Kit::JSONValue& scriptData);
    // A "GetFriends" answer read: the friends that read (the others are logged and left out), or an
    // error when the answer has no list of friends.
    static Engine::Result<std::vector<std::shared_ptr<Profile::FriendUser>>> ReadFriends(
        const Kit::JSONValue& scriptData);
    // Which profile to keep; `ask` is the question (0 the cloud copy, 1 the device's, 2 cancel), left
    // unset when no question is needed. Returns the chosen one, or null with "Canceled".
    static std::shared_ptr<Profile::CurrentUser> Choose(const std::shared_ptr<Profile::CurrentUser>& offline,
                                                        const std::shared_ptr<Profile::CurrentUser>& online,
                                                        bool& ask);
    // The chosen profile takes the device's counters for the levels both have (with the chosen
    // one's best score), and its session count is recomputed.
    static void KeepDeviceCounts(Profile::CurrentUser& chosen, const Profile::CurrentUser& device);
    // One side's summary for the conflict question.
    static std::string Summary(const Profile::CurrentUser& user, bool cloud);
    // The text of a failure as a player reads it: the server's message out of its error object.
    static std::string Readable(const std::string& error);

    static std::vector<std::string> RequriedLocalizationKeys();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine AvatarDownloader();
    Engine::Routine LoadFriends();
    Engine::Routine GetActualUser(std::shared_ptr<Profile::CurrentUser> offline,
                                  std::shared_ptr<Profile::CurrentUser> online,
                                  std::shared_ptr<ResultOf<std::shared_ptr<Profile::CurrentUser>>> result);
    Engine::Routine Conflict(std::shared_ptr<Profile::CurrentUser> cloud,
                             std::shared_ptr<Profile::CurrentUser> local,
                             std::shared_ptr<ResultOf<std::shared_ptr<Profile::CurrentUser>>> result);
    Engine::Routine LoadUser(std::shared_ptr<ResultOf<std::shared_ptr<Profile::CurrentUser>>> result);
    Engine::Routine SaveUser(std::shared_ptr<Result> result, std::function<void(const Result&)> onComplete = {});
    void OnConnectionFailed(const std::string& error, bool tell);
    void ResetPlayers();
    void RefreshCounters();
    void Tell(const std::string& message);
    OnlineBackend& backend();

    std::shared_ptr<OnlineBackend> backend_;
    std::shared_ptr<OnlineSignIn> signIn_;
    std::string accessToken_;
    std::string facebookID_;
    std::string lastError_;
    bool toldUnreachable_ = false;
    std::map<std::string, int> avatarFailures_;
};

}  // namespace Kestrov::Online
