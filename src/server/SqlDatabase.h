#pragma once
// The server's one storage interface: a database that runs parameterised SQL. Statements are written
// once, in the common subset of SQLite and PostgreSQL, with parameters as $1, $2 ...; every value
// goes in and comes out as text, so no outside input is ever spliced into a statement.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace Kestrov::Server {

using SqlRow = std::vector<std::optional<std::string>>;  // One value per column; none for NULL.
using SqlRows = std::vector<SqlRow>;

// One connection, held by one request at a time. Destroying it hands the connection back.
class SqlSession {
public:
    virtual ~SqlSession() = default;
    // Runs one statement with its parameters; the rows it returns (none for most writes).
    virtual Engine::Result<SqlRows> Query(std::string_view sql,
                                          const std::vector<std::string>& parameters) = 0;
    Engine::Result<SqlRows> Query(std::string_view sql) { return Query(sql, {}); }
};

class SqlDatabase {
public:
    enum class Dialect { SQLite, PostgreSQL };

    virtual ~SqlDatabase() = default;
    virtual Dialect dialect() const = 0;
    // A connection for the caller alone, until it is destroyed.
    virtual Engine::Result<std::unique_ptr<SqlSession>> Open() = 0;
    // Where the data is, for the start-up line: never a password.
    virtual std::string Describe() const = 0;
};

// Opens "postgresql://..." or "postgres://..." with libpq, anything else as the path of a SQLite file.
Engine::Result<std::unique_ptr<SqlDatabase>> OpenSqlDatabase(const std::string& location);

}  // namespace Kestrov::Server
