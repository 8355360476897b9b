#pragma once
// Analytics to `kestrov serve`'s ingest route (POST /analytics/events). Each event is first written to
// a queue in a local SQLite file, so that none is lost while the server cannot be reached or the game
// stops; a worker thread sends the queue in batches of at most `batch` events, oldest first, and takes
// a batch out only once the server has stored it. A failed send is tried again after `retryMs`,
// doubled at each failure up to `retryMaxMs`. Every event carries its id, and the server keeps an id
// once, so a batch sent again after a lost answer stores nothing twice. Without a `server` or a
// `queue` nothing is kept.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "analytics/KeptAnalyticsIntegration.h"

struct sqlite3;

namespace Kestrov::Analytics {

class ServerAnalytics : public KeptAnalyticsIntegration {
public:
    static constexpr const char* kFullName = "Kestrov.Analytics.ServerAnalytics";

    std::string server;  // http://127.0.0.1:8470
    std::string queue;   // The queue's SQLite file.
    int batch = 100;
    int flushMs = 500;
    int retryMs = 250;
    int retryMaxMs = 8000;

    ~ServerAnalytics() override;

    std::string GetName() override { return "Server"; }
    std::string FullName() const override { return kFullName; }
    void Initialize() override;

    // Events waiting in the queue (for tests and the log).
    int Queued();

protected:
    Settings OwnSettings() override {
        return {{{"server", &server}, {"queue", &queue}},
                {{"batch", &batch}, {"flushMs", &flushMs}, {"retryMs", &retryMs}, {"retryMaxMs", &retryMaxMs}}};
    }
    void Keep(const AnalyticsRecord& record) override;

private:
    void Work();
    // Sends one batch; false when the server did not store it (nothing was queued counts as sent).
    bool SendBatch(sqlite3* db, bool& empty);

    sqlite3* db_ = nullptr;  // The game thread's connection.
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace Kestrov::Analytics
