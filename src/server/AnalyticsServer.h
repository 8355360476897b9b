#pragma once
// `kestrov serve`'s analytics ingest: the game's events in batches, each kept once by its id.
//
//   POST /analytics/events {"events": [{"id","time","name","sum","segmentation"}...]}   at most 500
//        {"stored": N, "duplicates": M}; a batch with a malformed event is refused whole (400, naming it)

#include <memory>

#include "engine/Result.h"
#include "server/SqlDatabase.h"

namespace httplib {
class Server;
}

namespace Kestrov::Server {

class AnalyticsServer {
public:
    static constexpr std::size_t maximumBatch = 500;

    // Makes the events' table when it is missing. `database` must outlive the server.
    static Engine::Result<std::unique_ptr<AnalyticsServer>> Open(SqlDatabase& database);

    void Route(httplib::Server& http);

private:
    explicit AnalyticsServer(SqlDatabase& database) : database_(database) {}
    SqlDatabase& database_;
};

}  // namespace Kestrov::Server
