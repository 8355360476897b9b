/*
 * Stores batches of game events in a database table and reports how many were new. Opening creates
 * the table, and the route then handles each POST in three stages: check the whole batch, open a
 * session, write in one transaction. The handlers share nothing but the database reference, and
 * the events' ids are what make a repeated batch harmless.
 */
#include "server/AnalyticsServer.h"

#include <httplib.h>

#include <chrono>

#include "analytics/AnalyticsRecord.h"
#include "kit/JSONUtility.h"
#include "server/ServerResponses.h"

namespace Kestrov::Server {

using Kit::JSONUtility;
using Kit::JSONValue;

// The table is made here, before any route exists, so the handler can insert without checking for
// it. IF NOT EXISTS keeps the rows of an earlier run.
Engine::Result<std::unique_ptr<AnalyticsServer>> AnalyticsServer::Open(SqlDatabase& database) {
    auto session = database.Open();
    if (!session) return Engine::Error{session.error()};
    auto made = session.value()->Query(
        "CREATE TABLE IF NOT EXISTS analytics_events (id TEXT PRIMARY KEY, name TEXT NOT NULL, "
        "time BIGINT NOT NULL, event TEXT NOT NULL, received BIGINT NOT NULL)");
    if (!made) return Engine::Error{"cannot make the analytics table: " + made.error()};
    return std::unique_ptr<AnalyticsServer>(new AnalyticsServer(database));
}

// The handler captures `this`, so this object must outlive the server's handling of requests.
void AnalyticsServer::Route(httplib::Server& http) {
    http.Post("/analytics/events", [this](const httplib::Request& request, httplib::Response& response) {
        auto body = JSONUtility::Read(request.body);
        if (!body || !body->IsMap() || !body->Get("events").IsList())
            return SendRouteError(response, 400, "The body must be a JSON object with an \"events\" list");
        const auto& list = body->Get("events").AsList();
        if (list.size() > maximumBatch)
            return SendRouteError(response, 413,
                                      "A batch holds at most " + std::to_string(maximumBatch) + " events");
        // Every entry is parsed before a session is opened, so a malformed last event is refused
        // before anything is written.
        std::vector<Analytics::AnalyticsRecord> records;
        for (const JSONValue& entry : list) {
            auto record = Analytics::AnalyticsRecord::FromJSON(entry);
            if (!record) return SendRouteError(response, 400, "The batch is refused: " + record.error());
            records.push_back(std::move(record).value());
        }
        auto session = database_.Open();
        if (!session) return SendRouteError(response, 503, "The database is not available");
        // Taken once, so all rows of a batch carry the same arrival time, in milliseconds since
        // the epoch.
        const std::string received = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                        std::chrono::system_clock::now().time_since_epoch())
                                                        .count());
        int stored = 0;
        // One transaction: a batch is stored whole or not at all, so a retry finds it as it was.
        if (auto begun = session.value()->Query("BEGIN"); !begun)
            return SendRouteError(response, 503, "The database is not available");
        for (const auto& record : records) {
            auto inserted = session.value()->Query(
                "INSERT INTO analytics_events (id, name, time, event, received) VALUES ($1, $2, $3, $4, $5) "
                "ON CONFLICT (id) DO NOTHING RETURNING id",
                {record.id, record.name, std::to_string(record.time), JSONUtility::Serialize(record.ToJSON()),
                 received});
            if (!inserted) {
                (void)session.value()->Query("ROLLBACK");
                return SendRouteError(response, 503, "The events could not be stored");
            }
            // RETURNING gives a row only for a real insert; an id already stored, or repeated
            // within the batch, gives none. With 5 events of which 2 are known, `stored` ends at 3
            // and the reply's duplicates are 5 - 3 = 2.
            stored += static_cast<int>(inserted.value().size());
        }
        if (auto committed = session.value()->Query("COMMIT"); !committed)
            return SendRouteError(response, 503, "The events could not be stored");
        SendRouteJson(response, 200,
                          JSONValue::Map{{"stored", stored},
                                         {"duplicates", static_cast<int64_t>(records.size()) - stored}});
    });
}

}  // namespace Kestrov::Server
