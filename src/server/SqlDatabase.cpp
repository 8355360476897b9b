/*
 * Chooses the database engine from the form of the location and passes on the engine's own error
 * when opening fails.
 */
#include "server/SqlDatabase.h"

#include "server/PostgresDatabase.h"
#include "server/SqliteDatabase.h"

namespace Kestrov::Server {

using Engine::Error;
using Engine::Result;

Result<std::unique_ptr<SqlDatabase>> OpenSqlDatabase(const std::string& location) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0) {
        auto database = PostgresDatabase::Open(location);
        if (!database) return Error{database.error()};
        return std::unique_ptr<SqlDatabase>(std::move(database).value());
    }
    std::string path = location;
    // "sqlite:data/game.db" becomes "data/game.db", while "sqlite:" alone leaves an empty path and
    // is refused.
    if (path.rfind("sqlite:", 0) == 0) path = path.substr(7);
    if (path.empty()) return Error{"--database: an empty path"};
    auto database = SqliteDatabase::Open(path);
    if (!database) return Error{database.error()};
    return std::unique_ptr<SqlDatabase>(std::move(database).value());
}

}  // namespace Kestrov::Server
