#pragma once
// A time-slice gate: GetAccess() says yes at most once per span, so long work can yield a frame now
// and then, and frequent requests (saving the profile, showing an ad) are thinned out.
// The span is kept in whole milliseconds (seconds x 1000, rounded). A grant restarts the span. A gate
// made without starting its timer grants the first request at once.

#include <cstdint>
#include <functional>
#include <optional>

namespace Kestrov::Kit {

class DelayedAccess {
public:
    // Seconds since some fixed moment; only differences are used.
    using TimeSource = std::function<double()>;

    // Timed by the device's steady clock.
    explicit DelayedAccess(float seconds, bool startTimer = false);
    // Timed by `source` (a test's or the headless game's virtual clock). The source comes first so a
    // lambda cannot be mistaken for the bool.
    DelayedAccess(TimeSource source, float seconds, bool startTimer = false);

    // True, restarting the span, when the span has passed since the last grant (or nothing was
    // granted yet and the timer was not started).
    bool GetAccess();
    // Starts the span again from now, as a grant would.
    void Restart() { lastGrant_ = NowMilliseconds(); }

    int64_t spanMilliseconds() const { return spanMilliseconds_; }

    // The device's steady clock in seconds.
    static double SteadySeconds();
    // The current world's real time since start in seconds (the fixed step in headless runs), read
    // at each request.
    static TimeSource WorldRealtime();
    // The pace of the current world's clock, chosen when called: the device's steady clock when the
    // world follows real time (a window), the world's real time otherwise, so headless work that
    // this gate slices yields on the same frames on any machine under any load.
    static TimeSource WorldPace();

private:
    int64_t NowMilliseconds() const;

    TimeSource source_;
    int64_t spanMilliseconds_;
    std::optional<int64_t> lastGrant_;  // Milliseconds; empty until the first grant or start.
};

}  // namespace Kestrov::Kit
