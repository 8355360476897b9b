/*
 * Keeps preferences in memory and carries their changes to a backend, either a map or a SQLite
 * file. Setters and deletes update the values that reads see and also note the change as pending;
 * Flush hands the pending ones to the backend's Commit and forgets them only once that succeeds.
 * Opening a SQLite file checks an existing one first, and a damaged one is renamed before the
 * schema is set up on a fresh file. Errors travel back as Result values, so callers have to look
 * at what Flush and Open return.
 */
#include "engine/PreferenceStore.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/World.h"

namespace Kestrov::Engine {

// ---- Memory backend ----

Result<void> MemoryPreferenceBackend::Commit(bool deleteAll, const std::vector<PreferenceChange>& changes) {
    // The switch works once and is tested before `stored` is touched, so a failed commit applies
    // nothing and the next one goes through.
    if (failNextCommit) {
        failNextCommit = false;
        return Error{"memory store: the write failed"};
    }
    if (deleteAll) stored.clear();
    for (const auto& change : changes) {
        if (change.value) {
            stored[change.key] = *change.value;
        } else {
            stored.erase(change.key);
        }
    }
    ++commits;
    return Ok();
}

Result<std::string> MemoryPreferenceBackend::SetAside(const std::string&) {
    setAside.push_back(std::move(stored));
    // A moved-from map has no guaranteed contents, so it is emptied explicitly.
    stored.clear();
    return "memory (set aside " + std::to_string(setAside.size()) + ")";
}

// ---- SQLite backend ----

namespace {
// Has to be called before another SQLite call on the connection, which could replace the error
// text. `db` is null when SQLite couldn't even allocate a handle.
std::string SqliteMessage(sqlite3* db, const std::filesystem::path& file, const std::string& what) {
    return file.string() + ": " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

// Owns one prepared statement for a scope. A failed prepare leaves it null, so callers test it
// before stepping; it must be gone before its connection closes, because sqlite3_close refuses
// while statements are open.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    sqlite3_stmt* get() const { return statement_; }
    explicit operator bool() const { return statement_ != nullptr; }

private:
    sqlite3_stmt* statement_ = nullptr;
};
}  // namespace

std::filesystem::path SqlitePreferenceBackend::DefaultFile() {
    std::filesystem::path base;
    // A variable that is set but empty counts as unset, so the path never starts from an empty
    // base.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = ".";
    }
    return base / "kestrov" / "preferences.sqlite";
}

namespace {
std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix) {
    return std::filesystem::path(file.string() + suffix);
}

Result<sqlite3*> OpenConnection(const std::filesystem::path& file, const std::string& vfs) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        vfs.empty() ? nullptr : vfs.c_str()) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. The message is read from it
        // first, then it is closed so that it doesn't leak.
        std::string message = SqliteMessage(db, file, "can't open the preference store");
        sqlite3_close(db);
        return Error{message};
    }
    // Waits up to 5000 ms for a lock held by another connection before a call fails as busy.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// The write-ahead log with full sync: a commit that returned survives a crash or power loss, and
