#pragma once
// Numbers unique in the whole process, for versions and generations that caches compare for equality.
// Each thread takes a block of numbers from one process-wide counter and hands them out one by one,
// so threads that ask often (a list's version changes at every add and kill) do not all write one
// shared cache line, which slowed every thread of a many-threaded simulation.

#include <cstdint>

namespace Kestrov::Engine {

class UniqueNumber {
public:
    // Numbers a thread takes at a time.
    static constexpr uint64_t kBlock = uint64_t{1} << 20;

    // A number no call on any thread has returned before, and never 0 (what an empty cache holds).
    // Increasing on each thread; numbers of different threads are not ordered.
    static uint64_t Next();
};

}  // namespace Kestrov::Engine
