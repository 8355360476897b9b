/*
 * Answers the game's HTTP requests: a browser sign-in that ends in a short-lived code, the
 * exchange of that code for an access token, the friends, invitations and posts behind that token,
 * and a backend with its own kind of token. Routes() is the table of these routes; Route()
 * registers it with the HTTP library and Answer() walks the same table for a request handed over
 * directly. Handlers behind a token call Authorize, then ReadObject and TextMember where they take
 * a body; each of these has already written the error answer when it returns nothing, so the
 * handler just returns. A storage failure is thrown instead and becomes a 500 in Failed. Handlers
 * run on the threads of a pool and share the storage, the limiter and the options, while logMutex_
 * guards the log stream. Bind must succeed before Listen is called.
 */
#include "server/GameServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

#include "kit/JSONUtility.h"
#include "server/AvatarPicture.h"
#include "server/ServerCrypto.h"
#include "server/SignInPage.h"

namespace Kestrov::Server {

using Kit::JSONUtility;
using Kit::JSONValue;

// Sections: helpers; set-up; sign-in; the social graph; the backend.

namespace {

constexpr const char* JsonType = "application/json";
// The permissions a sign-in may ask for; CheckAuthorizationRequest refuses a scope naming another.
// Me looks for "user_friends" in the token's scope before it lists friends.
const std::set<std::string> KnownScopes = {"public_profile", "email", "user_friends"};
// Set as a request arrives and read when it is logged. The library handles a request on one thread
// from start to end, so a value per thread keeps requests served at the same time from overwriting
// each other's start.
thread_local std::chrono::steady_clock::time_point requestStart;

void SendJson(httplib::Response& response, int status, const JSONValue& value) {
    response.status = status;
    response.set_content(JSONUtility::Serialize(value), JsonType);
}

// The status is repeated inside the body, so status 404 gives {"error": {"code": 404, "message":
// "..."}}.
void SendError(httplib::Response& response, int status, const std::string& message) {
    SendJson(response, status,
             JSONValue::Map{{"error", JSONValue::Map{{"code", status}, {"message", message}}}});
}

// The token route answers errors in the flat form OAuth clients expect: "error" is a code word
// here, not the object SendError writes. The status is 400 for each of them.
void SendOAuthError(httplib::Response& response, const std::string& code, const std::string& description) {
    response.set_header("Cache-Control", "no-store");
    SendJson(response, 400, JSONValue::Map{{"error", code}, {"error_description", description}});
}

// The request's body as a JSON object; none after answering 400.
std::optional<JSONValue> ReadObject(const httplib::Request& request, httplib::Response& response) {
    if (request.body.empty()) {
        SendError(response, 400, "The request needs a JSON object as its body");
        return std::nullopt;
    }
    auto read = JSONUtility::Read(request.body);
    if (!read) {
        SendError(response, 400, "The body is not valid JSON: " + read.error());
        return std::nullopt;
    }
    // A list or a bare number is valid JSON as well, but TextMember reads the body as a map, so
    // anything else has to stop here.
    if (!read->IsMap()) {
        SendError(response, 400, "The body must be a JSON object");
        return std::nullopt;
    }
    return std::move(read).value();
}

// The text member `name` of `body` (empty when absent); none after answering 400 when it is there but
// is no text or is longer than `limit` bytes.
std::optional<std::string> TextMember(const JSONValue& body, const std::string& name, std::size_t limit,
                                      httplib::Response& response, bool required = false) {
    const JSONValue* value = body.AsMap().Find(name);
    // A member set to null counts as absent: {"title": null} gives the same empty text as leaving
    // it out. An empty string counts as present, so `required` lets "" through, and a caller that
    // needs content must check for it, as SendInvitation does.
    if (!value || value->IsNull()) {
        if (required) {
            SendError(response, 400, "\"" + name + "\" is missing");
            return std::nullopt;
        }
        return std::string();
    }
    if (!value->IsString()) {
        SendError(response, 400, "\"" + name + "\" must be a text");
        return std::nullopt;
    }
    if (value->AsString().size() > limit) {
        SendError(response, 400, "\"" + name + "\" is longer than " + std::to_string(limit) + " bytes");
        return std::nullopt;
    }
    return value->AsString();
}

// Percent-encodes each byte outside letters, digits and "-_.~", so a value can stand in a query
// without ending it or starting another parameter. '&' is byte 0x26: its high half picks '2', its
// low half '6', giving "%26".
std::string UrlEncode(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned: a byte from 0x80 up could be negative as a plain char, which isalnum does
    // not accept and which would index before the start of `digits`.
    for (unsigned char character : text) {
        if (std::isalnum(character) || character == '-' || character == '_' || character == '.' ||
            character == '~') {
            out += static_cast<char>(character);
        } else {
            out += '%';
            out += digits[character >> 4];
            out += digits[character & 15];
        }
    }
    return out;
}

// The game listens for the redirect on a loopback port: http://127.0.0.1:PORT/PATH (or localhost, or
// [::1]). Nothing else is accepted, so a code can never be sent to another machine.
bool IsLoopbackRedirect(const std::string& uri) {
    constexpr std::string_view scheme = "http://";
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // that does not scan the whole text.
    if (uri.rfind(scheme, 0) != 0) return false;
    std::string_view rest = std::string_view(uri).substr(scheme.size());
    std::string_view host;
    // Each candidate ends in its colon, so the host name must stop there and a port must follow:
    // "localhost:8080/cb" matches, while "localhostx:8080/cb" and "localhost/cb" do not.
    for (std::string_view candidate : {"127.0.0.1:", "localhost:", "[::1]:"}) {
        if (rest.rfind(candidate, 0) == 0) host = candidate;
    }
    if (host.empty()) return false;
    rest.remove_prefix(host.size());
    std::size_t digits = 0;
    long port = 0;
    // Reads at most five digits: a sixth ends the check at once, which also keeps `port` far from
    // overflowing. "65536" is read whole and refused by the range test below; "123456" is refused
    // in the loop.
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) {
        port = port * 10 + (rest[digits] - '0');
        if (++digits > 5) return false;
    }
    if (digits == 0 || port < 1 || port > 65535) return false;
    rest.remove_prefix(digits);
    if (!rest.empty() && rest.front() != '/') return false;
    // SignInSubmit appends the code and state to the end of this text. Behind a '#' they would
    // belong to the fragment, which a browser does not send, and the game would not receive them.
    return rest.find_first_of("#\\ ") == std::string_view::npos;
}

// Splits on commas and spaces alike and drops empty parts, so "email, user_friends" gives two
// parts and an empty text gives none. Me uses it for its list of fields too.
std::vector<std::string> SplitScope(const std::string& scope) {
    std::vector<std::string> parts;
    std::string part;
    // The added comma closes the last part; parts are stored only when a separator is met, so
    // without it "a,b" would give just "a".
    for (char character : scope + ",") {
        if (character == ',' || character == ' ') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += character;
        }
    }
    return parts;
}