// a crash during a commit leaves the previous state.
Result<void> SetUp(sqlite3* db, const std::filesystem::path& file) {
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value "
        "TEXT "
        "NOT NULL);";
    char* error = nullptr;
    // The whole script is harmless on a store that is already set up, as the table is only created
    // when missing. The error text belongs to SQLite, so it is copied into the message before
    // being freed.
    if (sqlite3_exec(db, setup, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message =
            file.string() + ": not a usable preference store: " + (error ? error : "unknown error");
        sqlite3_free(error);
        return Error{message};
    }
    // Asking for the write-ahead log doesn't fail when it can't be had; SQLite just stays in
    // another mode. So the mode in force is read back and compared.
    Statement mode(db, "PRAGMA journal_mode");
    if (!mode || sqlite3_step(mode.get()) != SQLITE_ROW)
        return Error{SqliteMessage(db, file, "can't read the journal mode")};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
    if (!text || std::string(text) != "wal")
        return Error{file.string() + ": the store can't use a write-ahead log (journal mode " +
                     (text ? text : "unknown") + ")"};
    return Ok();
}

// What is wrong with an existing store file, read before anything is written to it; empty when it
// is sound.
std::string FindDamage(sqlite3* db, const std::filesystem::path& file) {
    {
        // The header is read as plain bytes, without SQLite. An existing file of 0 bytes is
        // reported as too short here, although SQLite itself would accept it as an empty database.
        std::ifstream in(file, std::ios::binary);
        char header[100] = {};
        in.read(header, sizeof header);
        const auto length = in.gcount();
        if (length < static_cast<std::streamsize>(sizeof header))
            return "the file is " + std::to_string(length) + (length == 1 ? " byte" : " bytes") +
                   " long, too short to be a store";
        // Both strings are built with an explicit length of 16, because the signature's closing
        // zero byte is part of the comparison.
        if (std::string(header, 16) != std::string("SQLite format 3\0", 16))
            return "the file does not begin as a SQLite database";
        // Every store is made with a write-ahead log; other numbers here are damage.
        if (header[18] != 2 || header[19] != 2)
            return "the file's header gives journal versions " + std::to_string(header[18]) + " and " +
                   std::to_string(header[19]) + " where a store has 2 and 2";
    }
    {
        Statement check(db, "PRAGMA integrity_check");
        if (!check) return std::string("the integrity check can't run: ") + sqlite3_errmsg(db);
        int rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return std::string("the integrity check failed: ") + sqlite3_errmsg(db);
        const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        const std::string verdict = first ? first : "";
        // A sound database gives exactly one row, "ok". A different text or a second row means
        // damage, and only the first 200 bytes of the text are quoted.
        if (verdict != "ok" || sqlite3_step(check.get()) != SQLITE_DONE)
            return "the integrity check found damage: " + verdict.substr(0, 200);
    }
    // Going through every row also proves that the table and its columns exist. The type number
    // isn't checked against the three known ones, so a row with type 7 passes.
    Statement select(db, "SELECT key, type, value FROM preferences");
    if (!select) return std::string("the preferences table can't be read: ") + sqlite3_errmsg(db);
    int rc;
    int row = 0;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        ++row;
        const int valueType = sqlite3_column_type(select.get(), 2);
        if (sqlite3_column_type(select.get(), 0) != SQLITE_TEXT ||
            sqlite3_column_type(select.get(), 1) != SQLITE_INTEGER ||
            (valueType != SQLITE_TEXT && valueType != SQLITE_BLOB))
            return "row " + std::to_string(row) + " of the preferences table holds values of the wrong kind";
    }
    // The loop ends on any result but a row, so a read error has to be told apart from the real
    // end.
    if (rc != SQLITE_DONE) return std::string("the preferences table can't be read: ") + sqlite3_errmsg(db);
    return "";
}

// For `preferences.sqlite` this gives `preferences.damaged-DATE-TIME.sqlite` in the same folder,
// so the later rename stays within one directory.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &local);
    const std::string stem = (file.parent_path() / file.stem()).string() + ".damaged-" + date;
    const std::string extension = file.extension().string();
    std::filesystem::path aside = stem + extension;
    // A second file set aside within the same second gets "-2", the next "-3". The "-wal" name is
    // tested too, since renaming the log onto an existing one would replace it.
    for (int n = 2; std::filesystem::exists(aside) || std::filesystem::exists(WithSuffix(aside, "-wal")); ++n)
        aside = stem + "-" + std::to_string(n) + extension;
    return aside;
}
}  // namespace

Result<std::unique_ptr<SqlitePreferenceBackend>> SqlitePreferenceBackend::Open(
    const std::filesystem::path& file, const char* vfs) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // `ec` is still clear when the path has no parent, so a bare file name passes.
    if (ec) return Error{file.string() + ": can't make the folder: " + ec.message()};
    // Must be known before the connection is opened, because opening may create the file and a
    // new, empty one would then be judged damaged.
    const bool existed = std::filesystem::exists(file, ec);
    if (existed && !std::filesystem::is_regular_file(file, ec))
        return Error{file.string() + ": the preference store is not a regular file"};
    auto opened = OpenConnection(file, vfs ? vfs : "");
    if (!opened) return Error{opened.error()};
    // From here the backend owns the connection, and each early return below closes it through the
    // destructor.
    std::unique_ptr<SqlitePreferenceBackend> backend(
        new SqlitePreferenceBackend(opened.value(), file, vfs ? vfs : ""));
    // A file that was just created has nothing to check.
    const std::string problem = existed ? FindDamage(backend->db_, file) : "";
    if (problem.empty()) {
        // A sound file that can't be set up (a full or failing disk) stays as it is.
        auto setUp = SetUp(backend->db_, file);
        if (!setUp) return Error{setUp.error()};
        return backend;
    }
    auto aside = backend->SetAside(problem);
    if (!aside) return Error{aside.error()};
    backend->setAsideMessage_ = file.string() + ": the preference store is damaged (" + problem +
                                "); it was moved aside whole to " + aside.value() +
                                " and a new store was started";
    // There may be no world yet when the store is opened; the message is kept in the backend
    // either way.
    if (World* world = World::CurrentOrNull()) world->log().Warning(backend->setAsideMessage_);
    return backend;
}

