/*
 * Queues HTTP requests to the game's server and runs them one at a time on a worker thread, so the
 * calling thread does not wait for the network. Each request method hands Queue a job; Work runs
 * it, and Send turns the HTTP answer into the reply's error, data and raw body. Setting the
 * reply's done flag is the last step and hands the reply to the polling thread. Authenticate has
 * to succeed before LogEvent can send, since events carry the token it stores.
 */
#include "online/OnlineBackend.h"

#include <httplib.h>

#include "kit/JSONUtility.h"

namespace Kestrov::Online {

using Kit::JSONUtility;
using Kit::JSONValue;

namespace {
std::string ErrorText(const std::string& message) {
    return JSONUtility::Serialize(JSONValue::Map{{"error", JSONValue::Map{{"code", 0}, {"message", message}}}});
}
}  // namespace

OnlineBackend::OnlineBackend(std::string server) : server_(std::move(server)) {
    while (!server_.empty() && server_.back() == '/') server_.pop_back();
    worker_ = std::thread([this] { Work(); });
}

// The join waits for a request already running, so destruction can last as long as that request
// does; jobs still queued are failed by Work.
OnlineBackend::~OnlineBackend() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that the worker cannot check the condition, miss the change and
        // sleep through the notification.
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// The job and the caller share the reply, so a caller may drop its ticket while the worker still
// writes to it. `run` executes later on the worker thread and must own copies of its arguments.
OnlineBackend::Ticket OnlineBackend::Queue(std::function<void(Reply&)> run) {
    auto reply = std::make_shared<Reply>();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({reply, std::move(run)});
    }
    wake_.notify_one();
    return reply;
}

void OnlineBackend::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            if (stopping_) {
                // Left unanswered at shutdown: each reply says so rather than never ending.
                for (auto& left : jobs_) {
                    left.reply->error_ = "The game stopped before the request was sent";
                    left.reply->done_.store(true, std::memory_order_release);
                }
                jobs_.clear();
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job.run(*job.reply);
        // This release store pairs with the acquire load in done(): a thread that sees true also
        // sees the error, data and raw body written before it. The worker must not touch the
        // reply's fields afterwards.
        job.reply->done_.store(true, std::memory_order_release);
    }
}

// Each failure path sets error_ and leaves data_ unset; raw_ is filled whenever the server
// answered, whatever the status.
void OnlineBackend::Send(Reply& reply, const std::string& method, const std::string& path,
                         const std::string& token, const std::string& body, bool expectJson) {
    httplib::Client http(server_);
    http.set_connection_timeout(10);
    http.set_read_timeout(30);
    http.set_tcp_nodelay(true);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    auto answer = method == "GET" ? http.Get(path.c_str(), headers)
                                  : http.Post(path.c_str(), headers, body, "application/json");
    if (!answer) {
        reply.error_ = JSONUtility::Serialize(JSONValue::Map{
            {"error", JSONValue::Map{{"code", 0},
                                     {"message", "No answer from " + server_ + " (" +
                                                     httplib::to_string(answer.error()) + ")"}}}});
        return;
    }
    reply.raw_ = answer->body;
    // rfind from position 0 tests for a prefix, so "application/json; charset=utf-8" counts as
    // JSON too.
    const bool json = answer->get_header_value("Content-Type").rfind("application/json", 0) == 0;
    JSONValue parsed = json ? JSONUtility::Deserialize(answer->body) : JSONValue();
    // Only 200 is a success, so a 204 becomes an error as well. The server's own error object is
    // preferred to one made from the status.
    if (answer->status != 200) {
        reply.error_ = json && parsed.IsMap() && parsed.AsMap().Contains("error")
                           ? JSONUtility::Serialize(parsed)
                           : JSONUtility::Serialize(JSONValue::Map{
                                 {"error", JSONValue::Map{{"code", answer->status},
                                                          {"message", "The server answered " +
                                                                          std::to_string(answer->status)}}}});
        return;
    }
    if (expectJson) {
        // A garbled answer is an error that says what was wrong with it, never an empty success.
        const std::string route = path.substr(0, path.find('?'));
        if (!json) {
            reply.error_ = ErrorText("The server's answer to " + route + " is not JSON (" +
                                     (answer->get_header_value("Content-Type").empty()
                                          ? std::string("no content type")
                                          : answer->get_header_value("Content-Type")) +
                                     ")");
            return;
        }
        auto read = JSONUtility::Read(answer->body);
        if (!read || !read.value().IsMap()) {
            reply.error_ = ErrorText("The server's answer to " + route + " does not read: " +
                                     (read ? std::string("it is no JSON object") : read.error()));
            return;
        }
        parsed = std::move(read).value();
    }
    // For a picture that is not JSON this is a default JSONValue, and the bytes are in raw_.
    reply.data_ = std::move(parsed);
}