// The rule for new logins, in bytes. SignInSubmit also uses it to decide whether a submitted login
// is put back into the form.
bool ValidLogin(const std::string& login) {
    if (login.size() < 3 || login.size() > 32) return false;
    return std::all_of(login.begin(), login.end(), [](unsigned char character) {
        return std::isalnum(character) || character == '.' || character == '_' || character == '-';
    });
}

// The length and the characters PKCE allows for a code verifier. Token checks this before it takes
// the code, so a malformed verifier does not use the code up.
bool ValidVerifier(const std::string& verifier) {
    if (verifier.size() < 43 || verifier.size() > 128) return false;
    return std::all_of(verifier.begin(), verifier.end(), [](unsigned char character) {
        return std::isalnum(character) || character == '-' || character == '.' || character == '_' ||
               character == '~';
    });
}

// Without a space, find gives npos and substr returns the whole name: "Anna B" gives "Anna", and
// "Anna" stays "Anna".
std::string FirstName(const std::string& name) { return name.substr(0, name.find(' ')); }

JSONValue::List ScopeList(const std::string& scope) {
    JSONValue::List list;
    for (const auto& part : SplitScope(scope)) list.emplace_back(part);
    return list;
}

}  // namespace

// ---- set-up

GameServer::GameServer(std::unique_ptr<ServerStorage> storage, Options options)
    : storage_(std::move(storage)), options_(std::move(options)), limiter_(options_.signInLimits) {
    // The server object must exist before the settings below. A certificate or key that cannot be
    // loaded does not throw here; it shows in valid(), which the owner has to ask before binding.
    if (tls()) {
        http_ =
            std::make_unique<httplib::SSLServer>(options_.certificate.c_str(), options_.privateKey.c_str());
    } else {
        http_ = std::make_unique<httplib::Server>();
    }
    // At least one thread, since a pool of none would accept connections and serve nobody. The
    // library calls the lambda when it starts listening and owns the pool it returns; the count is
    // captured by value because this constructor is over by then.
    const int threads = std::max(1, options_.threads);
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // The library itself refuses a larger body with 413, and AnswerError then words the answer.
    // Answer() repeats the check because its requests do not pass through the library.
    http_->set_payload_max_length(options_.maximumBody);
    http_->set_keep_alive_max_count(1000);
    // In seconds: bounds how long a client that stops sending in the middle of a request can hold
    // one of the pool's threads.
    http_->set_read_timeout(10);
    // An idle kept-alive connection holds a request thread for up to 5 seconds.
    http_->set_keep_alive_timeout(5);
    // Answers are small: sent at once rather than held back for more (Nagle) or an acknowledgement.
    http_->set_tcp_nodelay(true);
    Route();
}

GameServer::~GameServer() = default;

// False when a TLS server could not load its certificate or key; a plain server is valid from the
// start.
bool GameServer::valid() const { return http_->is_valid(); }

