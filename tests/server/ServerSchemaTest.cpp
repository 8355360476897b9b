// The schema's migrations on a SQLite file: applied once, kept across openings, and a database from a
// newer server refused rather than written to.

#include <gtest/gtest.h>

#include "engine/TempFolder.h"
#include "server/ServerSchema.h"
#include "server/ServerStorage.h"
#include "server/SqliteDatabase.h"

namespace Kestrov::Server {
namespace {

// The database is opened twice on one file. The first opening goes through `ServerStorage::Open`,
// which has to leave a usable schema behind for the account to be created. The second works on the
// bare database, so what it finds was read back from the file.
TEST(ServerSchema, MigrationsRunOnceAndDataSurvivesReopening) {
    Engine::Testing::TempFolder folder;
    const auto file = folder / "server.sqlite";
    {
        auto database = SqliteDatabase::Open(file);
        ASSERT_TRUE(database.ok()) << database.error();
        auto storage = ServerStorage::Open(std::move(database).value());
        ASSERT_TRUE(storage.ok()) << storage.error();
        auto made = storage.value()->CreateAccount("alice", "Alice", "hash", 1);
        ASSERT_TRUE(made.ok() && made->has_value());
    }
    auto database = SqliteDatabase::Open(file);
    ASSERT_TRUE(database.ok());
    // The second run meets a schema that is already up to date and has to succeed without adding
    // anything. The two checks on `schema_migrations` below depend on it.
    ASSERT_TRUE(ServerSchema::Migrate(*database.value()).ok());
    auto session = database.value()->Open();
    ASSERT_TRUE(session.ok());
    auto version = ServerSchema::Version(*session.value());
    ASSERT_TRUE(version.ok());
    // The last listed migration is taken as the newest, so the list has to stay in ascending
    // version order.
    EXPECT_EQ(version.value(), ServerSchema::Migrations().back().version);
    auto count = session.value()->Query("SELECT COUNT(*) FROM schema_migrations");
    ASSERT_TRUE(count.ok());
    // There is one row per migration, so a rerun that recorded them again would raise the count.
    // Query cells are compared as text, hence `to_string`.
    EXPECT_EQ(count->at(0).at(0), std::to_string(ServerSchema::Migrations().size()));
    auto accounts = session.value()->Query("SELECT login FROM accounts");
    ASSERT_TRUE(accounts.ok());
    ASSERT_EQ(accounts->size(), 1u);
    EXPECT_EQ(accounts->at(0).at(0), "alice");
}

TEST(ServerSchema, ADatabaseOfANewerServerIsRefused) {
    Engine::Testing::TempFolder folder;
    auto database = SqliteDatabase::Open(folder / "server.sqlite");
    ASSERT_TRUE(database.ok());
    ASSERT_TRUE(ServerSchema::Migrate(*database.value()).ok());
    {
        auto session = database.value()->Open();
        // The row makes the file look as if a later server had migrated it. This holds as long as
        // the schema's own versions stay below 99.
        ASSERT_TRUE(
            session.value()
                ->Query(
                    "INSERT INTO schema_migrations (version, description, applied_ms) VALUES (99, 'x', 0)")
                .ok());
    }
    auto migrated = ServerSchema::Migrate(*database.value());
    ASSERT_FALSE(migrated.ok());
    EXPECT_NE(migrated.error().find("version 99, newer than this server's"), std::string::npos)
        << migrated.error();
}

TEST(ServerSchema, ABrokenDatabaseFileIsReportedByName) {
    Engine::Testing::TempFolder folder;
    const auto file = folder.Write("server.sqlite", "this is not a database, only some text");
    // SQLite's own open call does not read the file header, so an error here means `Open` has
    // already read from the file instead of leaving the failure to the first query.
    auto database = SqliteDatabase::Open(file);
    ASSERT_FALSE(database.ok());
    EXPECT_NE(database.error().find(file.string()), std::string::npos) << database.error();
    EXPECT_NE(database.error().find("not a database"), std::string::npos) << database.error();
}

}  // namespace
}  // namespace Kestrov::Server
