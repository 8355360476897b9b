/*
 * Keeps the times of failed sign-ins in one queue per login and one per address, and works out
 * from them how long a caller must wait. RecordFailure appends to both queues and RetryAfter trims
 * and reads them, both under the same mutex. Callers pass the time in, and it must not run
 * backwards, because the front of a queue is taken as its oldest failure.
 */
#include "server/SignInRateLimiter.h"

#include <algorithm>

namespace Kestrov::Server {

// The limit must be at least 1: with 0, an empty queue would get past the size check to front().
int SignInRateLimiter::Wait(Failures& failures, int limit, std::chrono::seconds window,
                            Clock::time_point now) {
    while (!failures.empty() && failures.front() + window <= now) failures.pop_front();
    if (static_cast<int>(failures.size()) < limit) return 0;
    // Rounds up so that a caller is not told to return too early: with 0.4 seconds left the answer
    // is 1, not 0, which would mean no wait.
    const auto left = std::chrono::ceil<std::chrono::seconds>(failures.front() + window - now).count();
    return static_cast<int>(std::max<long long>(1, left));
}

int SignInRateLimiter::RetryAfter(const std::string& login, const std::string& address,
                                  Clock::time_point now) {
    std::lock_guard lock(mutex_);
    const int forLogin = Wait(byLogin_[login], limits_.failuresPerLogin, limits_.loginWindow, now);
    const int forAddress = Wait(byAddress_[address], limits_.failuresPerAddress, limits_.addressWindow, now);
    return std::max(forLogin, forAddress);
}

void SignInRateLimiter::RecordFailure(const std::string& login, const std::string& address,
                                      Clock::time_point now) {
    std::lock_guard lock(mutex_);
    byLogin_[login].push_back(now);
    byAddress_[address].push_back(now);
    // Keep the maps from growing without end under a stream of made-up logins.
    if (byLogin_.size() > 100000) {
        std::erase_if(byLogin_, [&](auto& entry) {
            return entry.second.empty() || entry.second.back() + limits_.loginWindow <= now;
        });
    }
}

}  // namespace Kestrov::Server