namespace {

// The HTTP library listens with a queue of 5 connections, so a crowd of players connecting at once
// has its connections refused. Listening again on the same socket raises the queue (Linux keeps the
// socket and only changes its backlog); the socket is found by its port among our descriptors.
void RaiseListenBacklog(int port) {
    // Tries descriptor numbers one after another. For a number that is not open, or is not a
    // socket, getsockopt fails and the loop moves on, so files and pipes are left alone.
    for (int descriptor = 0; descriptor < 1024; ++descriptor) {
        int listening = 0;
        socklen_t size = sizeof listening;
        // SO_ACCEPTCONN is non-zero only for a socket that is already listening, so connected
        // sockets, which may share the same local port, are never passed to listen.
        if (::getsockopt(descriptor, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening)
            continue;
        // Large enough for either address family; ss_family tells afterwards which of the two
        // layouts to read. The port is stored in network byte order, so ntohs turns the bytes 0x1F
        // 0x90 into 8080 on any machine.
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
        // Stays -1 for other address families, which matches no port.
        int bound = -1;
        if (address.ss_family == AF_INET) bound = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
        if (address.ss_family == AF_INET6)
            bound = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
        // The result is ignored on purpose: if the call fails, the socket goes on listening with
        // the queue it had. The kernel may cap the length below SOMAXCONN.
        if (bound == port) ::listen(descriptor, SOMAXCONN);
    }
}

}  // namespace

// Returns the port in use, or -1 when binding failed. Port 0 asks the system for a free port, and
// its number is then the result; for a fixed port the library only reports success, which is
// turned into the port or -1 here.
int GameServer::Bind(const std::string& host, int port) {
    const int bound =
        port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
    // Has to come after the bind, as the library starts listening on the socket in that step and
    // RaiseListenBacklog only looks at listening sockets.
    if (bound > 0) RaiseListenBacklog(bound);
    return bound;
}

// Blocks the calling thread until Stop is called from another one, and needs an earlier Bind that
// succeeded.
bool GameServer::Listen() { return http_->listen_after_bind(); }

void GameServer::Stop() { http_->stop(); }

// Wall-clock time in milliseconds since 1970, because it is stored as expiry and creation times
// and sent to clients. The steady clock used for timing requests has no fixed starting point, so
// its values would mean nothing there.
int64_t GameServer::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Built once, on first use, and never changed afterwards; Answer() relies on that, as it keeps
// compiled patterns at the same positions. A pattern must match the whole path, and its bracketed
// group reaches the handler as request.matches[1]. The raw strings keep the regex readable.
const std::vector<GameServer::RouteEntry>& GameServer::Routes() {
    static const std::vector<RouteEntry> routes = {
        {"GET", "/signin", &GameServer::SignInForm},
        {"POST", "/signin", &GameServer::SignInSubmit},
        {"POST", "/oauth/token", &GameServer::Token},
        {"GET", "/me", &GameServer::Me},
        {"GET", R"(/([A-Za-z0-9_-]{1,64})/picture)", &GameServer::Picture},
        {"POST", "/friends/requests", &GameServer::SendFriendRequest},
        {"GET", "/friends/requests", &GameServer::ListFriendRequests},
        {"POST", R"(/friends/requests/([A-Za-z0-9_-]{1,64})/accept)", &GameServer::AcceptFriendRequest},
        {"POST", "/apprequests", &GameServer::SendInvitation},
        {"GET", "/apprequests", &GameServer::ListInvitations},
        {"POST", "/feed", &GameServer::SharePost},
        {"GET", "/feed", &GameServer::ListPosts},
        {"POST", "/backend/authenticate", &GameServer::BackendAuthenticate},
        {"POST", "/backend/event", &GameServer::BackendEvent},
    };
    return routes;
}

void GameServer::Route() {
    // Turns a member function into the callable the library stores. It captures `this`, so the
    // GameServer must stay at the same address for as long as http_ can call it.
    auto bind = [this](void (GameServer::*handler)(const httplib::Request&, httplib::Response&)) {
        return [this, handler](const httplib::Request& request, httplib::Response& response) {
            (this->*handler)(request, response);
        };
    };
    // Runs before a route is looked up. Unhandled lets the normal routing go on; Handled would end
    // the request here without an answer from any route.
    http_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Needs no token, so a monitor can call it. It is not in Routes(), so Answer() gives 404 for
    // this path.
    http_->Get("/health", [](const httplib::Request&, httplib::Response& response) {
        SendJson(response, 200, JSONValue::Map{{"status", "ok"}});
    });
    for (const RouteEntry& route : Routes()) {
        // The library has one function per method, and whatever is not "GET" in the table is
        // registered as a POST. A route with another method needs a branch of its own here.
        if (std::string_view(route.method) == "GET") {
            http_->Get(route.pattern, bind(route.handler));
        } else {
            http_->Post(route.pattern, bind(route.handler));
        }
    }
    // Optional parts that add their own routes and are skipped when not set. They come after the
    // table, and the library tries routes in the order they were registered, so a table route wins
    // where two patterns match.
    if (options_.ads) options_.ads->Route(*http_);
    if (options_.analytics) options_.analytics->Route(*http_);
    if (options_.dashboard) options_.dashboard->Route(*http_);

    http_->set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request& request, httplib::Response& response) {
            // The library calls this handler for every answer with an error status, including
            // those a route has written with SendError. A body that is already there is kept, or
            // its specific message would be replaced by a general one.
            if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            AnswerError(request, response);
            return httplib::Server::HandlerResponse::Handled;
        }));
    http_->set_exception_handler(
        [this](const httplib::Request& request, httplib::Response& response, std::exception_ptr exception) {
            Failed(request, response, exception);
        });
    http_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        if (!options_.log) return;
        const auto taken =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart);
        std::ostringstream line;
        line.setf(std::ios::fixed);
        line.precision(1);
        // The path only: a query could carry a code or state, and headers and bodies carry tokens.
        line << request.method << " " << request.path << " " << response.status << " " << taken.count()
             << " ms";
        // The line is put together before the lock is taken, so threads wait only for the write
        // itself and their lines do not mix.
        std::lock_guard lock(logMutex_);
        *options_.log << line.str() << std::endl;
    });
}

// Where the library found no route, or refused the request before one (its status set): the status
// with a JSON error naming why.
void GameServer::AnswerError(const httplib::Request& request, httplib::Response& response) {
    switch (response.status) {
        case 404:
            SendError(response, 404, "No route " + request.method + " " + request.path);
            break;
        case 413:
            SendError(response, 413,
                      "The request body is larger than " + std::to_string(options_.maximumBody) + " bytes");
            break;
        case 405:
            SendError(response, 405, request.method + " is not allowed here");
            break;
        default:
            SendError(response, response.status, "The request could not be served");
    }
}

// A route threw (its storage failed): 500, with what went wrong in the log but not in the answer.
void GameServer::Failed(const httplib::Request& request, httplib::Response& response,
                        std::exception_ptr exception) {
    // Remains the text in the log when the exception does not derive from std::exception, or when
    // there is none.
    std::string what = "unknown";
    try {
        // An exception_ptr cannot be looked into directly; throwing it again and catching it by
        // type is the way to reach its message.
        if (exception) std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
    }
    if (options_.log) {
        std::lock_guard lock(logMutex_);
        *options_.log << "error: " << request.method << " " << request.path << ": " << what << std::endl;
    }
    SendError(response, 500, "The server failed to answer this request");
}

// Serves one request without a socket: the caller fills in method, path, headers, parameters and
// body. Only the table's routes are reached, and no request line is logged, since pre-routing and
// logging belong to the library. The request is not const because the path's captures are written
// into it.
void GameServer::Answer(httplib::Request& request, httplib::Response& response) {
    if (request.body.size() > options_.maximumBody) {
        response.status = 413;
        return AnswerError(request, response);
    }
    // Compiled once on the first call, as building a regex is far dearer than matching one.
    // patterns[i] belongs to Routes()[i], so both must keep the same order.
    static const std::vector<std::regex> patterns = [] {
        std::vector<std::regex> made;
        for (const RouteEntry& route : Routes()) made.emplace_back(route.pattern);
        return made;
    }();
    for (std::size_t index = 0; index < Routes().size(); ++index) {
        const RouteEntry& route = Routes()[index];
        if (request.method != route.method) continue;
        // Fills request.matches, which Picture and AcceptFriendRequest read. The captures point
        // into request.path, so the path must not change while the handler runs.
        if (!std::regex_match(request.path, request.matches, patterns[index])) continue;
        try {
            (this->*route.handler)(request, response);
            // As the library answers a route that set no status.
            if (response.status == -1) response.status = 200;
        } catch (...) {
            // The handler may have set headers or a body before it threw; starting from a fresh
            // response keeps them out of the 500 answer.
            response = httplib::Response();
            Failed(request, response, std::current_exception());
        }
        return;
    }
    // Also reached for a known path with the wrong method: DELETE /feed is skipped at each entry
    // by the method test and ends as 404, not 405.
    response.status = 404;
    AnswerError(request, response);
}

