/*
 * Serves short picture ads over HTTP and vouches for rewards with a signature. Open reads and
 * checks the whole catalogue before the caller gets a server; Route then hangs the handlers on an
 * httplib server. A view goes through load, shown and complete in that order, and for a rewarded
 * view complete hands out an HMAC that the reward route checks before it grants once. Views live
 * in memory, in views_ by id and in order_ by age, and the handlers that touch them hold mutex_.
 */
#include "server/AdServer.h"

#include <httplib.h>
#include <sodium.h>

#include <regex>

#include "engine/Resources.h"
#include "kit/JSONUtility.h"
#include "server/ServerResponses.h"
#include "server/ServerCrypto.h"

namespace Kestrov::Server {

using Kit::JSONUtility;
using Kit::JSONValue;

namespace {

// The body as a JSON object with the named text members (each present and a text); none after 400.
std::optional<JSONValue> ReadAdBody(const httplib::Request& request, httplib::Response& response,
                                    const std::vector<std::string>& texts) {
    // An empty body counts as an empty object, so the caller is told which member is missing
    // rather than that the JSON is bad.
    auto read = JSONUtility::Read(request.body.empty() ? std::string_view("{}") : std::string_view(request.body));
    if (!read || !read->IsMap()) {
        SendRouteError(response, 400, "The body must be a JSON object");
        return std::nullopt;
    }
    for (const std::string& name : texts) {
        const JSONValue& value = read->Get(name);
        // The limit counts bytes, not characters: 256 pass, 257 do not. An empty text passes, so
        // callers check the meaning themselves.
        if (!value.IsString() || value.AsString().size() > 256) {
            SendRouteError(response, 400, "\"" + name + "\" must be a text of at most 256 bytes");
            return std::nullopt;
        }
    }
    return std::move(read).value();
}

bool KnownNetwork(const std::string& network) {
    return network == "AdMob" || network == "AdColony" || network == "Chartboost";
}

bool KnownType(const std::string& type) { return type == "Regular" || type == "Rewarded"; }

// Without dots or slashes a name cannot lead out of the folder it is joined to. The creatives
// route accepts the same characters and length, so a frame that passes here can also be requested
// there; change both together.
const std::regex& PictureName() {
    static const std::regex name("[A-Za-z0-9_-]{1,64}");
    return name;
}

}  // namespace

std::filesystem::path AdServer::DefaultFolder() { return Engine::Resources::DefaultRoot() / "ads"; }

Engine::Result<std::string> AdServer::ReadSecret(const std::filesystem::path& file) {
    auto text = Engine::Resources::ReadFileChecked(file, 4096);
    if (!text) return Engine::Error{text.error()};
    // White space at both ends is cut so that a line break at the end of the file does not become
    // part of the key. The cast is needed because isspace is undefined for negative char values.
    std::string secret = text.value();
    while (!secret.empty() && std::isspace(static_cast<unsigned char>(secret.back()))) secret.pop_back();
    while (!secret.empty() && std::isspace(static_cast<unsigned char>(secret.front()))) secret.erase(0, 1);
    // Measured after trimming: 15 characters and a line break make 16 bytes in the file but are
    // refused.
    if (secret.size() < 16)
        return Engine::Error{"The ad secret in " + file.string() + " is shorter than 16 bytes"};
    return secret;
}

Engine::Result<std::unique_ptr<AdServer>> AdServer::Open(const std::filesystem::path& folder, std::string secret,
                                                         Clock clock) {
    // Only an empty secret is refused here; the minimum length is ReadSecret's rule, so a caller
    // with a secret from elsewhere must see to its length.
    if (secret.empty()) return Engine::Error{"The ad server needs a secret"};
    const std::filesystem::path catalogue = folder / "Catalogue.json";
    auto text = Engine::Resources::ReadFileChecked(catalogue, 1 << 20);
    if (!text) return Engine::Error{text.error()};
    auto json = JSONUtility::Read(text.value());
    if (!json) return Engine::Error{catalogue.string() + ": " + json.error()};
    std::unique_ptr<AdServer> server(new AdServer());
    server->folder_ = folder;
    server->secret_ = std::move(secret);
    // The steady clock does not jump when the system time is set, so the played time measured from
    // it cannot shrink or leap. A caller's own clock replaces it when given.
    server->clock_ = clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); });
    const JSONValue& list = json->Get("creatives");
    // At least one creative is also what the load route relies on, since it takes a remainder by
    // the number of creatives.
    if (!list.IsList() || list.AsList().empty())
        return Engine::Error{catalogue.string() + ": \"creatives\" must be a list of at least one creative"};
    for (const JSONValue& entry : list.AsList()) {
        // Accepted creatives are stored as the loop goes, so their number plus one is the place of
        // the current entry: with two stored, the message says creative 3.
        const std::string where = catalogue.string() + ": creative " + std::to_string(server->creatives_.size() + 1);
        Creative creative;
        creative.name = entry.Get("name").AsString();
        if (creative.name.empty()) return Engine::Error{where + " has no \"name\""};
        for (const JSONValue& frame : entry.Get("frames").AsList()) {
            const std::string& name = frame.AsString();
            // The name is checked before it becomes part of a path, so the disk is not asked about
            // anything but a plain picture name.
            if (!std::regex_match(name, PictureName()))
                return Engine::Error{where + " (" + creative.name + ") has a frame that is no picture name"};
            if (!std::filesystem::is_regular_file(folder / (name + ".svg")))
                return Engine::Error{where + " (" + creative.name + "): there is no picture " +
                                     (folder / (name + ".svg")).string()};
            creative.frames.push_back(name);
        }
        if (creative.frames.empty()) return Engine::Error{where + " (" + creative.name + ") has no frames"};
        creative.frameSeconds = entry.Get("frameSeconds").AsDouble(0.5);
        creative.seconds = entry.Get("seconds").AsDouble(3);
        creative.closeAfter = entry.Get("closeAfter").AsDouble(1);
        // The comparisons are written as negations so that a NaN, for which they are all false, is
        // refused as well. A closeAfter of 4 with seconds of 3 fails, while equal values pass.
        if (!(creative.frameSeconds > 0) || !(creative.seconds > 0) || !(creative.closeAfter >= 0) ||
            creative.closeAfter > creative.seconds || creative.seconds > 120)
            return Engine::Error{where + " (" + creative.name +
                                 "): frameSeconds and seconds must be above 0 (seconds at most 120), closeAfter "
                                 "between 0 and seconds"};
        server->creatives_.push_back(std::move(creative));
    }
    return server;
}

