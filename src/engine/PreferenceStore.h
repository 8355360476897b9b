#pragma once
// The key-value preference store: strings, ints and floats by key, delete, and a durable flush.
//
// Changes are kept in memory until `Flush`, which writes all of them in one transaction of the
// backend: a crash leaves either every change of a flush or none. `Transaction` runs a function and
// flushes right after, so values that belong together (a text and its checksum) land together.
// Backends: `MemoryPreferenceBackend` for tests, `SqlitePreferenceBackend` for one SQLite file.
//
// A store that is found damaged is never written into: `SetAside` moves it out of the way whole (the
// SQLite file keeps its bytes under a dated name beside it) and the store goes on empty.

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

// Values read from a file may carry another number than these three (a damaged row); they are kept
// with that number, so writing them back changes nothing.
enum class PreferenceType : int { String = 0, Int = 1, Float = 2 };

struct PreferenceValue {
    PreferenceType type = PreferenceType::String;
    std::string text;  // Ints and floats are kept as their decimal text; every value's bytes exactly.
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
    // Moves everything stored out of the way, untouched, and goes on empty. Returns where it went.
    virtual Result<std::string> SetAside(const std::string& problem) = 0;
};

class MemoryPreferenceBackend : public PreferenceBackend {
public:
    Result<std::map<std::string, PreferenceValue>> LoadAll() override { return stored; }
    Result<void> Commit(bool deleteAll, const std::vector<PreferenceChange>& changes) override;
    std::string Describe() const override { return "memory"; }
    Result<std::string> SetAside(const std::string& problem) override;

    std::map<std::string, PreferenceValue> stored;                 // What a flush made durable.
    std::vector<std::map<std::string, PreferenceValue>> setAside;  // What `SetAside` moved away.
    int commits = 0;
    bool failNextCommit = false;  // For tests of a failing disk.
};

class SqlitePreferenceBackend : public PreferenceBackend {
public:
    // Opens (or creates) the database file, making its folder when missing. An existing file is
    // checked before anything is written: it must be a SQLite database that passes the integrity
    // check, holds the preferences table and rows of the expected column types. A file that fails is
    // set aside whole (`setAsideMessage` says why and where) and a new store is made in its place.
    // `vfs` names a SQLite VFS other than the default one (tests use it to cut the power).
    static Result<std::unique_ptr<SqlitePreferenceBackend>> Open(const std::filesystem::path& file,
                                                                 const char* vfs = nullptr);
    // `$XDG_DATA_HOME/kestrov/preferences.sqlite`, or `~/.local/share/kestrov/preferences.sqlite`.
    static std::filesystem::path DefaultFile();
    ~SqlitePreferenceBackend() override;

    Result<std::map<std::string, PreferenceValue>> LoadAll() override;
    Result<void> Commit(bool deleteAll, const std::vector<PreferenceChange>& changes) override;
    std::string Describe() const override { return file_.string(); }
    // Closes the file without writing to it again, renames it (and its write-ahead log) to
    // `NAME.damaged-YYYYMMDD-HHMMSS.EXT` beside it and starts a new, empty file.
    Result<std::string> SetAside(const std::string& problem) override;

    // Empty, or what `Open` found wrong with the file it set aside, naming both files.
    const std::string& setAsideMessage() const { return setAsideMessage_; }
    // The connection's journal mode and sync level ("wal", 2 = full), for the durability test.
    std::string JournalMode() const;
    int SynchronousLevel() const;

private:
    SqlitePreferenceBackend(sqlite3* db, std::filesystem::path file, std::string vfs)
        : db_(db), file_(std::move(file)), vfs_(std::move(vfs)) {}
    sqlite3* db_;
    std::filesystem::path file_;
    std::string vfs_;
    std::string setAsideMessage_;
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
    // The value as stored, of whatever type, or nothing for a missing key.
    std::optional<PreferenceValue> GetValue(const std::string& key) const;
    // Moves what the backend holds out of the way untouched (see `PreferenceBackend::SetAside`) and
    // goes on as an empty store; pending changes are dropped. Returns where the old values went.
    Result<std::string> SetAside(const std::string& problem);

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