// Has three ways out: the token's account and scope, nothing after a 401 has been written, or an
// exception when the storage fails. `kind` is "access" for the social routes and "backend" for
// BackendEvent, and is part of the look-up.
std::optional<GameServer::Caller> GameServer::Authorize(const httplib::Request& request,
                                                        httplib::Response& response,
                                                        const std::string& kind) {
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view bearer = "Bearer ";
    if (header.empty()) {
        response.set_header("WWW-Authenticate", "Bearer");
        SendError(response, 401, "This route needs an access token (Authorization: Bearer ...)");
        return std::nullopt;
    }
    // Also refuses a header that is just the prefix, so the substr below always has at least one
    // character of token to hash.
    if (header.rfind(bearer, 0) != 0 || header.size() == bearer.size()) {
        response.set_header("WWW-Authenticate", "Bearer");
        SendError(response, 401, "The Authorization header must be \"Bearer\" and a token");
        return std::nullopt;
    }
    // Tokens are stored under their hash, so the one presented is hashed the same way to find it;
    // the token itself does not reach the storage.
    auto owner = storage_->FindToken(ServerCrypto::TokenHash(header.substr(bearer.size())), kind, NowMs());
    // Storage results have two levels, here and throughout the handlers: an error means the
    // storage failed and is thrown, to become a 500, while a success holding no value means there
    // is no such entry, which is the client's affair and here gives 401.
    if (!owner) throw std::runtime_error(owner.error());
    if (!owner->has_value()) {
        response.set_header("WWW-Authenticate", "Bearer error=\"invalid_token\"");
        SendError(response, 401,
                  kind == "backend" ? "The backend token is unknown or expired; authenticate again"
                                    : "The access token is unknown or expired; sign in again");
        return std::nullopt;
    }
    return Caller{owner->value().accountId, owner->value().scope};
}

// ---- sign-in

namespace {

// Checks an authorization request's values; the problem, or empty when they are sound.
std::string CheckAuthorizationRequest(const httplib::Request& request, SignInPage::Request& out) {
    // A missing parameter reads as empty and so fails its test like a wrong one. `out` is filled
    // as the checks proceed, so it is complete only when the returned problem is empty.
    if (request.get_param_value("response_type") != "code") return "response_type must be \"code\"";
    out.clientId = request.get_param_value("client_id");
    if (out.clientId != GameServer::ClientId) return "Unknown client_id \"" + out.clientId + "\"";
    out.redirectUri = request.get_param_value("redirect_uri");
    if (!IsLoopbackRedirect(out.redirectUri)) {
        return "redirect_uri must be a loopback address of the game, http://127.0.0.1:PORT/...";
    }
    out.state = request.get_param_value("state");
    if (out.state.size() > 256) return "state is longer than 256 characters";
    out.codeChallenge = request.get_param_value("code_challenge");
    if (request.get_param_value("code_challenge_method") != "S256")
        return "code_challenge_method must be \"S256\"";
    // An S256 challenge is a SHA-256 hash of 256 bits in base64url without padding. At 6 bits a
    // character that is 42 full characters and one for the last 4 bits, 43 in all.
    if (out.codeChallenge.size() != 43) return "code_challenge must be the 43-character S256 challenge";
    // Without a scope parameter the sign-in asks for the public profile. One that is present but
    // empty splits into no parts, passes the loop and grants no permission.
    out.scope = request.has_param("scope") ? request.get_param_value("scope") : "public_profile";
    for (const auto& part : SplitScope(out.scope)) {
        if (!KnownScopes.count(part)) return "Unknown permission \"" + part + "\" in scope";
    }
    return {};
}

void SendPage(httplib::Response& response, int status, const std::string& page) {
    response.status = status;
    // The form posts here and is then redirected to the game's loopback port, which form-action must
    // allow too (browsers apply it to the redirect).
    response.set_header(
        "Content-Security-Policy",
        "default-src 'none'; style-src 'unsafe-inline'; form-action 'self' http://127.0.0.1:* "
        "http://localhost:* http://[::1]:*");
    // No page may show the sign-in form inside a frame, where a visitor could not tell whose page
    // takes the password.
    response.set_header("X-Frame-Options", "DENY");
    response.set_header("Cache-Control", "no-store");
    response.set_content(page, "text/html; charset=utf-8");
}

}  // namespace

// A problem is shown as a page rather than sent to redirect_uri, as OAuth errors often are,
// because redirect_uri may itself be the value that was refused.
void GameServer::SignInForm(const httplib::Request& request, httplib::Response& response) {
    SignInPage::Request values;
    const std::string problem = CheckAuthorizationRequest(request, values);
    if (!problem.empty()) return SendPage(response, 400, SignInPage::Refusal(problem));
    SendPage(response, 200, SignInPage::Form(values, "", ""));
}

