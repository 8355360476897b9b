#pragma once
// Where trusted time comes from: a query started once and polled once per frame, so it never holds
// the frame loop. The network time servers are the game's source (NetworkTimeSource); tests use a
// source that answers a time they choose.

#include <optional>

#include "profile/DateTime.h"

namespace Kestrov::Profile {

struct TimeSourcePoll {
    enum class Status { Pending, Answered, Failed };
    Status status = Status::Pending;
    std::optional<DateTime> utc;  // Universal time now, when Answered.
};

class ITimeSource {
public:
    virtual ~ITimeSource() = default;
    // Begins (or begins again) a query.
    virtual void Start() = 0;
    // Pending until the query ends; then Answered with the time, or Failed (no source answered).
    virtual TimeSourcePoll Poll() = 0;
};

}  // namespace Kestrov::Profile
