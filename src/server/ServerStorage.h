#pragma once
// What the server keeps, as operations on the one storage interface (SqlDatabase): accounts, hashed
// tokens and authorization codes, the cloud copies of profiles, friend requests and friendships,
// invitations and shared posts. Every operation is one statement or one transaction, so several server
// processes on one PostgreSQL database see each other's writes at once.
//
// Times are milliseconds since 1970-01-01 00:00 UTC, given by the caller.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "server/SqlDatabase.h"

namespace Kestrov::Server {

class ServerStorage {
public:
    struct Account {
        std::string id;         // The social id ("fbID" of the backend's answers).
        std::string backendId;  // The backend's user id ("userID").
        std::string login;
        std::string name;
        std::string passwordHash;
    };
    struct AuthorizationCode {
        std::string hash;
        std::string accountId;
        std::string clientId;
        std::string redirectUri;
        std::string challenge;  // The PKCE code challenge (S256).
        std::string scope;
        int64_t expiresMs = 0;
    };
    struct TokenOwner {
        std::string accountId;
        std::string scope;
    };
    struct StoredProfile {
        std::string data;  // The profile's cloud JSON as the game sent it.
        int64_t lastSaveMs = 0;
    };
    struct Friend {
        Account account;
        std::optional<std::string> profile;  // Their cloud JSON, when they saved one.
    };
    struct FriendRequest {
        std::string id;
        std::string fromId;
        std::string fromName;
        std::string toId;
        std::string state;  // "pending" or "accepted".
    };
    enum class RequestOutcome { Sent, AlreadyFriends, AlreadyPending, NoSuchPlayer, ToSelf };
    enum class AcceptOutcome { Accepted, NotFound, NotYours, AlreadyAccepted };
    struct Invitation {
        std::string id;
        std::string fromId;
        std::string fromName;
        std::string message;
        std::string title;
        std::string data;
        int64_t createdMs = 0;
    };
    struct Share {
        std::string id;
        std::string link;
        std::string name;
        std::string caption;
        std::string description;
        std::string picture;
        int64_t createdMs = 0;
    };

    // Takes the database and brings its schema up to date.
    static Engine::Result<std::unique_ptr<ServerStorage>> Open(std::unique_ptr<SqlDatabase> database);

    SqlDatabase& database() { return *database_; }

    // None when the login is taken.
    Engine::Result<std::optional<Account>> CreateAccount(const std::string& login, const std::string& name,
                                                         const std::string& passwordHash, int64_t nowMs);
    Engine::Result<std::optional<Account>> FindAccountByLogin(const std::string& login);
    Engine::Result<std::optional<Account>> FindAccount(const std::string& id);

    Engine::Result<void> StoreToken(const std::string& hash, const std::string& accountId,
                                    const std::string& kind, const std::string& scope, int64_t expiresMs);
    // The owner of an unexpired token of that kind.
    Engine::Result<std::optional<TokenOwner>> FindToken(const std::string& hash, const std::string& kind,
                                                        int64_t nowMs);
    Engine::Result<void> RemoveExpired(int64_t nowMs);

    Engine::Result<void> StoreCode(const AuthorizationCode& code);
    // Removes and returns the code, so that it is used at most once (expired or not).
    Engine::Result<std::optional<AuthorizationCode>> TakeCode(const std::string& hash);

    Engine::Result<void> SaveProfile(const std::string& accountId, const std::string& data, int64_t nowMs);
    Engine::Result<std::optional<StoredProfile>> LoadProfile(const std::string& accountId);

    // In the order of their names, then ids.
    Engine::Result<std::vector<Friend>> Friends(const std::string& accountId);
    Engine::Result<bool> AreFriends(const std::string& accountId, const std::string& otherId);
    Engine::Result<RequestOutcome> RequestFriend(const std::string& fromId, const std::string& toId,
                                                 int64_t nowMs, std::string* requestId);
    Engine::Result<std::vector<FriendRequest>> PendingRequestsTo(const std::string& accountId);
    Engine::Result<AcceptOutcome> AcceptRequest(const std::string& requestId, const std::string& accepterId);

    Engine::Result<void> AddInvitation(const std::string& id, const std::string& fromId,
                                       const std::vector<std::string>& toIds, const std::string& message,
                                       const std::string& title, const std::string& data, int64_t nowMs);
    // Newest first (those of one millisecond in no set order).
    Engine::Result<std::vector<Invitation>> InvitationsTo(const std::string& accountId);

    Engine::Result<void> AddShare(const std::string& accountId, const Share& share);
    // Newest first (those of one millisecond in no set order).
    Engine::Result<std::vector<Share>> SharesOf(const std::string& accountId);

private:
    explicit ServerStorage(std::unique_ptr<SqlDatabase> database) : database_(std::move(database)) {}
    Engine::Result<std::optional<Account>> FindAccountWhere(const char* column, const std::string& value);

    std::unique_ptr<SqlDatabase> database_;
};

}  // namespace Kestrov::Server