// Checks the authorization values again, since the post is a request of its own and may carry
// other values than the form was made with. Registering and signing in both end with `account`
// set; every other way returns the form or a refusal. The shared tail then makes the code and
// redirects to the game.
void GameServer::SignInSubmit(const httplib::Request& request, httplib::Response& response) {
    SignInPage::Request values;
    const std::string problem = CheckAuthorizationRequest(request, values);
    if (!problem.empty()) return SendPage(response, 400, SignInPage::Refusal(problem));
    const std::string login = request.get_param_value("login");
    const std::string password = request.get_param_value("password");
    const std::string action = request.has_param("action") ? request.get_param_value("action") : "signin";
    // Shows the form again with the same authorization values, so the player can retry without
    // going back to the game. The login is filled in only when it is well formed.
    auto form = [&](int status, const std::string& text) {
        SendPage(response, status, SignInPage::Form(values, text, ValidLogin(login) ? login : ""));
    };
    std::optional<ServerStorage::Account> account;
    if (action == "register") {
        std::string name = request.get_param_value("name");
        if (name.empty()) name = login;
        if (!ValidLogin(login)) return form(400, "A login has 3 to 32 letters, digits, '.', '_' or '-'");
        if (password.size() < 8 || password.size() > 1024)
            return form(400, "A password has 8 to 1024 characters");
        if (name.size() > 64) return form(400, "A name has at most 64 characters");
        // Whether the login is free is learnt from CreateAccount alone. A look-up beforehand could
        // be outdated by another thread registering the same login in between.
        auto made = storage_->CreateAccount(login, name, ServerCrypto::HashPassword(password), NowMs());
        if (!made) throw std::runtime_error(made.error());
        if (!made->has_value()) return form(409, "The login \"" + login + "\" is taken");
        account = made->value();
    } else if (action == "signin") {
        // Taken once, so the limiter's question and the recorded failure refer to the same moment
        // even if checking the password takes a while.
        const auto now = SignInRateLimiter::Clock::now();
        // Asked before the password is checked: while the wait lasts, even the right password is
        // refused and no password is hashed. The result is in seconds, as Retry-After expects.
        const int wait = limiter_.RetryAfter(login, request.remote_addr, now);
        if (wait > 0) {
            response.set_header("Retry-After", std::to_string(wait));
            return form(429, "Too many failed sign-ins; try again in " + std::to_string(wait) + " seconds");
        }
        auto found = storage_->FindAccountByLogin(login);
        if (!found) throw std::runtime_error(found.error());
        bool good = false;
        if (found->has_value()) {
            good = ServerCrypto::VerifyPassword(found->value().passwordHash, password);
        } else {
            // An unknown login also goes through a password step and ends in the same 401 text as
            // a wrong password, so this answer does not say whether the login exists.
            ServerCrypto::VerifyNothing(password);
        }
        if (!good) {
            limiter_.RecordFailure(login, request.remote_addr, now);
            return form(401, "Wrong login or password");
        }
        account = found->value();
    } else {
        return form(400, "Unknown action \"" + action + "\"");
    }
    // `account` is set on each path that gets here. The code itself travels only in the redirect;
    // the storage keeps its hash, together with the values Token will compare.
    const std::string code = ServerCrypto::RandomToken();
    // Stored before the redirect is sent, as the game may redeem the code the moment it arrives.
    // The lifetime is converted to milliseconds to match NowMs(): one minute adds 60000.
    auto stored = storage_->StoreCode({ServerCrypto::TokenHash(code), account->id, values.clientId,
                                       values.redirectUri, values.codeChallenge, values.scope,
                                       NowMs() + std::chrono::milliseconds(options_.codeLifetime).count()});
    if (!stored) throw std::runtime_error(stored.error());
    // Keeps a query the game's address already has: ".../cb" continues with "?code=", while
    // ".../cb?x=1" continues with "&code=". The state goes back unchanged, so the game can match
    // the answer to its own request.
    const char joiner = values.redirectUri.find('?') == std::string::npos ? '?' : '&';
    response.set_header("Cache-Control", "no-store");
    response.set_redirect(
        values.redirectUri + joiner + "code=" + UrlEncode(code) + "&state=" + UrlEncode(values.state), 302);
}

// Exchanges a code for an access token. Tests that need nothing but the request come first; then
// the code is taken, and what the game sends is compared with what was stored at sign-in. Each
// mismatch answers "invalid_grant".
void GameServer::Token(const httplib::Request& request, httplib::Response& response) {
    if (request.get_param_value("grant_type") != "authorization_code") {
        return SendOAuthError(response, "unsupported_grant_type",
                              "grant_type must be \"authorization_code\"");
    }
    const std::string code = request.get_param_value("code");
    const std::string verifier = request.get_param_value("code_verifier");
    if (code.empty()) return SendOAuthError(response, "invalid_request", "code is missing");
    if (!ValidVerifier(verifier)) {
        return SendOAuthError(response, "invalid_request",
                              "code_verifier must have 43 to 128 unreserved characters");
    }
    auto taken = storage_->TakeCode(ServerCrypto::TokenHash(code));
    if (!taken) throw std::runtime_error(taken.error());
    if (!taken->has_value())
        return SendOAuthError(response, "invalid_grant", "The code is unknown or was used already");
    const auto& grant = taken->value();
    // The last valid moment is the millisecond before expiresMs: when both times are equal the
    // code has expired.
    if (grant.expiresMs <= NowMs()) return SendOAuthError(response, "invalid_grant", "The code has expired");
    if (grant.clientId != request.get_param_value("client_id")) {
        return SendOAuthError(response, "invalid_grant", "The code was given to another client_id");
    }
    if (grant.redirectUri != request.get_param_value("redirect_uri")) {
        return SendOAuthError(response, "invalid_grant",
                              "redirect_uri differs from the authorization request's");
    }
    // Only the program that started the sign-in knows the verifier; the browser saw just its hash.
    // Hashing it again and comparing shows that the code is redeemed by the same program, even if
    // another one got to see the redirect.
    if (!ServerCrypto::SameText(ServerCrypto::PkceChallenge(verifier), grant.challenge)) {
        return SendOAuthError(response, "invalid_grant", "code_verifier does not match the code_challenge");
    }
    const std::string token = ServerCrypto::RandomToken();
    // In seconds, as expires_in needs it; the stored expiry is in milliseconds. A lifetime of 3600
    // is answered as 3600 and adds 3600000 to NowMs().
    const int64_t lifetime = options_.tokenLifetime.count();
    auto stored = storage_->StoreToken(ServerCrypto::TokenHash(token), grant.accountId, "access", grant.scope,
                                       NowMs() + lifetime * 1000);
    if (!stored) throw std::runtime_error(stored.error());
    response.set_header("Cache-Control", "no-store");
    SendJson(response, 200,
             JSONValue::Map{{"access_token", token},
                            {"token_type", "Bearer"},
                            {"expires_in", lifetime},
                            {"user_id", grant.accountId},
                            {"permissions", ScopeList(grant.scope)}});
}

