// The libFuzzer entry point of a program built from one target source.
#include <cstdio>
#include <cstdlib>

#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& targets = Kestrov::Fuzz::Targets();
    if (targets.size() != 1) {
        std::fprintf(stderr, "a fuzz program holds exactly one target, this one has %zu\n", targets.size());
        std::abort();
    }
    targets.front().function(data, size);
    return 0;
}
