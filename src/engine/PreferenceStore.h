#pragma once
// The key-value preference store: strings, ints and floats by key, delete, and a durable flush.
//
// Changes are kept in memory until `Flush`, which writes all of them in one transaction of the
// backend: a crash leaves either every change of a flush or none. `Transaction` runs a function and
// flushes right after, so values that belong together (a text and its checksum) land together.
// Backends: `MemoryPreferenceBackend` for tests, `SqlitePreferenceBackend` for one SQLite file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Result.h"

struct sqlite3;

namespace Kestrov::Engine {

enum class PreferenceType : int { String = 0, Int = 1, Float = 2 };

struct PreferenceValue {
    PreferenceType type = PreferenceType::String;
    std::string text;  // Ints and floats are kept as their decimal text.
    bool operator==(const PreferenceValue&) const = default;
};

// One change of a flush: a value to write, or a key to delete (`value` empty).
struct PreferenceChange {
    std::string key;
    std::optional<PreferenceValue> value;
};

class PreferenceBackend {
public:
    virtual ~PreferenceBackend() = default;
    virtual Result<std::map<std::string, PreferenceValue>> LoadAll() = 0;
    // Applies every change, or none of them. `deleteAll` first removes every stored key.
    virtual Result<void> Commit(bool deleteAll, const std::vector<PreferenceChange>& changes) = 0;
    virtual std::string Describe() const = 0;
};

class MemoryPreferenceBackend : public PreferenceBackend {
public:
    Result<std::map<std::string, PreferenceValue>> LoadAll() override { return stored; }
    Result<void> Commit(bool deleteAll, const std::vector<PreferenceChange>& changes) override;
    std::string Describe() const override { return "memory"; }

    std::map<std::string, PreferenceValue> stored;  // What a flush made durable.
    int commits = 0;
    bool failNextCommit = false;  // For tests of a failing disk.
};

class SqlitePreferenceBackend : public PreferenceBackend {
public:
    // Opens (or creates) the database file, making its folder when missing.
    static Result<std::unique_ptr<SqlitePreferenceBackend>> Open(const std::filesystem::path& file);
    // `$XDG_DATA_HOME/kestrov/preferences.sqlite`, or `~/.local/share/kestrov/preferences.sqlite`.
    static std::filesystem::path DefaultFile();
    ~SqlitePreferenceBackend() override;

    Result<std::map<std::string, PreferenceValue>> LoadAll() override;
    Result<void> Commit(bool deleteAll, const std::vector<PreferenceChange>& changes) override;
    std::string Describe() const override { return file_.string(); }

private:
    SqlitePreferenceBackend(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
    sqlite3* db_;
    std::filesystem::path file_;
};

class PreferenceStore {
public:
    // An in-memory store.
    PreferenceStore();
    // A store over a backend; what the backend holds is read at once.
    static Result<std::unique_ptr<PreferenceStore>> Open(std::unique_ptr<PreferenceBackend> backend);

    bool HasKey(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Durably writes every change since the last flush in one transaction. On failure the changes
    // stay pending (a later flush tries again) and the message names the store.
    Result<void> Flush();
    // Runs `changes`, then flushes.
    Result<void> Transaction(const std::function<void(PreferenceStore&)>& changes);
    bool HasPendingChanges() const { return deleteAll_ || !pending_.empty(); }
    PreferenceBackend& backend() { return *backend_; }
    std::vector<std::string> Keys() const;

private:
    explicit PreferenceStore(std::unique_ptr<PreferenceBackend> backend) : backend_(std::move(backend)) {}
    const PreferenceValue* Find(const std::string& key) const;

    std::unique_ptr<PreferenceBackend> backend_;
    std::map<std::string, PreferenceValue> values_;  // What reads see: stored plus pending.
    std::map<std::string, std::optional<PreferenceValue>> pending_;
    bool deleteAll_ = false;
};

}  // namespace Kestrov::Engine
