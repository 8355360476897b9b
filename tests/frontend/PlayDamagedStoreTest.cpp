// `kestrov play` over a damaged preference store: the game starts, says what was wrong and where the
// damaged file went, keeps that file byte for byte, and the next start is quiet.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "CommandRun.h"
#include "BuildPaths.h"
#include "engine/TempFolder.h"

namespace {

using Kestrov::Engine::Testing::TempFolder;

using Outcome = Kestrov::Testing::CommandRun;

// Pointing XDG_DATA_HOME at the test's folder makes the program use the store under its kestrov
// subfolder. The frame limit ends the run without an input script.
Outcome RunPlay(const std::filesystem::path& dataHome) {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY KESTROV_NTP_SERVERS=127.0.0.1:9 XDG_DATA_HOME='" +
        dataHome.string() + "' '" + KESTROV_BINARY + "' play --headless --frames 20 2>&1";
    return Kestrov::Testing::RunCommandLine(command);
}

// Closing the last connection folds SQLite's write-ahead log back into the main file, so the
// caller can read the complete store from that one file afterwards. The error text is allocated by
// sqlite3_exec and must go back through sqlite3_free, which accepts null.
void Sql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The damage function receives a path where no file exists yet and must create the store itself;
// says is the text the first start has to print.
struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& store)> damage;
    const char* says;
};

TEST(PlayDamagedStore, TheGameStartsSaysWhereTheDamagedFileWentAndKeepsIt) {
    const Case cases[] = {
        {"a file cut to one byte", [](const auto& f) { std::ofstream(f, std::ios::binary) << "S"; },
         "1 byte long, too short to be a store"},
        {"a profile that does not match its checksum",
         [](const auto& f) {
             // The store is a well-formed database, so only the value under currentUser@ disagrees
             // with the profile.
             Sql(f,
                 "PRAGMA journal_mode=WAL;"
                 "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value TEXT "
                 "NOT NULL);"
                 "INSERT INTO preferences VALUES ('currentUser', 0, '<user name=\"Ada\" />'),"
                 " ('currentUser@', 0, '12345');");
         },
         "does not match its checksum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder home;
        const auto folder = home / "kestrov";
        // Neither an output stream nor SQLite creates missing parent folders, so this has to come
        // before the damage.
        std::filesystem::create_directories(folder);
        const auto store = folder / "preferences.sqlite";
        c.damage(store);
        // The bytes are taken before the first start, as the reference for both later comparisons.
        const std::string damaged = TempFolder::Read(store);

        const Outcome first = RunPlay(home.path());
        EXPECT_EQ(first.code, 0) << first.output;
        EXPECT_NE(first.output.find(c.says), std::string::npos) << first.output;
        std::filesystem::path aside;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // The name is matched by its beginning because the rest is not known here. The
            // extension test passes over companions such as a file ending in .sqlite-wal.
            if (name.find("preferences.damaged-") == 0 && entry.path().extension() == ".sqlite")
                aside = entry.path();
        }
        // Without a path the checks below have nothing to read, so this ends the whole test,
        // including any remaining case.
        ASSERT_FALSE(aside.empty()) << first.output;
        EXPECT_NE(first.output.find("moved aside whole to " + aside.string()), std::string::npos)
            << first.output;
        EXPECT_EQ(TempFolder::Read(aside), damaged);

        // The second start reuses the same home, so it meets whatever the first one left there.
        const Outcome second = RunPlay(home.path());
        EXPECT_EQ(second.code, 0) << second.output;
        // The moved file's own name contains this word, so even a mention of its path would fail
        // the check.
        EXPECT_EQ(second.output.find("damaged"), std::string::npos) << second.output;
        EXPECT_EQ(TempFolder::Read(aside), damaged);
    }
}

}  // namespace
