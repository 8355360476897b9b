#include "engine/PreferenceStore.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdlib>
#include <sstream>

namespace Kestrov::Engine {

// ---- Memory backend ----

Result<void> MemoryPreferenceBackend::Commit(bool deleteAll, const std::vector<PreferenceChange>& changes) {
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

// ---- SQLite backend ----

namespace {
std::string SqliteMessage(sqlite3* db, const std::filesystem::path& file, const std::string& what) {
    return file.string() + ": " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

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
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = ".";
    }
    return base / "kestrov" / "preferences.sqlite";
}

Result<std::unique_ptr<SqlitePreferenceBackend>> SqlitePreferenceBackend::Open(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return Error{file.string() + ": can't make the folder: " + ec.message()};
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::string message = SqliteMessage(db, file, "can't open the preference store");
        sqlite3_close(db);
        return Error{message};
    }
    sqlite3_busy_timeout(db, 5000);
    // The write-ahead log with full sync: a commit that returned survives a crash or power loss, and
    // a crash during a commit leaves the previous state.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value TEXT NOT NULL);";
    char* error = nullptr;
    if (sqlite3_exec(db, setup, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = file.string() + ": not a usable preference store: " + (error ? error : "unknown error");
        sqlite3_free(error);
        sqlite3_close(db);
        return Error{message};
    }
    return std::unique_ptr<SqlitePreferenceBackend>(new SqlitePreferenceBackend(db, file));
}

SqlitePreferenceBackend::~SqlitePreferenceBackend() { sqlite3_close(db_); }

Result<std::map<std::string, PreferenceValue>> SqlitePreferenceBackend::LoadAll() {
    Statement select(db_, "SELECT key, type, value FROM preferences");
    if (!select) return Error{SqliteMessage(db_, file_, "can't read the preference store")};
    std::map<std::string, PreferenceValue> values;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        const int type = sqlite3_column_int(select.get(), 1);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 2));
        const int length = sqlite3_column_bytes(select.get(), 2);
        if (!key || type < 0 || type > 2) continue;
        values[key] = PreferenceValue{static_cast<PreferenceType>(type), std::string(text ? text : "", length)};
    }
    if (rc != SQLITE_DONE) return Error{SqliteMessage(db_, file_, "can't read the preference store")};
    return values;
}

Result<void> SqlitePreferenceBackend::Commit(bool deleteAll, const std::vector<PreferenceChange>& changes) {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Error{SqliteMessage(db_, file_, "can't start a write")};
    auto fail = [&](const char* what) -> Result<void> {
        std::string message = SqliteMessage(db_, file_, what);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return Error{message};
    };
    if (deleteAll && sqlite3_exec(db_, "DELETE FROM preferences", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("can't delete the stored values");
    Statement upsert(db_, "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
                          "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    Statement remove(db_, "DELETE FROM preferences WHERE key = ?1");
    if (!upsert || !remove) return fail("can't prepare a write");
    for (const auto& change : changes) {
        sqlite3_stmt* s = change.value ? upsert.get() : remove.get();
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_TRANSIENT);
        if (change.value) {
            sqlite3_bind_int(s, 2, static_cast<int>(change.value->type));
            sqlite3_bind_text(s, 3, change.value->text.data(), static_cast<int>(change.value->text.size()),
                              SQLITE_TRANSIENT);
        }
        if (sqlite3_step(s) != SQLITE_DONE) return fail("can't write a value");
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("can't commit a write");
    return Ok();
}

// ---- The store ----

PreferenceStore::PreferenceStore() : backend_(std::make_unique<MemoryPreferenceBackend>()) {}

Result<std::unique_ptr<PreferenceStore>> PreferenceStore::Open(std::unique_ptr<PreferenceBackend> backend) {
    auto loaded = backend->LoadAll();
    if (!loaded) return Error{loaded.error()};
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(std::move(backend)));
    store->values_ = std::move(loaded.value());
    return store;
}

const PreferenceValue* PreferenceStore::Find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool PreferenceStore::HasKey(const std::string& key) const { return Find(key) != nullptr; }

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const PreferenceValue* v = Find(key);
    return v && v->type == PreferenceType::String ? v->text : defaultValue;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    const PreferenceValue* v = Find(key);
    if (!v || v->type != PreferenceType::Int) return defaultValue;
    int value = defaultValue;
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
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    PreferenceValue v{PreferenceType::Float, std::string(buffer, end)};
    values_[key] = v;
    pending_[key] = std::move(v);
}

void PreferenceStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    pending_[key] = std::nullopt;
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    pending_.clear();
    deleteAll_ = true;
}

Result<void> PreferenceStore::Flush() {
    if (!HasPendingChanges()) return Ok();
    std::vector<PreferenceChange> changes;
    changes.reserve(pending_.size());
    for (auto& [key, value] : pending_) changes.push_back({key, value});
    auto committed = backend_->Commit(deleteAll_, changes);
    if (!committed) return committed;
    pending_.clear();
    deleteAll_ = false;
    return Ok();
}

Result<void> PreferenceStore::Transaction(const std::function<void(PreferenceStore&)>& changes) {
    changes(*this);
    return Flush();
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    for (auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

}  // namespace Kestrov::Engine
