// server_load: a load run against a running `kestrov serve` on loopback. It signs up PLAYERS players
// (through the sign-in form and the code exchange, as the game does), then runs them all at once, each
// on its own connection, through ROUNDS rounds of SaveUser and LoadUser with a profile of its own that
// changes every round, and checks that every load returns exactly what that player saved last.
//
//   server_load --port PORT [--players 200] [--rounds 50]
//
// Prints the requests per second of the save/load phase, the 50th, 99th and largest request latency,
// and the number of failed requests and of lost or mixed-up profiles; exits 1 when there was any.

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/JSONUtility.h"
#include "server/ServerCrypto.h"

namespace {

using Kestrov::Kit::JSONUtility;
using Kestrov::Kit::JSONValue;
using Kestrov::Server::ServerCrypto;
using Clock = std::chrono::steady_clock;

// Nothing has to listen here: the sign-in answer is read from its Location header and the redirect
// is not followed. The sign-in form and the code exchange both send this same string, since an
// authorization code is bound to the redirect address it was issued for.
constexpr const char* Redirect = "http://127.0.0.1:9/callback";
// All players share this one PKCE verifier. The sign-in form carries only its S256 challenge and
// the exchange sends the verifier itself. Its 49 characters lie within the 43 to 128 that PKCE
// allows.
constexpr const char* Verifier = "server-load-verifier-0123456789-abcdefghijklmnopq";

// Each element is written by one sign-up worker and is only read once the load phase begins, so it
// needs no lock.
struct Player {
    std::string login;
    std::string backendToken;
};

// Takes a player whose login is already set through three requests, each needing the result of the
// one before: the form yields a code, the code an access token, and that the backend token. The
// backend token is stored only on success; on failure the reason goes into problem and the steps
// left are skipped.
bool SignUp(httplib::Client& http, Player& player, std::string& problem) {
    httplib::Params form = {{"response_type", "code"},
                            {"client_id", "kestrov"},
                            {"redirect_uri", Redirect},
                            {"state", "s"},
                            {"code_challenge", ServerCrypto::PkceChallenge(Verifier)},
                            {"code_challenge_method", "S256"},
                            {"login", player.login},
                            {"password", "load-password-" + player.login},
                            {"action", "register"}};
    auto signedIn = http.Post("/signin", form);
    // The result tests false when no answer came at all, so it must be checked before status is
    // read. Success here is the 302 redirect, not a 200.
    if (!signedIn || signedIn->status != 302) {
        problem = "sign-up of " + player.login + " failed (" +
                  (signedIn ? std::to_string(signedIn->status) : "no answer") + ")";
        return false;
    }
    const std::string location = signedIn->get_header_value("Location");
    const auto at = location.find("code=");
    // Skips the five characters of "code=" and stops before the next "&". In "?code=abc&state=s",
    // at is 1 and the "&" is at 9, so 9 - 1 - 5 = 3 characters are taken from position 6. With no
    // "&" after the code, the count becomes huge and substr takes the rest.
    const std::string code = location.substr(at + 5, location.find('&', at) - at - 5);
    auto token = http.Post("/oauth/token", httplib::Params{{"grant_type", "authorization_code"},
                                                           {"code", code},
                                                           {"redirect_uri", Redirect},
                                                           {"client_id", "kestrov"},
                                                           {"code_verifier", Verifier}});
    if (!token || token->status != 200) {
        problem = "code exchange of " + player.login + " failed";
        return false;
    }
    const std::string access = JSONUtility::Deserialize(token->body).Get("access_token").AsString();
    auto backend =
        http.Post("/backend/authenticate", JSONUtility::Serialize(JSONValue::Map{{"accessToken", access}}),
                  "application/json");
    if (!backend || backend->status != 200) {
        problem = "backend authentication of " + player.login + " failed";
        return false;
    }
    player.backendToken = JSONUtility::Deserialize(backend->body).Get("authToken").AsString();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0, players = 200, rounds = 50;
    // Arguments are read in pairs of flag and value, hence the step of two.
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string flag = argv[index];
        // Text that is not a number becomes 0, which the range check after the loop refuses.
        const int value = std::atoi(argv[index + 1]);
        if (flag == "--port")
            port = value;
        else if (flag == "--players")
            players = value;
        else if (flag == "--rounds")
            rounds = value;
        else {
            std::fprintf(stderr, "server_load: unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    if (port <= 0 || players <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: server_load --port PORT [--players 200] [--rounds 50]\n");
        return 2;
    }
    if (!ServerCrypto::Initialize()) return 1;

    // The first eight characters become part of every login, keeping the names of this run apart
    // from those of runs with another id.
    const std::string run = ServerCrypto::RandomId("");
    std::vector<Player> roster(static_cast<std::size_t>(players));
    std::atomic<int> next{0};
    std::atomic<int> signUpFailures{0};
    // Guards firstProblem in both phases. The main thread reads it without the lock, but only
    // after joining the threads that write it.
    std::mutex problemMutex;
    std::string firstProblem;
    const auto signUpStart = Clock::now();
    {
        std::vector<std::thread> workers;
        for (int worker = 0; worker < 8; ++worker) {
            workers.emplace_back([&] {
                httplib::Client http("127.0.0.1", port);
                http.set_tcp_nodelay(true);
                // The shared counter hands out each index once, whichever worker asks. Every
                // worker stops on its first index past the end, so with 200 players the counter
                // finishes at 208.
                for (int index; (index = next++) < players;) {
                    Player& player = roster[static_cast<std::size_t>(index)];
                    player.login = "load" + run.substr(0, 8) + "-" + std::to_string(index);
                    std::string problem;
                    if (!SignUp(http, player, problem)) {
                        ++signUpFailures;
                        std::lock_guard lock(problemMutex);
                        if (firstProblem.empty()) firstProblem = problem;
                    }
                }
            });
        }
        for (auto& worker : workers) worker.join();
    }
    const double signUpSeconds = std::chrono::duration<double>(Clock::now() - signUpStart).count();
    // The load phase needs a backend token for every player, so a single failed sign-up ends the
    // run.
    if (signUpFailures > 0) {
        std::fprintf(stderr, "server_load: %d sign-ups failed, first: %s\n", signUpFailures.load(),
                     firstProblem.c_str());
        return 1;
    }

    std::atomic<int> failed{0}, mixedUp{0};
    // Sized before the threads start: each thread appends only to its own inner vector, so no lock
    // is needed and none disturbs the timings.
    std::vector<std::vector<double>> latencies(roster.size());
    const auto start = Clock::now();
    {
        std::vector<std::thread> threads;
        for (std::size_t index = 0; index < roster.size(); ++index) {
            // The index is captured by value because the loop moves on while the thread runs.
            // Everything else is captured by reference and outlives the join below.
            threads.emplace_back([&, index] {
                const Player& player = roster[index];
                httplib::Client http("127.0.0.1", port);
                // Without this, Nagle's algorithm could hold back small packets and inflate the
                // measured latencies.
                http.set_tcp_nodelay(true);
                http.set_keep_alive(true);
                http.set_read_timeout(60);
                const httplib::Headers headers = {{"Authorization", "Bearer " + player.backendToken}};
                auto timed = [&](const std::string& body) {
                    const auto before = Clock::now();
                    auto answer = http.Post("/backend/event", headers, body, "application/json");
                    // Recorded before the answer is examined, so failed requests count in the
                    // latencies and the request total too.
                    latencies[index].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - before).count());
                    return answer;
                };
                for (int round = 0; round < rounds; ++round) {
                    // Serialised to text first, because Data carries the profile as a string
                    // inside the event's JSON. Player 7 in round 3 saves inventory "0" = 30, score
                    // "1" = 1003 and score "2" = 7: the round values expose a stale profile, the
                    // name and index another player's.
                    const std::string profile = JSONUtility::Serialize(JSONValue::Map{
                        {"name", player.login},
                        {"device", "load"},
                        {"inventory", JSONValue::Map{{"0", round * 10}, {"1", 5}}},
                        {"score", JSONValue::Map{{"1", 1000 + round}, {"2", static_cast<int64_t>(index)}}}});
                    auto saved = timed(
                        JSONUtility::Serialize(JSONValue::Map{{"eventKey", "SaveUser"}, {"Data", profile}}));
                    if (!saved || saved->status != 200) {
                        ++failed;
                        std::lock_guard lock(problemMutex);
                        if (firstProblem.empty()) {
                            firstProblem = "round " + std::to_string(round) + ": " +
                                           (saved ? std::to_string(saved->status) + " " + saved->body
                                                  : "no answer: " + httplib::to_string(saved.error()));
                        }
                        // Without a confirmed save there is nothing certain to compare with, so
                        // the round's load is skipped.
                        continue;
                    }
                    auto loaded = timed(R"({"eventKey":"LoadUser"})");
                    if (!loaded || loaded->status != 200) {
                        ++failed;
                        std::lock_guard lock(problemMutex);
                        if (firstProblem.empty()) {
                            firstProblem = loaded ? std::to_string(loaded->status) + " " + loaded->body
                                                  : "no answer: " + httplib::to_string(loaded.error());
                        }
                        continue;
                    }
                    // Both sides are compared as parsed values, so a difference in whitespace
                    // alone does not count as a mismatch.
                    if (JSONUtility::Deserialize(loaded->body).Get("scriptData").Get("profile") !=
                        JSONUtility::Deserialize(profile)) {
                        ++mixedUp;
                    }
                }
            });
        }
        for (auto& thread : threads) thread.join();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& one : latencies) all.insert(all.end(), one.begin(), one.end());
    std::sort(all.begin(), all.end());
    // Picks from the sorted list by position: with 20,000 samples, 0.99 gives index 19,800. The
    // min keeps a share of 1 inside the list.
    auto percentile = [&](double share) {
        if (all.empty()) return 0.0;
        return all[std::min(all.size() - 1,
                            static_cast<std::size_t>(share * static_cast<double>(all.size())))];
    };
    std::printf(
        "players %d, rounds %d: %zu requests in %.2f s = %.0f requests/s; latency p50 %.2f ms, p99 %.2f ms, "
        "max %.2f ms; failed %d, lost or mixed-up profiles %d (sign-up of all players %.2f s)\n",
        players, rounds, all.size(), seconds, static_cast<double>(all.size()) / seconds, percentile(0.5),
        percentile(0.99), all.empty() ? 0.0 : all.back(), failed.load(), mixedUp.load(), signUpSeconds);
    // Mismatched profiles leave no text here; they show only in the count above and in the exit
    // code.
    if (!firstProblem.empty()) std::printf("first failed request: %s\n", firstProblem.c_str());
    return failed == 0 && mixedUp == 0 ? 0 : 1;
}
