#pragma once
// The ad networks' client on a desktop: every network's ads come from the house ad routes of
// `kestrov serve` (/ads/...). Requests run in order on a worker thread; their results are kept until
// the game's thread pumps them (once a frame), so every ad event arrives on the game's thread.
//
// Showing an ad hands it to `present` (the window's ad page), which calls Finished when the clip has
// played to its end and Closed when the player closes the page. A finished rewarded view is reported
// to the server, which answers the view's signed reward callback; the client hands that to the
// server's reward route and raises `onRewarded` only once the server granted it.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/NetworkAd.h"

namespace Kestrov::Ads {

class HouseAdClient;

class HouseAd : public NetworkAd {
public:
    // The creative, once loaded.
    std::string view;
    std::string network;
    std::string creative;
    std::vector<std::string> frames;  // Picture names in the content's ads/ folder.
    double frameSeconds = 0.5;
    double seconds = 3;
    double closeAfter = 1;
    // Once shown.
    AdType shownAs = AdType::Regular;
    std::string location;

    bool IsLoaded() const override { return loaded_ && !shown_; }
    void Show(AdType type, const std::string& location) override;

private:
    friend class HouseAdClient;
    std::weak_ptr<HouseAdClient> client_;
    std::weak_ptr<HouseAd> self_;
    bool loaded_ = false;
    bool shown_ = false;
    bool finished_ = false;
    bool closed_ = false;
};

class HouseAdClient : public IAdNetworkClient, public std::enable_shared_from_this<HouseAdClient> {
public:
    // `server` is the server's base address (http://127.0.0.1:8470).
    static std::shared_ptr<HouseAdClient> Create(std::string server);
    ~HouseAdClient() override;
    HouseAdClient(const HouseAdClient&) = delete;
    HouseAdClient& operator=(const HouseAdClient&) = delete;

    // Shows an ad on screen; without it a shown ad closes at once, unwatched.
    std::function<void(std::shared_ptr<HouseAd>)> present;

    std::shared_ptr<NetworkAd> Load(const std::string& network, AdType type, const std::string& unit) override;
    void Pump() override;

    // From the ad page: the clip played to its end / the page was closed.
    void Finished(const std::shared_ptr<HouseAd>& ad);
    void Closed(const std::shared_ptr<HouseAd>& ad);
    void Shown(const std::shared_ptr<HouseAd>& ad);

    // The last failure the server or the connection gave, for the log.
    std::string lastError() const;

private:
    enum class Happened { Loaded, Failed, Rewarded, Closed };

    explicit HouseAdClient(std::string server);
    void Queue(std::function<void()> job);
    void Raise(std::shared_ptr<HouseAd> ad, Happened what);
    void Work();
    // POST `path` with `body`; the answer's JSON text on 200, else none (the error kept).
    bool Post(const std::string& path, const std::string& body, std::string& answer);

    std::string server_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::pair<std::shared_ptr<HouseAd>, Happened>> events_;
    std::string lastError_;
    std::string loggedError_;  // The game's thread's.
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace Kestrov::Ads
