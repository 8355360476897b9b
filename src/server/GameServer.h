#pragma once
// `kestrov serve`'s HTTP routes (JSON bodies unless said otherwise):
//
//   Sign-in (OAuth 2.0 authorization code with PKCE, to a loopback redirect of the game)
//     GET  /signin?response_type=code&client_id=kestrov&redirect_uri=http://127.0.0.1:PORT/...
//          &state=...&code_challenge=...&code_challenge_method=S256[&scope=...]   the HTML form
//     POST /signin          the form (sign in, or create an account): 302 to redirect_uri?code=...&state=...
//     POST /oauth/token     form grant_type=authorization_code, code, redirect_uri, client_id,
//                           code_verifier: {"access_token","token_type","expires_in","user_id","permissions"}
//   The social graph (Authorization: Bearer ACCESS_TOKEN)
//     GET  /me?fields=id,first_name,name,friends
//     GET  /ID/picture?type=small|normal|large|square   the player's picture (BMP), for self and friends
//     POST /friends/requests {"to": ID} or {"login": LOGIN};  GET /friends/requests (sent to me)
//     POST /friends/requests/ID/accept                   only by the player it was sent to
//     POST /apprequests {"message","title","to":[ID...],"data"};  GET /apprequests (invitations to me)
//     POST /feed {"link","name","caption","description","picture"};  GET /feed (my posts)
//   The backend
//     POST /backend/authenticate {"accessToken": ACCESS_TOKEN}: {"userId","authToken","displayName"}
//     POST /backend/event (Authorization: Bearer AUTH_TOKEN) {"eventKey": "SaveUser", "Data": TEXT},
//          {"eventKey": "LoadUser"}, {"eventKey": "GetFriends"}: {"scriptData": {...}}
//   The house ads: /ads/... (see AdServer.h); the analytics ingest: /analytics/... (AnalyticsServer.h)
//   GET /dashboard        the designers' page of the levels (Dashboard.h)
//   GET /health
//
// Errors are {"error": {"code": STATUS, "message": TEXT}} (the token route answers as OAuth does:
// {"error": CODE, "error_description": TEXT}). Log lines name the method, the path, the status and the
// time taken: never a query, a header or a body, so no token or password reaches the log.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "server/AdServer.h"
#include "server/AnalyticsServer.h"
#include "server/Dashboard.h"
#include "server/ServerStorage.h"
#include "server/SignInRateLimiter.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace Kestrov::Server {

class GameServer {
public:
    struct Options {
        std::chrono::seconds tokenLifetime{7 * 24 * 3600};
        std::chrono::seconds codeLifetime{60};
        std::size_t maximumBody = 64 * 1024;  // Bytes; larger requests get 413.
        int threads = 32;
        std::string certificate;  // PEM files; both given: HTTPS.
        std::string privateKey;
        SignInRateLimiter::Limits signInLimits;
        std::ostream* log = nullptr;  // Where request lines go; none: not logged.
        std::shared_ptr<AdServer> ads;  // The house ad routes (/ads/...); none: not served.
        std::shared_ptr<AnalyticsServer> analytics;  // The analytics ingest; none: not served.
        std::shared_ptr<Dashboard> dashboard;        // GET /dashboard; none: not served.
    };

    GameServer(std::unique_ptr<ServerStorage> storage, Options options);
    ~GameServer();

    // False when a certificate was given and could not be used.
    bool valid() const;
    // Binds `host` (port 0: a free one); the port bound, or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop(); false when it could not.
    bool Listen();
    void Stop();
    bool tls() const { return !options_.certificate.empty(); }

    // Answers one request as a connection's would be answered, without one: the route of
    // `request.method` and `request.path` (its path's parts put in request.matches), the body limit,
    // and 500 when the route fails. The request-body fuzz target drives the routes through it.
    void Answer(httplib::Request& request, httplib::Response& response);

    static constexpr const char* ClientId = "kestrov";

private:
    struct Caller {
        std::string accountId;
        std::string scope;
    };
    using Json = std::function<void(const httplib::Request&, httplib::Response&)>;
    using Handler = void (GameServer::*)(const httplib::Request&, httplib::Response&);
    struct RouteEntry {
        const char* method;
        const char* pattern;  // A path, or a regular expression whose groups are the path's parts.
        Handler handler;
    };

    // The routes (but /health), in the order they are tried.
    static const std::vector<RouteEntry>& Routes();
    void Route();
    void Failed(const httplib::Request& request, httplib::Response& response, std::exception_ptr exception);
    void AnswerError(const httplib::Request& request, httplib::Response& response);
    static int64_t NowMs();
    // The owner of the request's bearer token of `kind`; none after answering 401 (or 500).
    std::optional<Caller> Authorize(const httplib::Request& request, httplib::Response& response,
                                    const std::string& kind);

    void SignInForm(const httplib::Request& request, httplib::Response& response);
    void SignInSubmit(const httplib::Request& request, httplib::Response& response);
    void Token(const httplib::Request& request, httplib::Response& response);
    void Me(const httplib::Request& request, httplib::Response& response);
    void Picture(const httplib::Request& request, httplib::Response& response);
    void SendFriendRequest(const httplib::Request& request, httplib::Response& response);
    void ListFriendRequests(const httplib::Request& request, httplib::Response& response);
    void AcceptFriendRequest(const httplib::Request& request, httplib::Response& response);
    void SendInvitation(const httplib::Request& request, httplib::Response& response);
    void ListInvitations(const httplib::Request& request, httplib::Response& response);
    void SharePost(const httplib::Request& request, httplib::Response& response);
    void ListPosts(const httplib::Request& request, httplib::Response& response);
    void BackendAuthenticate(const httplib::Request& request, httplib::Response& response);
    void BackendEvent(const httplib::Request& request, httplib::Response& response);

    std::unique_ptr<ServerStorage> storage_;
    Options options_;
    SignInRateLimiter limiter_;
    std::unique_ptr<httplib::Server> http_;
    std::mutex logMutex_;
};

}  // namespace Kestrov::Server
