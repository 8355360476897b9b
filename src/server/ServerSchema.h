#pragma once
// The server's schema, one list of migrations for both databases. Each migration runs once, in order,
// in its own transaction, and is recorded in the table schema_migrations; a database made by an older
// server is brought up to date at start-up, and one made by a newer server is refused.

#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "server/SqlDatabase.h"

namespace Kestrov::Server {

class ServerSchema {
public:
    struct Migration {
        int version;
        std::string_view description;
        std::vector<std::string_view> statements;
    };

    static const std::vector<Migration>& Migrations();
    // Applies the migrations the database has not had yet.
    static Engine::Result<void> Migrate(SqlDatabase& database);
    // The highest version applied to the database (0 for a new one).
    static Engine::Result<int> Version(SqlSession& session);
};

}  // namespace Kestrov::Server
