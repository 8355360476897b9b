#pragma once
// A value that the scheduler's park guard reads (the session, its playing flag, its mode ...): it reads
// as the plain value, and its only writer, `Set`, tells the current world's scheduler that the guard
// may have changed. So the scheduler re-reads the guard only after such a write, instead of after
// every resumed routine.

#include <utility>

#include "engine/Routine.h"
#include "engine/World.h"

namespace Kestrov::Engine {

// Tells the scheduler of the current world (if any) that what its park guard reads was written.
inline void ParkGuardWritten() {
    if (World* world = World::CurrentOrNull()) world->scheduler().ParkGuardChanged();
}

template <class T>
class ParkGuarded {
public:
    ParkGuarded() = default;
    explicit ParkGuarded(T value) : value_(std::move(value)) {}
    ParkGuarded(const ParkGuarded&) = default;
    ParkGuarded& operator=(const ParkGuarded&) = delete;  // A write goes through Set.

    operator const T&() const { return value_; }  // NOLINT: reads as the value.
    const T& get() const { return value_; }
    T operator->() const
        requires std::is_pointer_v<T>
    {
        return value_;
    }

    void Set(T value) {
        value_ = std::move(value);
        ParkGuardWritten();
    }

private:
    T value_{};
};

}  // namespace Kestrov::Engine
