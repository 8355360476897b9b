#pragma once
// One fuzz target: a function fed an arbitrary byte string. The same sources build two ways:
//   - with clang and libFuzzer (-DKESTROV_FUZZ=ON), one program per target (FuzzMain.cpp);
//   - into the ordinary test program, which feeds every file of the target's kept corpus and findings
//     to it (tests/fuzz/FuzzCorpusTest.cpp), so a mended fault cannot come back unseen.
// A target states properties with KESTROV_FUZZ_CHECK; a broken property aborts under libFuzzer (a
// finding) and fails the test in the test program. Crashes and sanitizer reports are findings too.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Kestrov::Fuzz {

using TargetFunction = void (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    TargetFunction function;
};

// Every target linked into this program, in registration order.
std::vector<Target>& Targets();

struct Registration {
    Registration(const char* name, TargetFunction function) { Targets().push_back({name, function}); }
};

// Called when a property does not hold. The default prints the message and aborts.
using FailureHandler = std::function<void(const std::string& message)>;
void SetFailureHandler(FailureHandler handler);
void Fail(const std::string& message);

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace Kestrov::Fuzz

#define KESTROV_FUZZ_CHECK(condition, message)                                                         \
    do {                                                                                               \
        if (!(condition)) ::Kestrov::Fuzz::Fail(std::string(#condition ": ") + (message));             \
    } while (false)

// Defines the target NAME: KESTROV_FUZZ_TARGET(Name) { ... uses data and size ... }
#define KESTROV_FUZZ_TARGET(Name)                                                                      \
    static void Name##FuzzTarget(const uint8_t* data, size_t size);                                    \
    static const ::Kestrov::Fuzz::Registration Name##FuzzRegistration(#Name, &Name##FuzzTarget);      \
    static void Name##FuzzTarget([[maybe_unused]] const uint8_t* data, [[maybe_unused]] size_t size)