Result<std::string> SqlitePreferenceBackend::SetAside(const std::string&) {
    // The connection may already be closed if an earlier attempt failed after this step, so the
    // call can be repeated.
    if (db_) {
        // Closing would copy the log into the damaged file; it goes aside as it is.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(db_);
        // Stays null until a new file is open. If a rename below fails, LoadAll and Commit report
        // a closed store instead of using a dead handle.
        db_ = nullptr;
    }
    const std::filesystem::path aside = AsideName(file_);
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (ec) return Error{file_.string() + ": can't move the damaged store aside: " + ec.message()};
    // SQLite finds a log by the database's name plus a suffix, so the companions take the new name
    // with the same suffix. Left behind, an old log would lie beside the new store.
    for (const char* companion : {"-wal", "-journal"}) {
        if (std::filesystem::exists(WithSuffix(file_, companion))) {
            std::filesystem::rename(WithSuffix(file_, companion), WithSuffix(aside, companion), ec);
            if (ec) return Error{file_.string() + companion + ": can't move it aside: " + ec.message()};
        }
    }
    // The shared-memory file is only an index that SQLite can rebuild from the log, so it is
    // dropped. A missing one is no error, and the result isn't looked at.
    std::filesystem::remove(WithSuffix(file_, "-shm"), ec);
    auto opened = OpenConnection(file_, vfs_);
    if (!opened) return Error{opened.error()};
    db_ = opened.value();
    auto setUp = SetUp(db_, file_);
    if (!setUp) return Error{setUp.error()};
    return aside.string();
}

std::string SqlitePreferenceBackend::JournalMode() const {
    Statement mode(db_, "PRAGMA journal_mode");
    if (!mode || sqlite3_step(mode.get()) != SQLITE_ROW) return "";
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
    return text ? text : "";
}

// The level belongs to the connection and isn't stored in the file, so it has to be asked of this
// one; -1 means it couldn't be read.
int SqlitePreferenceBackend::SynchronousLevel() const {
    Statement level(db_, "PRAGMA synchronous");
    if (!level || sqlite3_step(level.get()) != SQLITE_ROW) return -1;
    return sqlite3_column_int(level.get(), 0);
}

// Closing a null handle does nothing, which covers a backend whose SetAside failed halfway.
SqlitePreferenceBackend::~SqlitePreferenceBackend() { sqlite3_close(db_); }

Result<std::map<std::string, PreferenceValue>> SqlitePreferenceBackend::LoadAll() {
    if (!db_) return Error{file_.string() + ": the preference store is closed"};
    Statement select(db_, "SELECT key, type, value FROM preferences");
    if (!select) return Error{SqliteMessage(db_, file_, "can't read the preference store")};
    std::map<std::string, PreferenceValue> values;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        // Taken after the text call, so it is the length in UTF-8 bytes. Using it keeps keys with
        // embedded zero bytes whole.
        const int keyLength = sqlite3_column_bytes(select.get(), 0);
        const int type = sqlite3_column_int(select.get(), 1);
        // The value's bytes as stored, text or not.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select.get(), 2));
        const int length = sqlite3_column_bytes(select.get(), 2);
        if (!key) continue;
        // The type number is cast unchecked, so unknown ones survive a load. SQLite returns a null
        // pointer for an empty blob, hence the fallback to "" with length 0.
        values[std::string(key, keyLength)] =
            PreferenceValue{static_cast<PreferenceType>(type), std::string(bytes ? bytes : "", length)};
    }
    // A read that breaks off returns an error, so a partial map is never taken for the whole
    // store.
    if (rc != SQLITE_DONE) return Error{SqliteMessage(db_, file_, "can't read the preference store")};
    return values;
}