// ---- the social graph

void GameServer::Me(const httplib::Request& request, httplib::Response& response) {
    auto caller = Authorize(request, response, "access");
    if (!caller) return;
    auto account = storage_->FindAccount(caller->accountId);
    if (!account) throw std::runtime_error(account.error());
    // A token can outlive its account, so a valid token does not guarantee that there is an
    // account to read.
    if (!account->has_value()) return SendError(response, 404, "The account of this token is gone");
    const std::string fields =
        request.has_param("fields") ? request.get_param_value("fields") : "id,first_name";
    JSONValue::Map answer;
    // The answer is built field by field but sent only after the loop, so one unknown or forbidden
    // field refuses the whole request instead of giving a partial answer.
    for (const auto& field : SplitScope(fields)) {
        if (field == "id") {
            answer.Set("id", account->value().id);
        } else if (field == "first_name") {
            answer.Set("first_name", FirstName(account->value().name));
        } else if (field == "name") {
            answer.Set("name", account->value().name);
        } else if (field == "friends") {
            // The permission is looked for in the scope stored with the token, that is, what was
            // granted at sign-in. Whole parts are compared, so a longer name containing
            // "user_friends" would not count.
            const auto granted = SplitScope(caller->scope);
            if (std::find(granted.begin(), granted.end(), "user_friends") == granted.end()) {
                return SendError(response, 403, "The friends field needs the user_friends permission");
            }
            auto friends = storage_->Friends(caller->accountId);
            if (!friends) throw std::runtime_error(friends.error());
            JSONValue::List data;
            for (const auto& one : friends.value()) {
                data.emplace_back(JSONValue::Map{{"id", one.account.id}, {"name", one.account.name}});
            }
            // Must be read before the next statement, which moves `data` into the answer and
            // leaves nothing dependable to count.
            const auto count = static_cast<int64_t>(data.size());
            answer.Set("friends", JSONValue::Map{{"data", std::move(data)},
                                                 {"summary", JSONValue::Map{{"total_count", count}}}});
        } else {
            return SendError(response, 400, "Unknown field \"" + field + "\" in fields");
        }
    }
    SendJson(response, 200, std::move(answer));
}

void GameServer::Picture(const httplib::Request& request, httplib::Response& response) {
    auto caller = Authorize(request, response, "access");
    if (!caller) return;
    const std::string id = request.matches[1];
    const std::string type = request.has_param("type") ? request.get_param_value("type") : "small";
    // Stays 0 for an unknown type, which the test below turns into a 400. The size is the
    // picture's side as handed to AvatarPicture.
    int size = 0;
    if (type == "small" || type == "square") size = 50;
    if (type == "normal") size = 100;
    if (type == "large") size = 200;
    if (size == 0)
        return SendError(response, 400,
                         "Unknown picture type \"" + type + "\" (small, normal, large, square)");
    auto account = storage_->FindAccount(id);
    if (!account) throw std::runtime_error(account.error());
    if (!account->has_value()) return SendError(response, 404, "No player " + id);
    // Players may see their own picture without the friendship look-up. The account was looked up
    // before, so an unknown id gives 404 and a stranger's gives 403.
    if (id != caller->accountId) {
        auto friends = storage_->AreFriends(caller->accountId, id);
        if (!friends) throw std::runtime_error(friends.error());
        if (!friends.value())
            return SendError(response, 403, "Only your own and your friends' pictures are shown");
    }
    // Private, because the picture is meant for this caller and must not be kept by a cache shared
    // with others; a browser may reuse it for an hour. No status is set: the library, and Answer()
    // likewise, make it 200.
    response.set_header("Cache-Control", "private, max-age=3600");
    response.set_content(AvatarPicture::Bmp(id, size), "image/bmp");
}

void GameServer::SendFriendRequest(const httplib::Request& request, httplib::Response& response) {
    auto caller = Authorize(request, response, "access");
    if (!caller) return;
    auto body = ReadObject(request, response);
    if (!body) return;
    auto to = TextMember(*body, "to", 64, response);
    if (!to) return;
    auto login = TextMember(*body, "login", 64, response);
    if (!login) return;
    // True when both are empty or both are given, so just one of the two gets past this line.
    if (to->empty() == login->empty())
        return SendError(response, 400, "Give either \"to\" (a player id) or \"login\"");
    std::string target = *to;
    if (!login->empty()) {
        auto found = storage_->FindAccountByLogin(*login);
        if (!found) throw std::runtime_error(found.error());
        if (!found->has_value())
            return SendError(response, 404, "No player with the login \"" + *login + "\"");
        target = found->value().id;
    }
    // Filled in by RequestFriend, and read only for the two outcomes that have a request: 201 for
    // a new one, 200 for one already waiting. Repeating a request therefore gives the game an id
    // to work with instead of an error.
    std::string requestId;
    auto outcome = storage_->RequestFriend(caller->accountId, target, NowMs(), &requestId);
    if (!outcome) throw std::runtime_error(outcome.error());
    switch (outcome.value()) {
        case ServerStorage::RequestOutcome::Sent:
            return SendJson(response, 201,
                            JSONValue::Map{{"id", requestId}, {"to", target}, {"state", "pending"}});
        case ServerStorage::RequestOutcome::AlreadyPending:
            return SendJson(response, 200,
                            JSONValue::Map{{"id", requestId}, {"to", target}, {"state", "pending"}});
        case ServerStorage::RequestOutcome::AlreadyFriends:
            return SendError(response, 409, "You are friends already");
        case ServerStorage::RequestOutcome::NoSuchPlayer:
            return SendError(response, 404, "No player " + target);
        case ServerStorage::RequestOutcome::ToSelf:
            return SendError(response, 400, "A friend request to yourself");
    }
}

void GameServer::ListFriendRequests(const httplib::Request& request, httplib::Response& response) {
    auto caller = Authorize(request, response, "access");
    if (!caller) return;
    auto requests = storage_->PendingRequestsTo(caller->accountId);
    if (!requests) throw std::runtime_error(requests.error());
    // The "id" of each entry is what the game puts into the path of the accept route.
    JSONValue::List data;
    for (const auto& one : requests.value()) {
        data.emplace_back(JSONValue::Map{
            {"id", one.id}, {"from", JSONValue::Map{{"id", one.fromId}, {"name", one.fromName}}}});
    }
    SendJson(response, 200, JSONValue::Map{{"data", std::move(data)}});
}

