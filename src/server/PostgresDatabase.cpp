#include "server/PostgresDatabase.h"

#include <libpq-fe.h>

#include <chrono>

namespace Kestrov::Server {

using Engine::Error;
using Engine::Result;

class PostgresDatabase::Session : public SqlSession {
public:
    Session(PostgresDatabase& database, PGconn* connection) : database_(database), connection_(connection) {}
    ~Session() override { database_.Return(connection_); }

    Result<SqlRows> Query(std::string_view sql, const std::vector<std::string>& parameters) override {
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const auto& parameter : parameters) {
            values.push_back(parameter.c_str());
            lengths.push_back(static_cast<int>(parameter.size()));
        }
        const std::string text(sql);
        PGresult* result = PQexecParams(connection_, text.c_str(), static_cast<int>(parameters.size()),
                                        nullptr, values.data(), lengths.data(), nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            std::string message = std::string("PostgreSQL: ") + PQerrorMessage(connection_);
            while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
            PQclear(result);
            return Error{message};
        }
        SqlRows rows;
        const int count = PQntuples(result);
        const int columns = PQnfields(result);
        for (int index = 0; index < count; ++index) {
            SqlRow row;
            for (int column = 0; column < columns; ++column) {
                if (PQgetisnull(result, index, column)) {
                    row.emplace_back();
                } else {
                    row.emplace_back(
                        std::string(PQgetvalue(result, index, column),
                                    static_cast<std::size_t>(PQgetlength(result, index, column))));
                }
            }
            rows.push_back(std::move(row));
        }
        PQclear(result);
        return rows;
    }

private:
    PostgresDatabase& database_;
    PGconn* connection_;
};

std::string PostgresDatabase::WithoutPassword(const std::string& url) {
    // postgresql://user:password@host/... → postgresql://user@host/...
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const auto at = url.find('@', scheme + 3);
    if (at == std::string::npos) return url;
    const auto colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon) + url.substr(at);
}

Result<PGconn*> PostgresDatabase::Connect() const {
    PGconn* connection = PQconnectdb(url_.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        std::string message = "cannot connect to " + described_ + ": " + PQerrorMessage(connection);
        while (!message.empty() && message.back() == '\n') message.pop_back();
        PQfinish(connection);
        return Error{message};
    }
    // Notices ("relation already exists, skipping") are not errors; they stay out of the server's log.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    return connection;
}

Result<std::unique_ptr<PostgresDatabase>> PostgresDatabase::Open(const std::string& url,
                                                                 int maximumConnections) {
    std::unique_ptr<PostgresDatabase> database(new PostgresDatabase(url, maximumConnections));
    auto first = database->Connect();
    if (!first) return Error{first.error()};
    database->idle_.push_back(first.value());
    database->open_ = 1;
    return database;
}

PostgresDatabase::~PostgresDatabase() {
    for (PGconn* connection : idle_) PQfinish(connection);
}

Result<std::unique_ptr<SqlSession>> PostgresDatabase::Open() {
    std::unique_lock lock(mutex_);
    for (;;) {
        while (!idle_.empty()) {
            PGconn* connection = idle_.back();
            idle_.pop_back();
            if (PQstatus(connection) == CONNECTION_OK) {
                return std::unique_ptr<SqlSession>(std::make_unique<Session>(*this, connection));
            }
            // A connection the server dropped is replaced by a new one.
            PQfinish(connection);
            --open_;
        }
        if (open_ < maximumConnections_) {
            ++open_;
            lock.unlock();
            auto connection = Connect();
            if (!connection) {
                lock.lock();
                --open_;
                return Error{connection.error()};
            }
            return std::unique_ptr<SqlSession>(std::make_unique<Session>(*this, connection.value()));
        }
        if (returned_.wait_for(lock, std::chrono::seconds(10)) == std::cv_status::timeout && idle_.empty()) {
            return Error{"every connection to " + described_ + " stayed busy for 10 seconds"};
        }
    }
}

void PostgresDatabase::Return(PGconn* connection) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(connection);
    }
    returned_.notify_one();
}

}  // namespace Kestrov::Server
