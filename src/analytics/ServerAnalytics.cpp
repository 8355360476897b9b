/*
 * Keeps events in an SQLite queue on disk and sends them to a server in batches from a background
 * thread. Keep just inserts a row, so raising an event does not wait for the network; the worker
 * reads the oldest rows, posts them and deletes them once the server has accepted them. The two
 * sides share the database file but each has its own connection, and the mutex guards the stop
 * flag. Events left unsent stay in the file for a later run.
 */
#include "analytics/ServerAnalytics.h"

#include <httplib.h>
#include <sqlite3.h>

#include <filesystem>

#include "engine/Log.h"
#include "kit/JSONUtility.h"

namespace Kestrov::Analytics {

using Kit::JSONUtility;
using Kit::JSONValue;

namespace {

// Opened without SQLite's own locking (NOMUTEX), so a connection must not be used by two threads
// at once; this is why the worker opens its own.
sqlite3* OpenAnalyticsQueue(const std::string& file, std::string& error) {
    std::error_code ignored;
    if (std::filesystem::path(file).has_parent_path())
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = file + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite can hand back a handle even when opening fails, and it has to be closed; closing
        // null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // The other connection may hold the write lock for a moment, so a statement waits up to five
    // seconds for it before failing.
    sqlite3_busy_timeout(db, 5000);
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS queue (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, "
        "event TEXT NOT NULL);";
    char* message = nullptr;
    if (sqlite3_exec(db, schema, nullptr, nullptr, &message) != SQLITE_OK) {
        error = file + ": " + (message ? message : "cannot make the queue");
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

// The flag is set under the mutex so that the worker cannot miss it between its check and its
// wait. The join lasts until a send in progress and the final batches are done.
ServerAnalytics::~ServerAnalytics() {
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
    if (db_) sqlite3_close(db_);
}

// Without a server or a queue file the service stays off: db_ remains null, no thread starts, and
// Keep and Queued return at once.
void ServerAnalytics::Initialize() {
    if (server.empty() || queue.empty()) return;
    std::string error;
    db_ = OpenAnalyticsQueue(queue, error);
    if (!db_) {
        Engine::LogWarning("Analytics: cannot keep the events' queue: " + error);
        return;
    }
    worker_ = std::thread([this] { Work(); });
}

int ServerAnalytics::Queued() {
    if (!db_) return 0;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM queue", -1, &statement, nullptr);
    const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    return count;
}

void ServerAnalytics::Keep(const AnalyticsRecord& record) {
    if (!db_) return;
    sqlite3_stmt* statement = nullptr;
    // The id is unique in the table, so an event raised again with the same id is dropped quietly
    // and still counts as done.
    sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO queue (id, event) VALUES (?1, ?2)", -1, &statement, nullptr);
    const std::string event = JSONUtility::Serialize(record.ToJSON());
    sqlite3_bind_text(statement, 1, record.id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, event.c_str(), -1, SQLITE_TRANSIENT);
    const int done = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (done != SQLITE_DONE) Engine::LogWarning(std::string("Analytics: queueing an event failed: ") + sqlite3_errmsg(db_));
}

// Returns true when the batch was delivered and removed, or when there was nothing to send;
// `empty` tells the two apart. False leaves the rows queued for another try.
bool ServerAnalytics::SendBatch(sqlite3* db, bool& empty) {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT seq, event FROM queue ORDER BY seq LIMIT ?1", -1, &select, nullptr);
    // At least one row is asked for: a limit of 0 would make a full queue look empty, and SQLite
    // takes a negative one as no limit.
    sqlite3_bind_int(select, 1, std::max(batch, 1));
    JSONValue::List events;
    int64_t last = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        last = sqlite3_column_int64(select, 0);
        events.push_back(JSONUtility::Deserialize(reinterpret_cast<const char*>(sqlite3_column_text(select, 1))));
    }
    sqlite3_finalize(select);
    empty = events.empty();
    if (empty) return true;
    httplib::Client http(server);
    http.set_connection_timeout(1, 0);
    http.set_read_timeout(5, 0);
    auto answer = http.Post("/analytics/events", JSONUtility::Serialize(JSONValue::Map{{"events", std::move(events)}}),
                            "application/json");
    if (!answer || answer->status != 200) return false;
    sqlite3_stmt* remove = nullptr;
    // Events queued during the post have a higher seq than `last` and stay. If the deletion fails,
    // the same batch is sent again, and the event ids let the receiver recognise the repeats.
    sqlite3_prepare_v2(db, "DELETE FROM queue WHERE seq <= ?1", -1, &remove, nullptr);
    sqlite3_bind_int64(remove, 1, last);
    const bool removed = sqlite3_step(remove) == SQLITE_DONE;
    sqlite3_finalize(remove);
    return removed;
}

void ServerAnalytics::Work() {
    std::string error;
    sqlite3* db = OpenAnalyticsQueue(queue, error);
    if (!db) return;
    int wait = flushMs;
    int retry = retryMs;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            // Wakes early just for stopping; new events wait for the time to run out. The lock is
            // released before sending, so the destructor can set the flag meanwhile.
            wake_.wait_for(lock, std::chrono::milliseconds(wait), [this] { return stopping_; });
            if (stopping_) break;
        }
        bool empty = false;
        if (SendBatch(db, empty)) {
            retry = retryMs;
            // A full batch may have more behind it: the next goes at once.
            wait = empty ? flushMs : 0;
        } else {
            wait = retry;
            // Doubles the pause after each failure up to the maximum: with retryMs 1000 and
            // retryMaxMs 5000 the waits are 1000, 2000, 4000, 5000 and stay there until a success
            // resets them.
            retry = std::min(retry * 2, std::max(retryMaxMs, retryMs));
        }
    }
    // Stopping: one last offer of what is queued (what stays goes at the next start).
    bool empty = false;
    // Ends at a failed send, an empty queue or after 20 batches, so a long backlog cannot hold up
    // the destructor without end.
    for (int i = 0; i < 20 && SendBatch(db, empty) && !empty; ++i) {
    }
    sqlite3_close(db);
}

}  // namespace Kestrov::Analytics
