/*
 * Turns each storage operation into SQL with bound parameters and turns the rows back into
 * structs. Single statements go through Run; operations that need several go through
 * InTransaction, which hands one session to a body. Columns are read by position, so the order in
 * a SELECT or RETURNING list must match the order in which the struct is filled. Database failures
 * come back as Error, while expected cases such as a missing row are an empty optional or an
 * outcome value.
 */
#include "server/ServerStorage.h"

#include <functional>

#include "server/ServerCrypto.h"
#include "server/ServerSchema.h"

namespace Kestrov::Server {

using Engine::Error;
using Engine::Ok;
using Engine::Result;

namespace {

// A NULL becomes empty text. Where the two must be told apart, read the column directly, as
// Friends does for the profile.
std::string Text(const SqlRow& row, std::size_t column) { return row.at(column).value_or(std::string()); }
// A NULL becomes 0. Text that is not a number makes stoll throw, so use this for integer columns
// only.
int64_t Number(const SqlRow& row, std::size_t column) {
    const auto& value = row.at(column);
    return value ? std::stoll(*value) : 0;
}

// Runs `body` between BEGIN and COMMIT; anything that fails rolls the transaction back.
template <class T>
Result<T> InTransaction(SqlDatabase& database, const std::function<Result<T>(SqlSession&)>& body) {
    auto opened = database.Open();
    if (!opened) return Error{opened.error()};
    SqlSession& session = *opened.value();
    // SQLite takes its write lock at BEGIN IMMEDIATE. A plain BEGIN would take it at the first
    // write, and bodies that read before they write could then fail halfway because another
    // connection wrote in between. PostgreSQL has no such form.
    auto begun =
        session.Query(database.dialect() == SqlDatabase::Dialect::SQLite ? "BEGIN IMMEDIATE" : "BEGIN");
    if (!begun) return Error{begun.error()};
    // The body must send its queries through this session; Run asks the database for a session
    // itself and is not handed this one.
    Result<T> outcome = body(session);
    // Only an Error rolls back. A refusal such as AlreadyPending or NotYours is a successful
    // result and goes on to COMMIT, so a body must return it before it has written anything.
    if (!outcome) {
        (void)session.Query("ROLLBACK");
        return outcome;
    }
    auto committed = session.Query("COMMIT");
    if (!committed) {
        (void)session.Query("ROLLBACK");
        return Error{committed.error()};
    }
    return outcome;
}

// For operations of one statement: with no BEGIN, the database commits it by itself. Parameters
// are passed as text, which is why callers convert numbers with std::to_string.
Result<SqlRows> Run(SqlDatabase& database, std::string_view sql, const std::vector<std::string>& parameters) {
    auto opened = database.Open();
    if (!opened) return Error{opened.error()};
    return opened.value()->Query(sql, parameters);
}

// Expects the five columns of AccountColumns first and in that order; further columns may follow,
// as in Friends.
ServerStorage::Account AccountFrom(const SqlRow& row) {
    return {Text(row, 0), Text(row, 1), Text(row, 2), Text(row, 3), Text(row, 4)};
}

constexpr const char* AccountColumns = "id, backend_id, login, name, password_hash";

}  // namespace

Result<std::unique_ptr<ServerStorage>> ServerStorage::Open(std::unique_ptr<SqlDatabase> database) {
    // The schema is migrated before the object exists, so the other methods can rely on their
    // tables. On failure the database is destroyed with the parameter.
    auto migrated = ServerSchema::Migrate(*database);
    if (!migrated) return Error{migrated.error()};
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<ServerStorage>(new ServerStorage(std::move(database)));
}

Result<std::optional<ServerStorage::Account>> ServerStorage::CreateAccount(const std::string& login,
                                                                           const std::string& name,
                                                                           const std::string& passwordHash,
                                                                           int64_t nowMs) {
    // Both ids are made here, each a letter and 24 hexadecimal digits, 25 characters in all.
    Account account{ServerCrypto::RandomId("p"), ServerCrypto::RandomId("b"), login, name, passwordHash};
    auto rows =
        Run(*database_,
            "INSERT INTO accounts (id, backend_id, login, name, password_hash, created_ms) VALUES ($1, $2, "
            "$3, $4, $5, $6) ON CONFLICT (login) DO NOTHING RETURNING id",
            {account.id, account.backendId, login, name, passwordHash, std::to_string(nowMs)});
    if (!rows) return Error{rows.error()};
    // The insert itself tests whether the login is free, so two sign-ups with one login cannot
    // both succeed. On a conflict RETURNING yields no row, which means the login is taken. A clash
    // of id or backend_id is not covered by ON CONFLICT (login) and comes back as an Error.
    if (rows->empty()) return std::optional<Account>();
    return std::optional<Account>(account);
}

// The column name is pasted into the SQL, so it must be a literal from this code and never input;
// the value is bound as $1. Both columns used, login and id, are unique, so there is at most one
// row.
Result<std::optional<ServerStorage::Account>> ServerStorage::FindAccountWhere(const char* column,
                                                                              const std::string& value) {
    auto rows =
        Run(*database_, std::string("SELECT ") + AccountColumns + " FROM accounts WHERE " + column + " = $1",
            {value});
    if (!rows) return Error{rows.error()};
    if (rows->empty()) return std::optional<Account>();
    return std::optional<Account>(AccountFrom(rows->front()));
}

Result<std::optional<ServerStorage::Account>> ServerStorage::FindAccountByLogin(const std::string& login) {
    return FindAccountWhere("login", login);
}

Result<std::optional<ServerStorage::Account>> ServerStorage::FindAccount(const std::string& id) {
    return FindAccountWhere("id", id);
}

Result<void> ServerStorage::StoreToken(const std::string& hash, const std::string& accountId,
                                       const std::string& kind, const std::string& scope, int64_t expiresMs) {
    // The hash is the primary key, so storing the same one twice is an Error and does not replace
    // the first.
    auto rows =
        Run(*database_,
            "INSERT INTO tokens (hash, account_id, kind, scope, expires_ms) VALUES ($1, $2, $3, $4, $5)",
            {hash, accountId, kind, scope, std::to_string(expiresMs)});
    if (!rows) return Error{rows.error()};
    return Ok();
}

Result<std::optional<ServerStorage::TokenOwner>> ServerStorage::FindToken(const std::string& hash,
                                                                          const std::string& kind,
                                                                          int64_t nowMs) {
    // The comparison is strict and matches RemoveExpired: a token with expires_ms 5000 is found at
    // 4999, and at 5000 it is no longer found and may be deleted. Unknown, expired and wrong-kind
    // tokens all give the same empty result.
    auto rows = Run(*database_,
                    "SELECT account_id, scope FROM tokens WHERE hash = $1 AND kind = $2 AND expires_ms > $3",
                    {hash, kind, std::to_string(nowMs)});
    if (!rows) return Error{rows.error()};
    if (rows->empty()) return std::optional<TokenOwner>();
    return std::optional<TokenOwner>(TokenOwner{Text(rows->front(), 0), Text(rows->front(), 1)});
}

// Housekeeping only for tokens, since FindToken checks the expiry itself. The two deletes are
// separate statements: if the second fails, the first stands, and a later call finishes the work.
Result<void> ServerStorage::RemoveExpired(int64_t nowMs) {
    auto tokens = Run(*database_, "DELETE FROM tokens WHERE expires_ms <= $1", {std::to_string(nowMs)});
    if (!tokens) return Error{tokens.error()};
    auto codes =
        Run(*database_, "DELETE FROM authorization_codes WHERE expires_ms <= $1", {std::to_string(nowMs)});
    if (!codes) return Error{codes.error()};
    return Ok();
}

Result<void> ServerStorage::StoreCode(const AuthorizationCode& code) {
    auto rows =
        Run(*database_,
            "INSERT INTO authorization_codes (hash, account_id, client_id, redirect_uri, challenge, scope, "
            "expires_ms) VALUES ($1, $2, $3, $4, $5, $6, $7)",
            {code.hash, code.accountId, code.clientId, code.redirectUri, code.challenge, code.scope,
             std::to_string(code.expiresMs)});
    if (!rows) return Error{rows.error()};
    return Ok();
}

Result<std::optional<ServerStorage::AuthorizationCode>> ServerStorage::TakeCode(const std::string& hash) {
    // Reading and deleting are one statement, so of two callers with the same code only one gets
    // the row. The code is spent even if the caller then rejects it. Expiry, client, redirect URI
    // and challenge are not checked here; the caller has to compare them with the returned fields.
    auto rows = Run(*database_,
                    "DELETE FROM authorization_codes WHERE hash = $1 RETURNING hash, account_id, client_id, "
                    "redirect_uri, challenge, scope, expires_ms",
                    {hash});
    if (!rows) return Error{rows.error()};
    if (rows->empty()) return std::optional<AuthorizationCode>();
    const SqlRow& row = rows->front();
    return std::optional<AuthorizationCode>(AuthorizationCode{
        Text(row, 0), Text(row, 1), Text(row, 2), Text(row, 3), Text(row, 4), Text(row, 5), Number(row, 6)});
}

Result<void> ServerStorage::SaveProfile(const std::string& accountId, const std::string& data,
                                        int64_t nowMs) {
    // Inserts the first save and overwrites later ones; `excluded` is the row the insert tried to
    // add. The last call wins, as the stored time is not compared with nowMs.
    auto rows = Run(*database_,
                    "INSERT INTO profiles (account_id, data, last_save_ms) VALUES ($1, $2, $3) ON CONFLICT "
                    "(account_id) DO UPDATE SET data = excluded.data, last_save_ms = excluded.last_save_ms",
                    {accountId, data, std::to_string(nowMs)});
    if (!rows) return Error{rows.error()};
    return Ok();
}

Result<std::optional<ServerStorage::StoredProfile>> ServerStorage::LoadProfile(const std::string& accountId) {
    auto rows = Run(*database_, "SELECT data, last_save_ms FROM profiles WHERE account_id = $1", {accountId});
    if (!rows) return Error{rows.error()};
    // Empty means the account has never saved, which differs from a saved profile whose data is
    // empty text.
    if (rows->empty()) return std::optional<StoredProfile>();
    return std::optional<StoredProfile>(StoredProfile{Text(rows->front(), 0), Number(rows->front(), 1)});
}

Result<std::vector<ServerStorage::Friend>> ServerStorage::Friends(const std::string& accountId) {
    // Filtering on account_id alone is enough because AcceptRequest stores a friendship in both
    // directions. The LEFT JOIN keeps friends who have no profile. The '' stands in the place of
    // password_hash, so AccountFrom still fits and no hash is read.
    auto rows =
        Run(*database_,
            "SELECT a.id, a.backend_id, a.login, a.name, '', p.data FROM friendships f JOIN accounts a ON "
            "a.id = f.friend_id LEFT JOIN profiles p ON p.account_id = a.id WHERE f.account_id = $1 "
            "ORDER BY a.name, a.id",
            {accountId});
    if (!rows) return Error{rows.error()};
    std::vector<Friend> friends;
    // Column 5 is taken as it is, so a NULL stays an empty optional.
    for (const SqlRow& row : rows.value()) friends.push_back(Friend{AccountFrom(row), row.at(5)});
    return friends;
}

Result<bool> ServerStorage::AreFriends(const std::string& accountId, const std::string& otherId) {
    // One direction suffices, since both rows are written in one transaction.
    auto rows = Run(*database_, "SELECT 1 FROM friendships WHERE account_id = $1 AND friend_id = $2",
                    {accountId, otherId});
    if (!rows) return Error{rows.error()};
    return !rows->empty();
}

Result<ServerStorage::RequestOutcome> ServerStorage::RequestFriend(const std::string& fromId,
                                                                   const std::string& toId, int64_t nowMs,
                                                                   std::string* requestId) {
    // Answered without touching the database. The checks after it run in a fixed order: unknown
    // player, already friends, already pending.
    if (fromId == toId) return RequestOutcome::ToSelf;
    return InTransaction<RequestOutcome>(*database_, [&](SqlSession& session) -> Result<RequestOutcome> {
        auto target = session.Query("SELECT 1 FROM accounts WHERE id = $1", {toId});
        if (!target) return Error{target.error()};
        if (target->empty()) return RequestOutcome::NoSuchPlayer;
        auto friends = session.Query("SELECT 1 FROM friendships WHERE account_id = $1 AND friend_id = $2",
                                     {fromId, toId});
        if (!friends) return Error{friends.error()};
        if (!friends->empty()) return RequestOutcome::AlreadyFriends;
        // A request either way that is still open counts: the other player only has to accept it.
        auto pending = session.Query(
            "SELECT id FROM friend_requests WHERE state = 'pending' AND ((from_id = $1 AND to_id = $2) OR "
            "(from_id = "
            "$2 AND to_id = $1))",
            {fromId, toId});
        if (!pending) return Error{pending.error()};
        if (!pending->empty()) {
            // The id may be that of the other player's request. If A has asked B and B now asks A,
            // B gets AlreadyPending with the id of A's request and no second row is added. A null
            // requestId is allowed.
            if (requestId) *requestId = Text(pending->front(), 0);
            return RequestOutcome::AlreadyPending;
        }
        const std::string id = ServerCrypto::RandomId("r");
        auto inserted = session.Query(
            "INSERT INTO friend_requests (id, from_id, to_id, state, created_ms) VALUES ($1, $2, $3, "
            "'pending', $4)",
            {id, fromId, toId, std::to_string(nowMs)});
        if (!inserted) return Error{inserted.error()};
        // Set before the COMMIT, so the id counts only when the call returns Sent or
        // AlreadyPending; the other outcomes leave it untouched.
        if (requestId) *requestId = id;
        return RequestOutcome::Sent;
    });
}

Result<std::vector<ServerStorage::FriendRequest>> ServerStorage::PendingRequestsTo(
    const std::string& accountId) {
    // Oldest first, with the id deciding between equal times. The join supplies the sender's name.
    auto rows = Run(
        *database_,
        "SELECT r.id, r.from_id, a.name, r.to_id, r.state FROM friend_requests r JOIN accounts a ON a.id = "
        "r.from_id WHERE r.to_id = $1 AND r.state = 'pending' ORDER BY r.created_ms, r.id",
        {accountId});
    if (!rows) return Error{rows.error()};
    std::vector<FriendRequest> requests;
    for (const SqlRow& row : rows.value()) {
        requests.push_back({Text(row, 0), Text(row, 1), Text(row, 2), Text(row, 3), Text(row, 4)});
    }
    return requests;
}

Result<ServerStorage::AcceptOutcome> ServerStorage::AcceptRequest(const std::string& requestId,
                                                                  const std::string& accepterId) {
    return InTransaction<AcceptOutcome>(*database_, [&](SqlSession& session) -> Result<AcceptOutcome> {
        auto rows =
            session.Query("SELECT from_id, to_id, state FROM friend_requests WHERE id = $1", {requestId});
        if (!rows) return Error{rows.error()};
        if (rows->empty()) return AcceptOutcome::NotFound;
        const std::string from = Text(rows->front(), 0);
        const std::string to = Text(rows->front(), 1);
        // Checked before the state, so anyone but the recipient, the sender included, gets
        // NotYours whether or not the request is still open.
        if (to != accepterId) return AcceptOutcome::NotYours;
        if (Text(rows->front(), 2) != "pending") return AcceptOutcome::AlreadyAccepted;
        // The row is kept and only marked, which is how a second accept is recognised as
        // AlreadyAccepted.
        auto updated =
            session.Query("UPDATE friend_requests SET state = 'accepted' WHERE id = $1", {requestId});
        if (!updated) return Error{updated.error()};
        // Writes the friendship once from each side, as Friends and AreFriends look from one side
        // only. A row that already exists is left alone. If either insert fails, the rollback also
        // returns the request to pending.
        for (const auto& [one, other] : {std::pair{from, to}, std::pair{to, from}}) {
            auto made = session.Query(
                "INSERT INTO friendships (account_id, friend_id) VALUES ($1, $2) ON CONFLICT DO NOTHING",
                {one, other});
            if (!made) return Error{made.error()};
        }
        return AcceptOutcome::Accepted;
    });
}

Result<void> ServerStorage::AddInvitation(const std::string& id, const std::string& fromId,
                                          const std::vector<std::string>& toIds, const std::string& message,
                                          const std::string& title, const std::string& data, int64_t nowMs) {
    // The bool carries no meaning; it only gives InTransaction a value to return. Either all
    // recipients are stored or none, and an empty list succeeds without writing.
    auto done = InTransaction<bool>(*database_, [&](SqlSession& session) -> Result<bool> {
        for (const std::string& to : toIds) {
            // The recipients share one id, and the key is (id, to_id). A recipient listed twice
            // gets one row: p1, p1, p2 stores two. Repeating a call with the same id keeps the
            // rows and text already there.
            auto made = session.Query(
                "INSERT INTO invitations (id, from_id, to_id, message, title, data, created_ms) VALUES ($1, "
                "$2, $3, "
                "$4, $5, $6, $7) ON CONFLICT DO NOTHING",
                {id, fromId, to, message, title, data, std::to_string(nowMs)});
            if (!made) return Error{made.error()};
        }
        return true;
    });
    if (!done) return Error{done.error()};
    return Ok();
}

Result<std::vector<ServerStorage::Invitation>> ServerStorage::InvitationsTo(const std::string& accountId) {
    // Reading removes nothing, so an invitation is returned on each call.
    auto rows = Run(
        *database_,
        "SELECT i.id, i.from_id, a.name, i.message, i.title, i.data, i.created_ms FROM invitations i JOIN "
        "accounts a ON a.id = i.from_id WHERE i.to_id = $1 ORDER BY i.created_ms DESC, i.id",
        {accountId});
    if (!rows) return Error{rows.error()};
    std::vector<Invitation> invitations;
    for (const SqlRow& row : rows.value()) {
        invitations.push_back({Text(row, 0), Text(row, 1), Text(row, 2), Text(row, 3), Text(row, 4),
                               Text(row, 5), Number(row, 6)});
    }
    return invitations;
}

Result<void> ServerStorage::AddShare(const std::string& accountId, const Share& share) {
    // The id and the time come from the caller, and an id already in use is an Error. Share has no
    // owner field, so the account is passed separately.
    auto rows = Run(
        *database_,
        "INSERT INTO shares (id, account_id, link, name, caption, description, picture, created_ms) VALUES "
        "($1, $2, $3, $4, $5, $6, $7, $8)",
        {share.id, accountId, share.link, share.name, share.caption, share.description, share.picture,
         std::to_string(share.createdMs)});
    if (!rows) return Error{rows.error()};
    return Ok();
}

Result<std::vector<ServerStorage::Share>> ServerStorage::SharesOf(const std::string& accountId) {
    auto rows =
        Run(*database_,
            "SELECT id, link, name, caption, description, picture, created_ms FROM shares WHERE account_id = "
            "$1 ORDER BY created_ms DESC, id",
            {accountId});
    if (!rows) return Error{rows.error()};
    std::vector<Share> shares;
    for (const SqlRow& row : rows.value()) {
        // The positions follow the SELECT list, which leaves out account_id because the caller
        // already knows it.
        shares.push_back({Text(row, 0), Text(row, 1), Text(row, 2), Text(row, 3), Text(row, 4), Text(row, 5),
                          Number(row, 6)});
    }
    return shares;
}

}  // namespace Kestrov::Server
