// A preference store file that is damaged: it is checked before anything is written, moved aside
// whole under a dated name with a message naming both files, and a new store takes its place. Also
// the journal mode and sync level that make a returned flush survive a power loss.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <ostream>

#include "engine/PreferenceStore.h"
#include "engine/TempFolder.h"

using namespace Kestrov::Engine;
using Kestrov::Engine::Testing::TempFolder;

namespace {

// Runs raw SQL on a file outside the store (to make damage the store itself would never write).
void Sql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // An ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    // Closing the last connection folds a write-ahead log into the main file, so callers can read
    // the complete change from that one file straight afterwards.
    sqlite3_close(db);
}

// A sound store file holding a few values, closed (its log folded in).
std::string MakeStore(const std::filesystem::path& file) {
    {
        // The backend moves into the store, and both end with this block. The file is read only
        // after that, when the closed connection has left everything in it.
        auto backend = SqlitePreferenceBackend::Open(file);
        EXPECT_TRUE(backend);
        auto store = PreferenceStore::Open(std::move(backend.value()));
        store.value()->SetString("currentUser", "<user name=\"Ada\" />");
        store.value()->SetInt("volume", 7);
        EXPECT_TRUE(store.value()->Flush());
    }
    return TempFolder::Read(file);
}

// Matches names that contain the damage mark and end in ".sqlite", so companions such as a "-wal"
// file don't count. The size test keeps size() - 7 from wrapping round on short names. The order
// of a directory listing is unspecified, so callers rely on the count, or on the first entry when
// there is just one.
std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".damaged-") != std::string::npos && name.size() > 7 &&
            name.compare(name.size() - 7, 7, ".sqlite") == 0)
            found.push_back(entry.path());
    }
    return found;
}

struct DamageCase {
    const char* name;
    // Gets the closed store's path and its content. It either edits the bytes, or changes the file
    // and reloads them, because the test writes bytes back over the file afterwards.
    std::function<void(const std::filesystem::path& file, std::string& bytes)> damage;
    const char* expected;  // A part of the message.
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamageCase.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

// Replaces the first match only. Text of equal length keeps every later offset in the file; a
// missing pattern fails the test and returns the bytes unchanged.
std::string Patched(std::string bytes, const std::string& from, const std::string& to) {
    const auto at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return bytes;
}

// Each case is meant to be caught by a different check, which its message part pins down. Bytes 18
// and 19 of a SQLite header are the write and read versions, both 2 for a write-ahead log, so
// setting byte 18 to 1 gives "1 and 2".
const DamageCase kDamage[] = {
    {"empty", [](const auto&, std::string& b) { b.clear(); }, "0 bytes long"},
    {"one byte", [](const auto&, std::string& b) { b.resize(1); }, "1 byte long"},
    {"not a database", [](const auto&, std::string& b) { b = std::string(4096, 'x'); },
     "does not begin as a SQLite"},
    {"header journal version", [](const auto&, std::string& b) { b[18] = 1; }, "journal versions 1 and 2"},
    // The table's name in the schema on page 1 changes: the table is gone from a non-empty file.
    {"table name in the schema",
     [](const auto&, std::string& b) { b = Patched(b, "TABLE preferences", "TABLE preferencez"); },
     "malformed database schema"},
    // A sound database, but not a store: the game must not add its table to it and call it new.
    {"a database without the table",
     [](const std::filesystem::path& f, std::string& b) {
         // The store goes first, so the new database holds only the other table. WAL mode gives
         // its header the same journal versions as a store's, which leaves the absent table as the
         // difference to find.
         std::filesystem::remove(f);
         Sql(f, "PRAGMA journal_mode=WAL; CREATE TABLE other (x); INSERT INTO other VALUES (1);");
         b = TempFolder::Read(f);
     },
     "preferences table can't be read"},
    {"second half cut off", [](const auto&, std::string& b) { b.resize(b.size() / 2); }, "integrity check"},
    {"a key stored as bytes",
     [](const std::filesystem::path& f, std::string& b) {
         // A blob keeps its type even in a text column, so this row is valid to SQLite and wrong
         // only for the store.
         Sql(f, "INSERT INTO preferences VALUES (CAST('x' AS BLOB), 0, 'v')");
         b = TempFolder::Read(f);
     },
     "of the preferences table holds values of the wrong kind"},
};

class DamagedPreferenceFile : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedPreferenceFile, IsMovedAsideWholeWithAMessageAndANewStoreStarts) {
    TempFolder folder;
    const auto file = folder / "preferences.sqlite";
    std::string bytes = MakeStore(file);
    GetParam().damage(file, bytes);
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the store opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    auto backend = SqlitePreferenceBackend::Open(file);
    // Damage is not an error of Open: it succeeds with a new store and reports through
    // setAsideMessage.
    ASSERT_TRUE(backend) << backend.error();
    // Taken now, because the backend is moved into the store further down.
    const std::string message = backend.value()->setAsideMessage();
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    const auto aside = AsideFiles(folder.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(message.find(aside[0].string()), std::string::npos) << message;
    EXPECT_EQ(TempFolder::Read(aside[0]), bytes) << "the damaged file must be kept byte for byte";

    // The new store is empty, durable and usable at the old name.
    auto store = PreferenceStore::Open(std::move(backend.value()));
    ASSERT_TRUE(store) << store.error();
    EXPECT_TRUE(store.value()->Keys().empty());
    store.value()->SetInt("volume", 3);
    ASSERT_TRUE(store.value()->Flush());
    // Closes the store, so the reopening below reads what the flush left in the file.
    store.value().reset();
    auto reopened = SqlitePreferenceBackend::Open(file);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened.value()->setAsideMessage(), "");
    EXPECT_EQ(TempFolder::Read(aside[0]), bytes) << "nothing writes into the damaged file later";
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedPreferenceFile, testing::ValuesIn(kDamage),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                             // Test names allow only letters, digits and underscores: "one byte"
                             // becomes "one_byte".
                             std::string name;
                             for (char c : std::string(info.param.name)) name += std::isalnum(c) ? c : '_';
                             return name;
                         });

