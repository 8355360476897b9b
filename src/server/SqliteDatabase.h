#pragma once
// SQLite behind the server's storage interface: one file, one connection shared by the request threads
// one at a time (SQLite writes one at a time anyway), in write-ahead-log mode so that other processes on
// the same file can read while one writes, and waiting up to 5 seconds for another process's lock.

#include <filesystem>
#include <memory>
#include <mutex>

#include "server/SqlDatabase.h"

struct sqlite3;

namespace Kestrov::Server {

class SqliteDatabase : public SqlDatabase {
public:
    static Engine::Result<std::unique_ptr<SqliteDatabase>> Open(const std::filesystem::path& file);
    ~SqliteDatabase() override;

    Dialect dialect() const override { return Dialect::SQLite; }
    Engine::Result<std::unique_ptr<SqlSession>> Open() override;
    std::string Describe() const override { return "sqlite:" + file_.string(); }

private:
    class Session;
    SqliteDatabase(std::filesystem::path file, sqlite3* connection)
        : file_(std::move(file)), connection_(connection) {}

    std::filesystem::path file_;
    sqlite3* connection_ = nullptr;
    std::mutex mutex_;
};

}  // namespace Kestrov::Server
