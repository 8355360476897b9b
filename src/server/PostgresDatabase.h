#pragma once
// PostgreSQL behind the server's storage interface, through libpq: a pool of connections opened as
// requests need them (up to `maximumConnections`), each used by one request at a time. Several server
// processes may share one database; the schema's migrations take an advisory lock.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/SqlDatabase.h"

typedef struct pg_conn PGconn;

namespace Kestrov::Server {

class PostgresDatabase : public SqlDatabase {
public:
    // Connects once to check the address; `url` is a libpq connection URI (postgresql://...).
    static Engine::Result<std::unique_ptr<PostgresDatabase>> Open(const std::string& url,
                                                                  int maximumConnections = 32);
    ~PostgresDatabase() override;

    Dialect dialect() const override { return Dialect::PostgreSQL; }
    Engine::Result<std::unique_ptr<SqlSession>> Open() override;
    std::string Describe() const override { return described_; }

    // The URI without its password, for messages.
    static std::string WithoutPassword(const std::string& url);

private:
    class Session;
    PostgresDatabase(std::string url, int maximumConnections)
        : url_(std::move(url)), described_(WithoutPassword(url_)), maximumConnections_(maximumConnections) {}
    Engine::Result<PGconn*> Connect() const;
    void Return(PGconn* connection);

    std::string url_;
    std::string described_;
    int maximumConnections_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<PGconn*> idle_;
    int open_ = 0;
};

}  // namespace Kestrov::Server