TEST(SqlitePreferenceStore, ASoundFileIsKeptInPlaceAndASecondDamageGetsItsOwnName) {
    TempFolder folder;
    const auto file = folder / "preferences.sqlite";
    const std::string sound = MakeStore(file);
    {
        auto backend = SqlitePreferenceBackend::Open(file);
        ASSERT_TRUE(backend);
        EXPECT_EQ(backend.value()->setAsideMessage(), "");
        auto store = PreferenceStore::Open(std::move(backend.value()));
        EXPECT_EQ(store.value()->GetInt("volume"), 7);
    }
    EXPECT_TRUE(AsideFiles(folder.path()).empty());
    // The rounds run back to back and may get the same date, yet their names must differ. Each
    // round's backend closes before the next one overwrites the file.
    for (int round = 0; round < 2; ++round) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "garbage " << round;
        auto backend = SqlitePreferenceBackend::Open(file);
        ASSERT_TRUE(backend);
        EXPECT_NE(backend.value()->setAsideMessage(), "");
    }
    EXPECT_EQ(AsideFiles(folder.path()).size(), 2u) << "a second damaged file must not replace the first";
}

TEST(SqlitePreferenceStore, UsesAWriteAheadLogWithFullSyncOnEveryOpen) {
    TempFolder folder;
    const auto file = folder / "preferences.sqlite";
    // WAL mode is stored in the file, but the sync level belongs to the connection, so the second
    // pass shows that it is set for an existing file too.
    for (int open = 0; open < 2; ++open) {  // A new file, then an existing one.
        auto backend = SqlitePreferenceBackend::Open(file);
        ASSERT_TRUE(backend);
        EXPECT_EQ(backend.value()->JournalMode(), "wal");
        EXPECT_EQ(backend.value()->SynchronousLevel(), 2) << "2 is FULL: every commit syncs the log";
    }
}

TEST(SqlitePreferenceStore, AValueOfAnUnknownTypeOrAsBytesIsReadAndKeptAsStored) {
    TempFolder folder;
    const auto file = folder / "preferences.sqlite";
    MakeStore(file);
    // Unlike a key stored as bytes, neither an unknown type nor a value stored as bytes counts as
    // damage, so the file must stay in place.
    Sql(file,
        "UPDATE preferences SET type = 7 WHERE key = 'volume';"
        "INSERT INTO preferences VALUES ('raw', 0, CAST(X'00FF61' AS BLOB));");
    auto backend = SqlitePreferenceBackend::Open(file);
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend.value()->setAsideMessage(), "");
    auto store = PreferenceStore::Open(std::move(backend.value()));
    ASSERT_TRUE(store);
    auto volume = store.value()->GetValue("volume");
    ASSERT_TRUE(volume);
    EXPECT_EQ(static_cast<int>(volume->type), 7);
    // This 7 is the volume that MakeStore saved; the 7 above is the type set by the SQL.
    EXPECT_EQ(volume->text, "7");
    auto raw = store.value()->GetValue("raw");
    ASSERT_TRUE(raw);
    // The explicit length keeps the leading zero byte from ending the string, and the split
    // literal keeps the "a" from being read as a further hex digit of \xff.
    EXPECT_EQ(raw->text, std::string("\0\xff"
                                     "a",
                                     3));
    EXPECT_FALSE(store.value()->GetValue("missing"));
}

}  // namespace