// The line breaks keep the fields apart: without them "ab" and "c" would sign the same as "a" and
// "bc". Changing the order or the separator makes signatures already handed out fail. It does not
// take mutex_, so it can be called with the lock held, as the complete route does.
std::string AdServer::Sign(const std::string& view, const std::string& network, const std::string& type) const {
    const std::string message = view + "\n" + network + "\n" + type;
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    // The init, update and final calls take a key of any length, whereas the one-call form expects
    // exactly crypto_auth_hmacsha256_KEYBYTES.
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret_.data()), secret_.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    crypto_auth_hmacsha256_final(&state, mac);
    return ServerCrypto::Base64Url(mac, sizeof mac);
}

std::size_t AdServer::shownViews() {
    std::lock_guard lock(mutex_);
    std::size_t shown = 0;
    // Adds 1 for a view that has a shown time and 0 for the others. Views already dropped for
    // their age are no longer counted.
    for (const auto& [id, view] : views_) shown += view.shownAt.has_value();
    return shown;
}

// The handlers keep a pointer to this object, so it must outlive the HTTP server's use of them.
// httplib runs handlers on several threads, hence the locking.
void AdServer::Route(httplib::Server& http) {
    http.Post("/ads/load", [this](const httplib::Request& request, httplib::Response& response) {
        auto body = ReadAdBody(request, response, {"network", "type"});
        // ReadAdBody has already written the 400 answer.
        if (!body) return;
        const std::string network = body->Get("network").AsString();
        const std::string type = body->Get("type").AsString();
        if (!KnownNetwork(network)) return SendRouteError(response, 400, "There is no ad network \"" + network + "\"");
        if (!KnownType(type)) return SendRouteError(response, 400, "There is no ad type \"" + type + "\"");
        std::lock_guard lock(mutex_);
        const std::string id = ServerCrypto::RandomId("view_");
        View view;
        view.network = network;
        view.type = type;
        // Creatives take turns over all loads, whatever the network or type: with three of them,
        // successive views get 0, 1, 2, 0.
        view.creative = next_++ % creatives_.size();
        views_[id] = view;
        order_.push_back(id);
        // Drops the oldest views first, finished or not. A client still holding such an id gets
        // 404 from shown and complete, and 403 from the reward route. Both containers must lose
        // the id together.
        while (order_.size() > maximumViews) {
            views_.erase(order_.front());
            order_.pop_front();
        }
        const Creative& creative = creatives_[view.creative];
        JSONValue::List frames;
        for (const std::string& frame : creative.frames) frames.emplace_back(frame);
        SendRouteJson(response, 200,
                   JSONValue::Map{{"view", id},
                                  {"creative", JSONValue::Map{{"name", creative.name},
                                                              {"frames", std::move(frames)},
                                                              {"frameSeconds", creative.frameSeconds},
                                                              {"seconds", creative.seconds},
                                                              {"closeAfter", creative.closeAfter}}}});
    });
    http.Post(R"(/ads/views/([A-Za-z0-9_]{1,64})/shown)",
              [this](const httplib::Request& request, httplib::Response& response) {
                  auto body = ReadAdBody(request, response, {"type"});
                  if (!body) return;
                  const std::string type = body->Get("type").AsString();
                  if (!KnownType(type)) return SendRouteError(response, 400, "There is no ad type \"" + type + "\"");
                  std::lock_guard lock(mutex_);
                  auto found = views_.find(request.matches[1]);
                  if (found == views_.end()) return SendRouteError(response, 404, "There is no such view");
                  // A second report is refused, so the playing time keeps counting from the first.
                  if (found->second.shownAt) return SendRouteError(response, 409, "The view was shown already");
                  found->second.shownAt = clock_();
                  // The type named here replaces the one given at load, and it decides whether
                  // complete offers a reward.
                  found->second.type = type;
                  SendRouteJson(response, 200, JSONValue::Map{{"view", std::string(request.matches[1])}});
              });
    http.Post(R"(/ads/views/([A-Za-z0-9_]{1,64})/complete)",
              [this](const httplib::Request& request, httplib::Response& response) {
                  std::lock_guard lock(mutex_);
                  const std::string id = request.matches[1];
                  auto found = views_.find(id);
                  if (found == views_.end()) return SendRouteError(response, 404, "There is no such view");
                  View& view = found->second;
                  // Must come before the subtraction below, which reads the shown time.
                  if (!view.shownAt) return SendRouteError(response, 409, "The view was not shown");
                  if (view.completed) return SendRouteError(response, 409, "The view was completed already");
                  const double played = std::chrono::duration<double>(clock_() - *view.shownAt).count();
                  const double length = creatives_[view.creative].seconds;
                  // The tolerance allows for small timing differences between client and server.
                  // If it were 0.5, a clip of 3 seconds could be completed from 2.5 seconds on. A
                  // refused view stays open, so the client may ask again later.
                  if (played + toleranceSeconds < length) {
                      char text[128];
                      std::snprintf(text, sizeof text, "The clip has played %.1f of its %.1f seconds", played,
                                    length);
                      return SendRouteError(response, 409, text);
                  }
                  // Set before the type is looked at, so a regular view can be completed only once
                  // too; its reward is null.
                  view.completed = true;
                  if (view.type != "Rewarded") return SendRouteJson(response, 200, JSONValue::Map{{"reward", nullptr}});
                  SendRouteJson(response, 200,
                             JSONValue::Map{{"reward", JSONValue::Map{{"view", id},
                                                                      {"network", view.network},
                                                                      {"type", view.type},
                                                                      {"signature", Sign(id, view.network, view.type)}}}});
              });
    http.Post("/ads/reward", [this](const httplib::Request& request, httplib::Response& response) {
        auto body = ReadAdBody(request, response, {"view", "network", "type", "signature"});
        if (!body) return;
        const std::string id = body->Get("view").AsString();
        const std::string network = body->Get("network").AsString();
        const std::string type = body->Get("type").AsString();
        // Signed anew from the texts in the body, so a callback with any of the three altered no
        // longer matches its signature. This needs no view and is done before the lock is taken.
        const std::string expected = Sign(id, network, type);
        if (!ServerCrypto::SameText(expected, body->Get("signature").AsString()))
            return SendRouteError(response, 403, "The reward callback's signature does not match");
        std::lock_guard lock(mutex_);
        auto found = views_.find(id);
        // A matching signature for a view no longer kept (or of another kind) is refused too.
        if (found == views_.end() || !found->second.completed || found->second.type != "Rewarded" ||
            found->second.network != network)
            return SendRouteError(response, 403, "The reward callback names no completed rewarded view");
        // The test and the mark happen under one lock, so of two callbacks arriving together one
        // is granted and the other gets 409.
        if (found->second.rewarded) return SendRouteError(response, 409, "The view's reward was granted already");
        found->second.rewarded = true;
        SendRouteJson(response, 200, JSONValue::Map{{"granted", true}});
    });
    http.Get(R"(/ads/creatives/([A-Za-z0-9_-]{1,64})\.svg)",
             [this](const httplib::Request& request, httplib::Response& response) {
                 // Read from disk on each request, so nothing is cached here. Any failure to read
                 // answers 404, whatever its cause.
                 auto picture = Engine::Resources::ReadFileChecked(folder_ / (std::string(request.matches[1]) + ".svg"),
                                                                   1 << 20);
                 if (!picture) return SendRouteError(response, 404, "There is no such creative");
                 response.status = 200;
                 response.set_content(picture.value(), "image/svg+xml");
             });
}

}  // namespace Kestrov::Server
