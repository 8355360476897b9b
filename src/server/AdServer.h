#pragma once
// The house ad network of `kestrov serve`: it serves the game's own creatives (content/ads/) to the
// game's three ad network integrations, times each view and confirms a rewarded view with a reward
// callback signed by the server's secret (HMAC-SHA256), so that no reward can be claimed for a view
// that was not shown to its end.
//
//   POST /ads/load {"network","type":"Regular"|"Rewarded","unit"}
//        {"view": ID, "creative": {"name","frames":[NAME...],"frameSeconds","seconds","closeAfter"}}
//   POST /ads/views/ID/shown {"type","location"}      the view starts now (once)
//   POST /ads/views/ID/complete                       after the clip's seconds since shown: a rewarded
//        view answers its signed callback {"reward": {"view","network","type","signature"}}, a regular
//        one {"reward": null}; earlier, or before shown, 409
//   POST /ads/reward {"view","network","type","signature"}   the reward callback: 200 {"granted": true}
//        once per view; a signature that does not match (a forged or altered callback) 403; again 409
//   GET  /ads/creatives/NAME.svg                      a creative's frame
//
// Views are kept in memory (the newest `maximumViews`); a restart forgets them.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace httplib {
class Server;
}

namespace Kestrov::Server {

class AdServer {
public:
    struct Creative {
        std::string name;
        std::vector<std::string> frames;  // Picture names in the ads folder (NAME.svg).
        double frameSeconds = 0.5;
        double seconds = 3;     // The clip's length: a view completes after it.
        double closeAfter = 1;  // The close button shows after this many seconds.
    };
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::size_t maximumViews = 10000;
    // A completion this much early still counts (the show and the completion travel apart).
    static constexpr double toleranceSeconds = 0.5;

    // Reads the creatives' catalogue (FOLDER/Catalogue.json); `secret` signs the reward callbacks.
    static Engine::Result<std::unique_ptr<AdServer>> Open(const std::filesystem::path& folder, std::string secret,
                                                          Clock clock = nullptr);
    // The secret from a file (trimmed; at least 16 bytes), for --ad-secret-file.
    static Engine::Result<std::string> ReadSecret(const std::filesystem::path& file);
    // The house ads folder of the installed content.
    static std::filesystem::path DefaultFolder();

    void Route(httplib::Server& http);

    // The signature of a reward callback for a view.
    std::string Sign(const std::string& view, const std::string& network, const std::string& type) const;
    const std::vector<Creative>& creatives() const { return creatives_; }
    // The views shown so far (of those kept).
    std::size_t shownViews();

private:
    struct View {
        std::string network;
        std::string type;  // As loaded; the shown type replaces it.
        std::size_t creative = 0;
        std::optional<std::chrono::steady_clock::time_point> shownAt;
        bool completed = false;
        bool rewarded = false;
    };

    AdServer() = default;

    std::filesystem::path folder_;
    std::string secret_;
    Clock clock_;
    std::vector<Creative> creatives_;
    std::mutex mutex_;
    std::map<std::string, View> views_;
    std::deque<std::string> order_;  // View ids, oldest first.
    std::size_t next_ = 0;            // The next creative served, in turn.
};

}  // namespace Kestrov::Server