void GameServer::AcceptFriendRequest(const httplib::Request& request, httplib::Response& response) {
    auto caller = Authorize(request, response, "access");
    if (!caller) return;
    // The caller's id goes along so that the storage can tell whose request it is; NotYours
    // becomes a 403.
    auto outcome = storage_->AcceptRequest(request.matches[1], caller->accountId);
    if (!outcome) throw std::runtime_error(outcome.error());
    switch (outcome.value()) {
        case ServerStorage::AcceptOutcome::Accepted:
            return SendJson(response, 200,
                            JSONValue::Map{{"id", std::string(request.matches[1])}, {"state", "accepted"}});
        case ServerStorage::AcceptOutcome::NotFound:
            return SendError(response, 404, "No such friend request");
        case ServerStorage::AcceptOutcome::NotYours:
            return SendError(response, 403, "Only the player a friend request was sent to can accept it");
        case ServerStorage::AcceptOutcome::AlreadyAccepted:
            return SendError(response, 409, "The friend request was accepted already");
    }
}

void GameServer::SendInvitation(const httplib::Request& request, httplib::Response& response) {
    auto caller = Authorize(request, response, "access");
    if (!caller) return;
    auto body = ReadObject(request, response);
    if (!body) return;
    // The game shortens its texts to 60 and 50 characters; the limits leave room for wide characters.
    auto message = TextMember(*body, "message", 240, response, true);
    if (!message) return;
    auto title = TextMember(*body, "title", 200, response);
    if (!title) return;
    auto data = TextMember(*body, "data", 4096, response);
    if (!data) return;
    // `required` above only makes sure the member is there; {"message": ""} gets as far as this
    // line.
    if (message->empty()) return SendError(response, 400, "\"message\" is empty");
    std::vector<std::string> recipients;
    const JSONValue* to = body->AsMap().Find("to");
    if (to && !to->IsNull()) {
        if (!to->IsList()) return SendError(response, 400, "\"to\" must be a list of player ids");
        // Counts the entries as sent, repeated ones included, which also bounds the friendship
        // look-ups below, as there is one for each entry.
        if (to->AsList().size() > 100) return SendError(response, 400, "\"to\" names more than 100 players");
        for (const JSONValue& id : to->AsList()) {
            if (!id.IsString()) return SendError(response, 400, "\"to\" must be a list of player ids");
            auto friends = storage_->AreFriends(caller->accountId, id.AsString());
            if (!friends) throw std::runtime_error(friends.error());
            // One recipient who is not a friend refuses the whole invitation. Nothing has been
            // stored by then, as AddInvitation comes after the loop.
            if (!friends.value())
                return SendError(response, 403, "Invitations go to friends only, not " + id.AsString());
            // Names each recipient once and keeps the order: ["a", "b", "a"] gives "a", "b".
            // Searching the short list each time is cheap with at most 100 entries.
            if (std::find(recipients.begin(), recipients.end(), id.AsString()) == recipients.end()) {
                recipients.push_back(id.AsString());
            }
        }
    }
    // An empty "to" list is treated like a missing one. For a player without friends the list
    // stays empty, and the invitation is stored and answered with no recipients.
    if (recipients.empty()) {
        // No preset recipients: the request goes to every friend, as the network's dialog would offer.
        auto friends = storage_->Friends(caller->accountId);
        if (!friends) throw std::runtime_error(friends.error());
        for (const auto& one : friends.value()) recipients.push_back(one.account.id);
    }
    const std::string id = ServerCrypto::RandomId("i");
    auto stored =
        storage_->AddInvitation(id, caller->accountId, recipients, *message, *title, *data, NowMs());
    if (!stored) throw std::runtime_error(stored.error());
    // Tells the game who was really addressed, which it cannot know itself when the friends were
    // filled in here or repeated ids were dropped.
    JSONValue::List sent;
    for (const auto& one : recipients) sent.emplace_back(one);
    SendJson(response, 200, JSONValue::Map{{"request", id}, {"to", std::move(sent)}});
}

void GameServer::ListInvitations(const httplib::Request& request, httplib::Response& response) {
    auto caller = Authorize(request, response, "access");
    if (!caller) return;
    auto invitations = storage_->InvitationsTo(caller->accountId);
    if (!invitations) throw std::runtime_error(invitations.error());
    JSONValue::List data;
    for (const auto& one : invitations.value()) {
        data.emplace_back(JSONValue::Map{{"id", one.id},
                                         {"from", JSONValue::Map{{"id", one.fromId}, {"name", one.fromName}}},
                                         {"message", one.message},
                                         {"title", one.title},
                                         {"data", one.data},
                                         {"created_time", one.createdMs}});
    }
    SendJson(response, 200, JSONValue::Map{{"data", std::move(data)}});
}

void GameServer::SharePost(const httplib::Request& request, httplib::Response& response) {
    auto caller = Authorize(request, response, "access");
    if (!caller) return;
    auto body = ReadObject(request, response);
    if (!body) return;
    ServerStorage::Share share;
    // Pairs each JSON name with the member of `share` it fills, so all of them get the same check
    // and limit. A new text field needs only another pair, but also its line in ListPosts to be
    // read back.
    for (auto [name, field] :
         {std::pair{"link", &share.link}, std::pair{"name", &share.name},
          std::pair{"caption", &share.caption}, std::pair{"description", &share.description},
          std::pair{"picture", &share.picture}}) {
        auto value = TextMember(*body, name, 2048, response);
        if (!value) return;
        *field = *value;
    }
    // A missing member was read as empty text, so this covers both. A name, description or picture
    // alone does not make a post.
    if (share.link.empty() && share.caption.empty()) {
        return SendError(response, 400, "A post needs a \"link\" or a \"caption\"");
    }
    share.id = ServerCrypto::RandomId("s");
    share.createdMs = NowMs();
    auto stored = storage_->AddShare(caller->accountId, share);
    if (!stored) throw std::runtime_error(stored.error());
    SendJson(response, 200, JSONValue::Map{{"id", share.id}});
}

