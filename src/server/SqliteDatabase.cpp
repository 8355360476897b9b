/*
 * Runs the server's SQL on a single SQLite connection. The static Open prepares the file and its
 * settings, and the member Open hands out a Session that holds the database's mutex for as long as
 * it lives. A second caller therefore waits in Open until the first session is destroyed. The
 * database must outlive its sessions, which use its mutex and connection.
 */
#include "server/SqliteDatabase.h"

#include <sqlite3.h>

#include <string>

namespace Kestrov::Server {

using Engine::Error;
using Engine::Result;

// A thread that already holds a session must not open another, since the mutex is not recursive.
// The lock also keeps sqlite3_errmsg about this session's own calls, as the error text belongs to
// the shared connection.
class SqliteDatabase::Session : public SqlSession {
public:
    Session(SqliteDatabase& database) : lock_(database.mutex_), connection_(database.connection_) {}

    Result<SqlRows> Query(std::string_view sql, const std::vector<std::string>& parameters) override {
        // The statements number their parameters $1, $2 ... as PostgreSQL does; SQLite reads ?1, ?2 ...
        std::string text(sql);
        // Turns $2 into ?2. Every dollar sign is changed, even inside a quoted literal, so text
        // that contains one must be passed as a parameter.
        for (char& character : text) {
            if (character == '$') character = '?';
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(connection_, text.c_str(), static_cast<int>(text.size()), &statement,
                               nullptr) != SQLITE_OK) {
            return Error{std::string("SQLite: ") + sqlite3_errmsg(connection_)};
        }
        for (std::size_t index = 0; index < parameters.size(); ++index) {
            // SQLite counts parameters from 1. SQLITE_TRANSIENT makes it take its own copy of the
            // bytes.
            sqlite3_bind_text(statement, static_cast<int>(index + 1), parameters[index].data(),
                              static_cast<int>(parameters[index].size()), SQLITE_TRANSIENT);
        }
        SqlRows rows;
        for (;;) {
            const int step = sqlite3_step(statement);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) {
                // The message is copied before the statement is finalized, because a later SQLite
                // call may replace the connection's error text.
                std::string message = std::string("SQLite: ") + sqlite3_errmsg(connection_);
                sqlite3_finalize(statement);
                return Error{message};
            }
            SqlRow row;
            const int columns = sqlite3_column_count(statement);
            for (int column = 0; column < columns; ++column) {
                // The type is checked before the text is read, since NULL must become an empty
                // optional rather than an empty string, and reading as text may convert the value.
                if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
                    row.emplace_back();
                } else {
                    // Text first, then the byte count: the count then belongs to the converted
                    // text, and zero bytes inside the value are kept.
                    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                    row.emplace_back(std::string(
                        bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    std::unique_lock<std::mutex> lock_;
    sqlite3* connection_;
};

Result<std::unique_ptr<SqliteDatabase>> SqliteDatabase::Open(const std::filesystem::path& file) {
    std::error_code ignored;
    // A failure here is ignored because opening the file below then fails and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    sqlite3* connection = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(file.c_str(), &connection, flags, nullptr) != SQLITE_OK) {
        std::string message = "cannot open the database file " + file.string() + ": " +
                              (connection ? sqlite3_errmsg(connection) : "out of memory");
        // SQLite usually gives back a handle even when opening fails, and it still has to be
        // closed. Closing a null one does nothing.
        sqlite3_close(connection);
        return Error{message};
    }
    sqlite3_busy_timeout(connection, 5000);
    char* problem = nullptr;
    // Foreign key checks are a setting of the connection, not of the file, so they are turned on
    // at each opening.
    if (sqlite3_exec(connection,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", nullptr,
                     nullptr, &problem) != SQLITE_OK) {
        std::string message =
            "cannot set up the database file " + file.string() + ": " + (problem ? problem : "");
        sqlite3_free(problem);
        sqlite3_close(connection);
        return Error{message};
    }
    // The constructor is private, so make_unique cannot be used here.
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(file, connection));
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(connection_); }

Result<std::unique_ptr<SqlSession>> SqliteDatabase::Open() {
    return std::unique_ptr<SqlSession>(std::make_unique<Session>(*this));
}

}  // namespace Kestrov::Server