OnlineBackend::Ticket OnlineBackend::Authenticate(const std::string& accessToken) {
    return Queue([this, accessToken](Reply& reply) {
        Send(reply, "POST", "/backend/authenticate", "",
             JSONUtility::Serialize(JSONValue::Map{{"accessToken", accessToken}}));
        // A failed attempt leaves an earlier token and the flag as they were.
        if (!reply.error_.empty()) return;
        std::lock_guard lock(tokenMutex_);
        backendToken_ = reply.data_.Get("authToken").AsString();
        // The backend's token stays in here; what the game reads is the user id.
        reply.data_.MutableMap().Remove("authToken");
        authenticated_ = !backendToken_.empty();
    });
}

// The token is fetched when the job runs, not when it is queued, so an event queued right behind a
// successful Authenticate already gets its token.
OnlineBackend::Ticket OnlineBackend::LogEvent(const std::string& eventKey, JSONValue::Map attributes) {
    return Queue([this, eventKey, attributes = std::move(attributes)](Reply& reply) mutable {
        std::string token;
        {
            std::lock_guard lock(tokenMutex_);
            // Copied so that tokenMutex_ is not held during the request, which would make Reset
            // wait for the network.
            token = backendToken_;
        }
        if (token.empty()) {
            reply.error_ = JSONUtility::Serialize(
                JSONValue::Map{{"error", JSONValue::Map{{"code", 0}, {"message", "Not authenticated"}}}});
            return;
        }
        JSONValue::Map body{{"eventKey", eventKey}};
        for (auto& [name, value] : attributes) body.Set(name, value);
        Send(reply, "POST", "/backend/event", token, JSONUtility::Serialize(body));
        if (reply.error_.empty()) {
            if (!reply.data_.Get("scriptData").IsMap()) {
                reply.error_ = ErrorText("The server's answer to " + eventKey + " has no \"scriptData\" object");
                return;
            }
            // Taken out into its own value first, because data_ contains it and is overwritten
            // next.
            JSONValue scriptData = reply.data_.Get("scriptData");
            reply.data_ = std::move(scriptData);
        }
    });
}

OnlineBackend::Ticket OnlineBackend::Graph(const std::string& path, const std::string& accessToken) {
    return Queue([this, path, accessToken](Reply& reply) { Send(reply, "GET", path, accessToken, ""); });
}

OnlineBackend::Ticket OnlineBackend::Picture(const std::string& userId, const std::string& accessToken) {
    return Queue([this, userId, accessToken](Reply& reply) {
        Send(reply, "GET", "/" + userId + "/picture?type=large", accessToken, "", false);
    });
}

OnlineBackend::Ticket OnlineBackend::PostSocial(const std::string& path, const std::string& accessToken,
                                                const std::string& body) {
    return Queue([this, path, accessToken, body](Reply& reply) { Send(reply, "POST", path, accessToken, body); });
}

// Events that run after this fail with "Not authenticated", even if queued before it, until an
// authentication stores a token again.
void OnlineBackend::Reset() {
    std::lock_guard lock(tokenMutex_);
    backendToken_.clear();
    authenticated_ = false;
}

}  // namespace Kestrov::Online