void GameServer::ListPosts(const httplib::Request& request, httplib::Response& response) {
    auto caller = Authorize(request, response, "access");
    if (!caller) return;
    auto shares = storage_->SharesOf(caller->accountId);
    if (!shares) throw std::runtime_error(shares.error());
    JSONValue::List data;
    for (const auto& one : shares.value()) {
        data.emplace_back(JSONValue::Map{{"id", one.id},
                                         {"link", one.link},
                                         {"name", one.name},
                                         {"caption", one.caption},
                                         {"description", one.description},
                                         {"picture", one.picture},
                                         {"created_time", one.createdMs}});
    }
    SendJson(response, 200, JSONValue::Map{{"data", std::move(data)}});
}

// ---- the backend

void GameServer::BackendAuthenticate(const httplib::Request& request, httplib::Response& response) {
    // Takes the access token in the body, not in an Authorization header, and gives a backend
    // token for the same account. The game therefore signs in first, calls this route next and
    // sends its events after that.
    auto body = ReadObject(request, response);
    if (!body) return;
    auto accessToken = TextMember(*body, "accessToken", 256, response, true);
    if (!accessToken) return;
    auto owner = storage_->FindToken(ServerCrypto::TokenHash(*accessToken), "access", NowMs());
    if (!owner) throw std::runtime_error(owner.error());
    if (!owner->has_value())
        return SendError(response, 401, "The access token is unknown or expired; sign in again");
    auto account = storage_->FindAccount(owner->value().accountId);
    if (!account) throw std::runtime_error(account.error());
    if (!account->has_value()) return SendError(response, 404, "The account of this token is gone");
    const std::string token = ServerCrypto::RandomToken();
    // The new token carries on the access token's scope but has a full lifetime of its own counted
    // from now, so it can outlast the token it was made from.
    auto stored = storage_->StoreToken(ServerCrypto::TokenHash(token), account->value().id, "backend",
                                       owner->value().scope, NowMs() + options_.tokenLifetime.count() * 1000);
    if (!stored) throw std::runtime_error(stored.error());
    response.set_header("Cache-Control", "no-store");
    // userId is the account's backend id, a separate value from the id the social routes use;
    // GetFriends gives both for each friend.
    SendJson(response, 200,
             JSONValue::Map{{"userId", account->value().backendId},
                            {"authToken", token},
                            {"displayName", account->value().name}});
}

void GameServer::BackendEvent(const httplib::Request& request, httplib::Response& response) {
    auto caller = Authorize(request, response, "backend");
    if (!caller) return;
    auto body = ReadObject(request, response);
    if (!body) return;
    auto eventKey = TextMember(*body, "eventKey", 64, response, true);
    if (!eventKey) return;
    // "Data" is a text that itself holds JSON, not a nested object: {"eventKey": "SaveUser",
    // "Data": "{\"score\": {\"1\": 500}}"}. Its limit is that of the whole body, so no smaller one
    // applies to profiles.
    if (*eventKey == "SaveUser") {
        auto data = TextMember(*body, "Data", options_.maximumBody, response, true);
        if (!data) return;
        auto profile = JSONUtility::Read(*data);
        // Parsed only as a check; the text is stored just as it came. LoadUser and GetFriends
        // parse it again later and count on it being a JSON object. The parser's message is added
        // only if parsing failed, as valid JSON of another kind has none.
        if (!profile || !profile->IsMap()) {
            return SendError(response, 400,
                             "\"Data\" must be the profile's JSON object" +
                                 (profile ? std::string() : ": " + profile.error()));
        }
        auto saved = storage_->SaveProfile(caller->accountId, *data, NowMs());
        if (!saved) throw std::runtime_error(saved.error());
        return SendJson(response, 200, JSONValue::Map{{"scriptData", JSONValue::Map{}}});
    }
    if (*eventKey == "LoadUser") {
        auto account = storage_->FindAccount(caller->accountId);
        if (!account) throw std::runtime_error(account.error());
        if (!account->has_value()) return SendError(response, 404, "The account of this token is gone");
        auto profile = storage_->LoadProfile(caller->accountId);
        if (!profile) throw std::runtime_error(profile.error());
        // A player who has never saved gets just "userID"; the missing "profile" and "lastSave"
        // tell the game to start afresh. A saved profile goes out as a nested object, although it
        // came in as text.
        JSONValue::Map data;
        if (profile->has_value()) {
            data.Set("profile", JSONUtility::Deserialize(profile->value().data));
            data.Set("lastSave", profile->value().lastSaveMs);
        }
        data.Set("userID", account->value().backendId);
        return SendJson(response, 200, JSONValue::Map{{"scriptData", std::move(data)}});
    }
    if (*eventKey == "GetFriends") {
        auto friends = storage_->Friends(caller->accountId);
        if (!friends) throw std::runtime_error(friends.error());
        JSONValue::List list;
        for (const auto& one : friends.value()) {
            // Stays empty for a friend who has never saved, so "score" is present for each friend.
            // Values that are not whole numbers are passed over: {"1": 500, "2": "x"} gives {"1":
            // 500}. Nothing else from a friend's profile is sent.
            JSONValue::Map scores;
            if (one.profile) {
                const JSONValue profile = JSONUtility::Deserialize(*one.profile);
                for (const auto& [level, score] : profile.Get("score").AsMap()) {
                    if (score.IsInt()) scores.Set(level, score.AsInt());
                }
            }
            list.emplace_back(JSONValue::Map{{"userID", one.account.backendId},
                                             {"fbID", one.account.id},
                                             {"name", one.account.name},
                                             {"score", std::move(scores)}});
        }
        return SendJson(response, 200,
                        JSONValue::Map{{"scriptData", JSONValue::Map{{"friends", std::move(list)}}}});
    }
    // Each known event has returned by now. The names are compared exactly, capitals included, so
    // "saveuser" ends here.
    SendError(response, 400, "Unknown eventKey \"" + *eventKey + "\" (SaveUser, LoadUser, GetFriends)");
}

}  // namespace Kestrov::Server
