#pragma once
// Slows down password guessing: failed sign-ins are counted per login and per client address over a
// sliding window; while either count is at its limit, sign-ins for it are refused (even with the right
// password) until the oldest failure leaves the window. Successful sign-ins are not counted. The counts
// live in the memory of one server process.

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Kestrov::Server {

class SignInRateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        int failuresPerLogin = 5;
        std::chrono::seconds loginWindow{300};
        int failuresPerAddress = 20;
        std::chrono::seconds addressWindow{60};
    };

    SignInRateLimiter() = default;
    explicit SignInRateLimiter(Limits limits) : limits_(limits) {}

    // Seconds to wait before trying again, or 0 when a sign-in may be tried now.
    int RetryAfter(const std::string& login, const std::string& address, Clock::time_point now);
    void RecordFailure(const std::string& login, const std::string& address, Clock::time_point now);

private:
    using Failures = std::deque<Clock::time_point>;
    static int Wait(Failures& failures, int limit, std::chrono::seconds window, Clock::time_point now);

    Limits limits_;
    std::mutex mutex_;
    std::unordered_map<std::string, Failures> byLogin_;
    std::unordered_map<std::string, Failures> byAddress_;
};

}  // namespace Kestrov::Server
