/*
 * Brings a database's tables up to the newest version this code knows. Migrations holds the
 * ordered list of SQL statements, Version reads how far a database has got from schema_migrations,
 * and Migrate applies what lies beyond that. One session carries the whole of Migrate: on
 * PostgreSQL it takes an advisory lock first, then the version is read, then the missing
 * migrations run and are recorded. An error stops the run, but migrations committed before it
 * stay, so the next start resumes after them.
 */
#include "server/ServerSchema.h"

#include <chrono>
#include <string>

namespace Kestrov::Server {

using Engine::Error;
using Engine::Result;

// Times are milliseconds since 1970-01-01 00:00 UTC; ids are random text made by the server.
const std::vector<ServerSchema::Migration>& ServerSchema::Migrations() {
    // Built on the first call and kept for the life of the program; the string views point at
    // literals. Entries must stay in ascending order of version, since Migrate takes the last one
    // as the newest. Change the schema by appending an entry: an edit to one already recorded
    // never reaches that database, because its version is skipped. The accounts table comes first
    // because the others refer to it.
    static const std::vector<Migration> migrations = {
        {1,
         "accounts, tokens, profiles and the social graph",
         {
             "CREATE TABLE accounts (id TEXT PRIMARY KEY, backend_id TEXT NOT NULL UNIQUE, login TEXT NOT "
             "NULL "
             "UNIQUE, name TEXT NOT NULL, password_hash TEXT NOT NULL, created_ms BIGINT NOT NULL)",
             "CREATE TABLE tokens (hash TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id), "
             "kind TEXT NOT NULL, scope TEXT NOT NULL, expires_ms BIGINT NOT NULL)",
             "CREATE TABLE authorization_codes (hash TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES "
             "accounts(id), client_id TEXT NOT NULL, redirect_uri TEXT NOT NULL, challenge TEXT NOT NULL, "
             "scope TEXT NOT NULL, expires_ms BIGINT NOT NULL)",
             "CREATE TABLE profiles (account_id TEXT PRIMARY KEY REFERENCES accounts(id), data TEXT NOT "
             "NULL, "
             "last_save_ms BIGINT NOT NULL)",
             "CREATE TABLE friend_requests (id TEXT PRIMARY KEY, from_id TEXT NOT NULL REFERENCES "
             "accounts(id), "
             "to_id TEXT NOT NULL REFERENCES accounts(id), state TEXT NOT NULL, created_ms BIGINT NOT NULL)",
             "CREATE TABLE friendships (account_id TEXT NOT NULL REFERENCES accounts(id), friend_id TEXT NOT "
             "NULL "
             "REFERENCES accounts(id), PRIMARY KEY (account_id, friend_id))",
             "CREATE TABLE invitations (id TEXT NOT NULL, from_id TEXT NOT NULL REFERENCES accounts(id), "
             "to_id "
             "TEXT NOT NULL REFERENCES accounts(id), message TEXT NOT NULL, title TEXT NOT NULL, data TEXT "
             "NOT "
             "NULL, created_ms BIGINT NOT NULL, PRIMARY KEY (id, to_id))",
             "CREATE TABLE shares (id TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id), "
             "link "
             "TEXT NOT NULL, name TEXT NOT NULL, caption TEXT NOT NULL, description TEXT NOT NULL, picture "
             "TEXT "
             "NOT NULL, created_ms BIGINT NOT NULL)",
         }},
        {2,
         "indexes for the lookups of every request",
         {
             "CREATE INDEX tokens_by_expiry ON tokens (expires_ms)",
             "CREATE INDEX friend_requests_by_recipient ON friend_requests (to_id, state)",
             "CREATE INDEX invitations_by_recipient ON invitations (to_id, created_ms)",
             "CREATE INDEX shares_by_account ON shares (account_id, created_ms)",
         }},
    };
    return migrations;
}

Result<int> ServerSchema::Version(SqlSession& session) {
    auto rows = session.Query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    if (!rows) return Error{rows.error()};
    // COALESCE already turns an empty table into 0; this covers a result with no row or a NULL.
    if (rows->empty() || !rows->front().front()) return 0;
    return std::stoi(*rows->front().front());
}

Result<void> ServerSchema::Migrate(SqlDatabase& database) {
    auto opened = database.Open();
    if (!opened) return Error{opened.error()};
    SqlSession& session = *opened.value();
    const bool postgres = database.dialect() == SqlDatabase::Dialect::PostgreSQL;
    // Several servers starting on one PostgreSQL database migrate one after the other.
    if (postgres) {
        // The lock belongs to the session, not to a transaction, so the COMMIT or ROLLBACK of a
        // migration does not release it.
        auto locked = session.Query("SELECT pg_advisory_lock(727001)");
        if (!locked) return Error{locked.error()};
    }
    // Once the lock is held, every return goes through here to release it. The outcome is built
    // before the unlock runs, and a failed unlock does not replace it.
    auto finish = [&](Result<void> outcome) -> Result<void> {
        if (postgres) (void)session.Query("SELECT pg_advisory_unlock(727001)");
        return outcome;
    };
    // Made outside the migrations because Version needs the table even on a new database.
    auto made = session.Query(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, description TEXT NOT "
        "NULL, "
        "applied_ms BIGINT NOT NULL)");
    if (!made) return finish(Error{made.error()});
    // Read after the lock is taken, so a server that waited sees what the one before it applied.
    auto version = Version(session);
    if (!version) return finish(Error{version.error()});
    const int newest = Migrations().back().version;
    if (version.value() > newest) {
        return finish(Error{"the database's schema is version " + std::to_string(version.value()) +
                            ", newer than this server's " + std::to_string(newest) + "; run a newer server"});
    }
    for (const Migration& migration : Migrations()) {
        // With versions 1 and 2 in the list, a new database (0) runs both, one at 1 runs only 2,
        // and one at 3 was refused above.
        if (migration.version <= version.value()) continue;
        auto begun = session.Query(postgres ? "BEGIN" : "BEGIN IMMEDIATE");
        if (!begun) return finish(Error{begun.error()});
        for (std::string_view statement : migration.statements) {
            auto done = session.Query(statement);
            if (!done) {
                (void)session.Query("ROLLBACK");
                return finish(Error{"migration " + std::to_string(migration.version) + " (" +
                                    std::string(migration.description) + ") failed: " + done.error()});
            }
        }
        // Recorded in the same transaction as the statements, so a version is never listed without
        // its tables, nor the tables left without their version.
        auto recorded = session.Query(
            "INSERT INTO schema_migrations (version, description, applied_ms) VALUES ($1, $2, $3)",
            {std::to_string(migration.version), std::string(migration.description),
             std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count())});
        if (!recorded) {
            (void)session.Query("ROLLBACK");
            return finish(Error{recorded.error()});
        }
        auto committed = session.Query("COMMIT");
        if (!committed) return finish(Error{committed.error()});
    }
    return finish(Engine::Ok());
}

}  // namespace Kestrov::Server
