#pragma once
// The game's client of the server's social graph and backend, off the game's thread: every call
// queues a request and returns at once with a reply that a worker thread fills in; the game's routine
// polls `done()` once a frame and reads the answer then. Requests run one at a time, in order.
//
//   Authenticate(accessToken)   the backend's social-connect request; answers "userId" and keeps the
//                               backend's token for the events that follow
//   LogEvent(key, attributes)   "SaveUser", "LoadUser", "GetFriends": answers the event's script data
//   Graph(path, accessToken)    a social graph query such as "/me?fields=id,first_name,friends"
//   Picture(id, accessToken)    a player's picture ("/ID/picture?type=large"), its bytes in raw()
//   PostSocial(path, token, body)  an invitation ("/apprequests") or a shared post ("/feed")
//
// Failures are texts: the server's error object as JSON (so a log line shows what it said), or what
// kept the request from being answered.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "kit/JSONValue.h"

namespace Kestrov::Online {

class OnlineBackend {
public:
    class Reply {
    public:
        bool done() const { return done_.load(std::memory_order_acquire); }
        // After done(): empty on success.
        const std::string& error() const { return error_; }
        bool IsSuccess() const { return done() && error_.empty(); }
        // The answer's data: the event's "scriptData", the graph's answer, the authentication's answer.
        const Kit::JSONValue& data() const { return data_; }
        // The answer's body as it came (a picture's bytes).
        const std::string& raw() const { return raw_; }

    private:
        friend class OnlineBackend;
        std::atomic<bool> done_{false};
        std::string error_;
        Kit::JSONValue data_;
        std::string raw_;
    };
    using Ticket = std::shared_ptr<const Reply>;

    // `server` is the server's base address (http://127.0.0.1:8470).
    explicit OnlineBackend(std::string server);
    ~OnlineBackend();
    OnlineBackend(const OnlineBackend&) = delete;
    OnlineBackend& operator=(const OnlineBackend&) = delete;

    Ticket Authenticate(const std::string& accessToken);
    Ticket LogEvent(const std::string& eventKey, Kit::JSONValue::Map attributes = {});
    Ticket Graph(const std::string& path, const std::string& accessToken);
    Ticket Picture(const std::string& userId, const std::string& accessToken);
    // A social-network request with a JSON body ("/apprequests", "/feed").
    Ticket PostSocial(const std::string& path, const std::string& accessToken, const std::string& body);

    // Whether an authentication succeeded since the last Reset.
    bool authenticated() const { return authenticated_.load(); }
    // Forgets the backend's token (the requests already queued still run).
    void Reset();

private:
    struct Job {
        std::shared_ptr<Reply> reply;
        std::function<void(Reply&)> run;
    };
    Ticket Queue(std::function<void(Reply&)> run);
    void Work();
    // `json`: the answer must be a JSON object (a picture's need not).
    void Send(Reply& reply, const std::string& method, const std::string& path, const std::string& token,
              const std::string& body, bool json = true);

    std::string server_;
    std::atomic<bool> authenticated_{false};
    std::mutex tokenMutex_;
    std::string backendToken_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace Kestrov::Online
