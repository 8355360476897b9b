// The preference store over its two backends: typed values, deleting, durable flushes, failing
// commits and files that are not preference stores.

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

// Makes one kind of store over a temp folder; the SQLite ones can be reopened to read back.
struct BackendKind {
    const char* name;
    std::function<std::unique_ptr<PreferenceStore>(const TempFolder&)> open;
};
void PrintTo(const BackendKind& c, std::ostream* out) { *out << c.name; }

std::unique_ptr<PreferenceStore> OpenSqlite(const std::filesystem::path& file) {
    auto backend = SqlitePreferenceBackend::Open(file);
    if (!backend) {
        ADD_FAILURE() << backend.error();
        return nullptr;
    }
    auto store = PreferenceStore::Open(std::move(backend.value()));
    if (!store) {
        ADD_FAILURE() << store.error();
        return nullptr;
    }
    return std::move(store.value());
}

const BackendKind kBackends[] = {
    {"memory", [](const TempFolder&) { return std::make_unique<PreferenceStore>(); }},
    {"sqlite",
     [](const TempFolder& folder) { return OpenSqlite(folder / "nested/folder/preferences.sqlite"); }},
};

class PreferenceStoreOnEveryBackend : public testing::TestWithParam<BackendKind> {
protected:
    TempFolder folder_;
};

}  // namespace

TEST_P(PreferenceStoreOnEveryBackend, KeepsTheThreeTypesAndGivesTheDefaultOnATypeMismatch) {
    auto store = GetParam().open(folder_);
    ASSERT_TRUE(store);
    store->SetString("name", "Ada \"the\" player ✓");
    store->SetString("empty", "");
    store->SetInt("lives", -5);
    store->SetInt("big", 2147483647);
    store->SetFloat("volume", 0.1f);
    EXPECT_EQ(store->GetString("name"), "Ada \"the\" player ✓");
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetInt("lives"), -5);
    EXPECT_EQ(store->GetInt("big"), 2147483647);
    EXPECT_EQ(store->GetFloat("volume"), 0.1f);
    // Reading a value as another type gives the default, as does a missing key.
    EXPECT_EQ(store->GetInt("name", 7), 7);
    EXPECT_EQ(store->GetFloat("lives", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("lives", "none"), "none");
    EXPECT_EQ(store->GetInt("missing", 3), 3);
    // Setting another type replaces the value.
    store->SetInt("name", 9);
    EXPECT_EQ(store->GetInt("name"), 9);
    EXPECT_EQ(store->GetString("name", "gone"), "gone");
    ASSERT_TRUE(store->Flush()) << "flush";
    EXPECT_FALSE(store->HasPendingChanges());
    EXPECT_EQ(store->GetInt("name"), 9);
}

TEST_P(PreferenceStoreOnEveryBackend, DeleteKeyAndDeleteAllReachTheBackendOnFlush) {
    auto store = GetParam().open(folder_);
    ASSERT_TRUE(store);
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetInt("c", 3);
    ASSERT_TRUE(store->Flush());
    store->DeleteKey("a");
    EXPECT_FALSE(store->HasKey("a"));
    ASSERT_TRUE(store->Flush());
    auto stored = store->backend().LoadAll();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.value().count("a"), 0u);
    EXPECT_EQ(stored.value().count("b"), 1u);
    // Everything goes, but what is set after DeleteAll stays.
    store->DeleteAll();
    store->SetInt("d", 4);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"d"}));
    ASSERT_TRUE(store->Flush());
    stored = store->backend().LoadAll();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored.value().size(), 1u);
    EXPECT_EQ(stored.value().at("d"), (PreferenceValue{PreferenceType::Int, "4"}));
}

TEST_P(PreferenceStoreOnEveryBackend, TransactionWritesItsChangesTogether) {
    auto store = GetParam().open(folder_);
    ASSERT_TRUE(store);
    auto result = store->Transaction([](PreferenceStore& s) {
        s.SetString("text", "payload");
        s.SetString("checksum", "1234");
    });
    ASSERT_TRUE(result);
    EXPECT_FALSE(store->HasPendingChanges());
    auto stored = store->backend().LoadAll();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.value().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Backends, PreferenceStoreOnEveryBackend, testing::ValuesIn(kBackends),
                         [](const testing::TestParamInfo<BackendKind>& info) {
                             return std::string(info.param.name);
                         });

TEST(SqlitePreferenceStore, AFlushIsDurableAndPendingChangesAreNot) {
    TempFolder folder;
    const auto file = folder / "preferences.sqlite";
    {
        auto store = OpenSqlite(file);
        ASSERT_TRUE(store);
        store->SetString("name", "Ada");
        store->SetInt("level", 12);
        store->SetFloat("volume", 0.75f);
        ASSERT_TRUE(store->Flush());
        store->SetInt("level", 13);  // Never flushed: lost with the store, as a crash would lose it.
        store->SetString("unsaved", "x");
        // Another reader of the file sees only what was flushed.
        auto reader = OpenSqlite(file);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->GetInt("level"), 12);
        EXPECT_FALSE(reader->HasKey("unsaved"));
    }
    auto reopened = OpenSqlite(file);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetString("name"), "Ada");
    EXPECT_EQ(reopened->GetInt("level"), 12);
    EXPECT_EQ(reopened->GetFloat("volume"), 0.75f);
    EXPECT_FALSE(reopened->HasKey("unsaved"));
}

