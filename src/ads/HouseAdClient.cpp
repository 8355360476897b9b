/*
 * Loads, shows and reports house ads over HTTP without blocking the game's thread. Loading,
 * showing, finishing and closing each queue a job, and one worker runs the jobs in order. Outcomes
 * go into an event list, from which Pump calls the ad's handlers. The mutex guards the jobs, the
 * events, the last error and the stop flag. For a reward, Finished must come before Closed.
 */
#include "ads/HouseAdClient.h"

#include <httplib.h>

#include "engine/Log.h"
#include "kit/JSONUtility.h"

namespace Kestrov::Ads {

using Kit::JSONUtility;
using Kit::JSONValue;

void HouseAd::Show(AdType type, const std::string& at) {
    // A second Show ends here, because the first one set `shown_`; so does a Show before Pump has
    // delivered the Loaded event.
    if (!IsLoaded()) return;
    shown_ = true;
    shownAs = type;
    location = at;
    auto client = client_.lock();
    auto self = self_.lock();
    if (client && self) client->Shown(self);
}

std::shared_ptr<HouseAdClient> HouseAdClient::Create(std::string server) {
    // The constructor is private, which rules out make_shared, and Load needs a shared owner for
    // weak_from_this.
    std::shared_ptr<HouseAdClient> client(new HouseAdClient(std::move(server)));
    return client;
}

HouseAdClient::HouseAdClient(std::string server) : server_(std::move(server)) {
    worker_ = std::thread([this] { Work(); });
}

// Drops the jobs not yet started and waits for the one running, so a request under way can delay
// this. The join is what lets jobs capture a raw `this`.
HouseAdClient::~HouseAdClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

std::string HouseAdClient::lastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

void HouseAdClient::Queue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void HouseAdClient::Raise(std::shared_ptr<HouseAd> ad, Happened what) {
    std::lock_guard lock(mutex_);
    events_.emplace_back(std::move(ad), what);
}

void HouseAdClient::Work() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs with the mutex released: jobs lock it again in Post and Raise, and one thread must
        // not lock a std::mutex twice.
        job();
    }
}

bool HouseAdClient::Post(const std::string& path, const std::string& body, std::string& answer) {
    httplib::Client http(server_);
    http.set_connection_timeout(2, 0);
    http.set_read_timeout(5, 0);
    auto result = http.Post(path, body, "application/json");
    std::string error;
    if (!result) {
        error = "the ad server " + server_ + " did not answer " + path + " (" + httplib::to_string(result.error()) + ")";
    } else if (result->status != 200) {
        // For example, a 404 from /ads/load with {"error":{"message":"no ad"}} gives "the ad
        // server answered /ads/load with 404: no ad"; a body that is no JSON leaves just the
        // status.
        auto parsed = JSONUtility::Read(result->body);
        const std::string message = parsed ? parsed->Get("error").Get("message").AsString() : "";
        error = "the ad server answered " + path + " with " + std::to_string(result->status) +
                (message.empty() ? "" : ": " + message);
    } else {
        answer = result->body;
        return true;
    }
    std::lock_guard lock(mutex_);
    // Stays until the next failure: a later success does not clear it.
    lastError_ = error;
    return false;
}

std::shared_ptr<NetworkAd> HouseAdClient::Load(const std::string& network, AdType type, const std::string& unit) {
    auto ad = std::make_shared<HouseAd>();
    ad->network = network;
    ad->client_ = weak_from_this();
    ad->self_ = ad;
    const std::string body = JSONUtility::Serialize(
        JSONValue::Map{{"network", network}, {"type", AdTypeName(type)}, {"unit", unit}});
    Queue([this, ad, body] {
        std::string answer;
        if (!Post("/ads/load", body, answer)) return Raise(ad, Happened::Failed);
        auto json = JSONUtility::Read(answer);
        static const JSONValue none;
        const JSONValue& creative = json ? json->Get("creative") : none;
        // An answer without a view id or without frames counts as a failed load, as there would be
        // nothing to report or play.
        if (!json || !json->Get("view").IsString() || creative.Get("frames").AsList().empty())
            return Raise(ad, Happened::Failed);
        // Filled in on the worker, read by the game's thread only after the Loaded event.
        ad->view = json->Get("view").AsString();
        ad->creative = creative.Get("name").AsString();
        for (const JSONValue& frame : creative.Get("frames").AsList()) ad->frames.push_back(frame.AsString());
        ad->frameSeconds = creative.Get("frameSeconds").AsDouble(0.5);
        ad->seconds = creative.Get("seconds").AsDouble(3);
        ad->closeAfter = creative.Get("closeAfter").AsDouble(1);
        Raise(ad, Happened::Loaded);
    });
    return ad;
}

void HouseAdClient::Shown(const std::shared_ptr<HouseAd>& ad) {
    const std::string body = JSONUtility::Serialize(
        JSONValue::Map{{"type", AdTypeName(ad->shownAs)}, {"location", ad->location}});
    const std::string path = "/ads/views/" + ad->view + "/shown";
    Queue([this, path, body] {
        std::string answer;
        Post(path, body, answer);
    });
    if (present) {
        present(ad);
    } else {
        Closed(ad);
    }
}

void HouseAdClient::Finished(const std::shared_ptr<HouseAd>& ad) {
    // Only the first call counts, and a view closed before its end claims nothing.
    if (ad->finished_ || ad->closed_) return;
    ad->finished_ = true;
    const std::string path = "/ads/views/" + ad->view + "/complete";
    Queue([this, ad, path] {
        std::string answer;
        if (!Post(path, "{}", answer)) return;
        auto json = JSONUtility::Read(answer);
        if (!json || !json->Get("reward").IsMap()) return;  // A regular view: nothing to claim.
        // The network's signed reward callback, handed to the game server's reward route.
        std::string granted;
        if (Post("/ads/reward", JSONUtility::Serialize(json->Get("reward")), granted)) Raise(ad, Happened::Rewarded);
    });
}

void HouseAdClient::Closed(const std::shared_ptr<HouseAd>& ad) {
    if (ad->closed_) return;
    ad->closed_ = true;
    // After the claim of a finished view, which the worker runs first.
    Queue([this, ad] { Raise(ad, Happened::Closed); });
}

void HouseAdClient::Pump() {
    std::vector<std::pair<std::shared_ptr<HouseAd>, Happened>> events;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock but handled after its release, so a handler may call Load,
        // which locks the same mutex in Queue. Events raised meanwhile wait for the next Pump.
        events.swap(events_);
    }
    for (auto& [ad, what] : events) {
        std::function<void()> handler;
        switch (what) {
            case Happened::Loaded:
                // Set here and not on the worker, so IsLoaded turns true on the game's thread,
                // just before onLoaded runs.
                ad->loaded_ = true;
                handler = ad->onLoaded;
                break;
            case Happened::Failed: handler = ad->onFailedToLoad; break;
            case Happened::Rewarded: handler = ad->onRewarded; break;
            case Happened::Closed: handler = ad->onClosed; break;
        }
        if (handler) handler();
    }
    // A failure is logged once until another one comes (an absent server is asked every few seconds).
    if (std::string error = lastError(); !error.empty() && error != loggedError_) {
        // Only a changed text gets here: if successive pumps see A, A, B, A, the log gets A, B, A.
        loggedError_ = error;
        Engine::LogWarning("Ads: " + error);
    }
}

}  // namespace Kestrov::Ads