Result<void> SqlitePreferenceBackend::Commit(bool deleteAll, const std::vector<PreferenceChange>& changes) {
    if (!db_) return Error{file_.string() + ": the preference store is closed"};
    // IMMEDIATE takes the write lock at once, so a competing writer is met here, before any
    // change, and not halfway through.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Error{SqliteMessage(db_, file_, "can't start a write")};
    // The message is built before the rollback, which would otherwise overwrite the error it
    // reports.
    auto fail = [&](const char* what) -> Result<void> {
        std::string message = SqliteMessage(db_, file_, what);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return Error{message};
    };
    // Runs before the changes, so keys written after a DeleteAll survive it.
    if (deleteAll && sqlite3_exec(db_, "DELETE FROM preferences", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("can't delete the stored values");
    Statement upsert(db_,
                     "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    Statement remove(db_, "DELETE FROM preferences WHERE key = ?1");
    if (!upsert || !remove) return fail("can't prepare a write");
    for (const auto& change : changes) {
        sqlite3_stmt* s = change.value ? upsert.get() : remove.get();
        // A statement that has been stepped must be reset before it can be bound again; on its
        // first use this has no effect.
        sqlite3_reset(s);
        // The length is passed, so zero bytes inside a key don't cut it short, and
        // SQLITE_TRANSIENT makes SQLite take its own copy.
        sqlite3_bind_text(s, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_TRANSIENT);
        if (change.value) {
            sqlite3_bind_int(s, 2, static_cast<int>(change.value->type));
            sqlite3_bind_text(s, 3, change.value->text.data(), static_cast<int>(change.value->text.size()),
                              SQLITE_TRANSIENT);
        }
        if (sqlite3_step(s) != SQLITE_DONE) return fail("can't write a value");
    }
    // Until this returns OK nothing counts as written; a failure is rolled back like the others,
    // leaving the connection ready for a new attempt.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("can't commit a write");
    return Ok();
}

// ---- The store ----

PreferenceStore::PreferenceStore() : backend_(std::make_unique<MemoryPreferenceBackend>()) {}

// The backend must not be null. It is read before the store exists, so a failed load yields an
// error and no half-filled store.
Result<std::unique_ptr<PreferenceStore>> PreferenceStore::Open(std::unique_ptr<PreferenceBackend> backend) {
    auto loaded = backend->LoadAll();
    if (!loaded) return Error{loaded.error()};
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(std::move(backend)));
    store->values_ = std::move(loaded.value());
    return store;
}

// The pointer refers into `values_` and is good only until that entry is erased or the map is
// cleared.
const PreferenceValue* PreferenceStore::Find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool PreferenceStore::HasKey(const std::string& key) const { return Find(key) != nullptr; }

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const PreferenceValue* v = Find(key);
    // Types aren't converted: after SetInt("a", 5), GetString("a") gives the default, not "5".
    return v && v->type == PreferenceType::String ? v->text : defaultValue;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    const PreferenceValue* v = Find(key);
    if (!v || v->type != PreferenceType::Int) return defaultValue;
    int value = defaultValue;
    // from_chars leaves `value` alone when the text is no number or doesn't fit an int, so the
    // default comes back. It stops at the first other character, so "12x" reads as 12.
    std::from_chars(v->text.data(), v->text.data() + v->text.size(), value);
    return value;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    const PreferenceValue* v = Find(key);
    if (!v || v->type != PreferenceType::Float) return defaultValue;
    float value = defaultValue;
    std::from_chars(v->text.data(), v->text.data() + v->text.size(), value);
    return value;
}

// Writes both maps: `values_` so that reads see it at once, `pending_` so that the next flush
// stores it. Setting a key twice before a flush leaves only the last value pending.
void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    PreferenceValue v{PreferenceType::String, value};
    values_[key] = v;
    pending_[key] = std::move(v);
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    PreferenceValue v{PreferenceType::Int, std::to_string(value)};
    values_[key] = v;
    pending_[key] = std::move(v);
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
    char buffer[32];
    // Gives the shortest text that reads back as the same float, such as "0.1" for 0.1f,
    // independent of the locale. It isn't zero-terminated, so the string is built up to `end`.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    PreferenceValue v{PreferenceType::Float, std::string(buffer, end)};
    values_[key] = v;
    pending_[key] = std::move(v);
}

void PreferenceStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    // An empty value marks a deletion and replaces a pending write of the same key. It is noted
    // even for a key that isn't in `values_`.
    pending_[key] = std::nullopt;
}

std::optional<PreferenceValue> PreferenceStore::GetValue(const std::string& key) const {
    const PreferenceValue* v = Find(key);
    if (!v) return std::nullopt;
    return *v;
}

Result<std::string> PreferenceStore::SetAside(const std::string& problem) {
    auto aside = backend_->SetAside(problem);
    // On failure the values and pending changes in memory stay as they were.
    if (!aside) return aside;
    values_.clear();
    pending_.clear();
    deleteAll_ = false;
    return aside;
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    // Earlier changes are dropped because the deletion would undo them anyway. After SetInt("a",
    // 1), DeleteAll and SetInt("b", 2), the flush deletes everything and writes only "b".
    pending_.clear();
    deleteAll_ = true;
}

Result<void> PreferenceStore::Flush() {
    // Without changes the backend isn't called, so no empty transaction is made.
    if (!HasPendingChanges()) return Ok();
    std::vector<PreferenceChange> changes;
    changes.reserve(pending_.size());
    // The changes are copied, not moved, because `pending_` must still hold them if the commit
    // fails.
    for (auto& [key, value] : pending_) changes.push_back({key, value});
    auto committed = backend_->Commit(deleteAll_, changes);
    if (!committed) return committed;
    pending_.clear();
    deleteAll_ = false;
    return Ok();
}

// Changes already pending before the call are flushed along with the new ones. A failed flush
// doesn't undo anything in memory: reads go on seeing the new values.
Result<void> PreferenceStore::Transaction(const std::function<void(PreferenceStore&)>& changes) {
    changes(*this);
    return Flush();
}

// Keys come in sorted order and include those not flushed yet.
std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    for (auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

}  // namespace Kestrov::Engine