TEST(SqlitePreferenceStore, AFailingCommitWritesNothingAndKeepsTheChangesPendingForTheNextFlush) {
    TempFolder folder;
    const auto file = folder / "preferences.sqlite";
    auto store = OpenSqlite(file);
    ASSERT_TRUE(store);
    store->SetInt("kept", 1);
    ASSERT_TRUE(store->Flush());

    // Another connection makes every write of the key "z" fail, so the commit fails halfway.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse BEFORE INSERT ON preferences WHEN NEW.key = 'z' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    store->SetInt("a", 1);
    store->DeleteKey("kept");
    store->SetInt("z", 26);
    auto failed = store->Flush();
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().find(file.string()), std::string::npos) << failed.error();
    EXPECT_TRUE(store->HasPendingChanges());
    EXPECT_EQ(store->GetInt("z"), 26);  // Reads still see the pending value.
    {
        auto reader = OpenSqlite(file);
        ASSERT_TRUE(reader);
        EXPECT_FALSE(reader->HasKey("a"));  // None of the flush landed.
        EXPECT_TRUE(reader->HasKey("kept"));
    }
    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ASSERT_TRUE(store->Flush());
    auto reader = OpenSqlite(file);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->GetInt("a"), 1);
    EXPECT_EQ(reader->GetInt("z"), 26);
    EXPECT_FALSE(reader->HasKey("kept"));
}

TEST(MemoryPreferenceStore, AFailingCommitKeepsTheChangesPending) {
    auto backend = std::make_unique<MemoryPreferenceBackend>();
    MemoryPreferenceBackend* raw = backend.get();
    auto opened = PreferenceStore::Open(std::move(backend));
    ASSERT_TRUE(opened);
    PreferenceStore& store = *opened.value();
    store.SetInt("a", 1);
    raw->failNextCommit = true;
    auto failed = store.Flush();
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().find("memory"), std::string::npos);
    EXPECT_TRUE(raw->stored.empty());
    EXPECT_TRUE(store.HasPendingChanges());
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(raw->stored.at("a").text, "1");
    EXPECT_EQ(raw->commits, 1);
}

struct DamagedCase {
    const char* name;
    std::function<std::string(const TempFolder&)> makeContent;
};
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

class SqliteDamagedFile : public testing::TestWithParam<DamagedCase> {};

TEST_P(SqliteDamagedFile, IsSetAsideUntouchedWithAMessageNamingTheFile) {
    TempFolder folder;
    const std::string content = GetParam().makeContent(folder);
    const auto file = folder.Write("preferences.sqlite", content);
    auto backend = SqlitePreferenceBackend::Open(file);
    ASSERT_TRUE(backend) << backend.error();
    const std::string message = backend.value()->setAsideMessage();
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    // The damaged bytes are kept whole beside the new store, under the name the message gives.
    std::filesystem::path aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.path().filename().string().starts_with("preferences.damaged-") &&
            entry.path().extension() == ".sqlite")
            aside = entry.path();
    ASSERT_FALSE(aside.empty()) << message;
    EXPECT_NE(message.find(aside.string()), std::string::npos) << message;
    EXPECT_EQ(TempFolder::Read(aside), content);
    EXPECT_FALSE(std::filesystem::exists(aside.string() + "-wal") &&
                 std::filesystem::file_size(aside.string() + "-wal") > 0);
    auto store = PreferenceStore::Open(std::move(backend.value()));
    ASSERT_TRUE(store) << store.error();
    EXPECT_TRUE(store.value()->Keys().empty());
}

namespace {
// A real store whose page holding the table was overwritten with noise.
std::string DamagedDatabase(const TempFolder& folder) {
    const auto file = folder / "good.sqlite";
    {
        auto store = OpenSqlite(file);
        for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
        (void)store->Flush();
    }
    std::string bytes = TempFolder::Read(file);
    for (size_t i = 4096; i < bytes.size() && i < 4096 * 3; ++i) bytes[i] = static_cast<char>(i * 7);
    return bytes;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteDamagedFile,
    testing::Values(
        DamagedCase{"text", [](const TempFolder&) { return std::string("name=Ada\nlevel=12\n"); }},
        DamagedCase{"noise", [](const TempFolder&) { return std::string(8192, '\x5a'); }},
        DamagedCase{"truncatedHeader", [](const TempFolder&) { return std::string("SQLite format 3"); }},
        DamagedCase{"damagedPages", DamagedDatabase}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });
