// Feeds files to one fuzz target in the ordinary build, without libFuzzer:
//   kestrov_fuzz_replay TARGET FILE...
// Each file goes through the same entry point as under the fuzzer; a broken property or a bad argument
// exits with 1 after naming it. Useful to replay a finding under the GCC build's sanitizers, or to
// measure a reader's time and memory on one big input (`/usr/bin/time -v kestrov_fuzz_replay ...`).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTarget.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kestrov_fuzz_replay TARGET FILE...\n");
        return 2;
    }
    const std::string name = argv[1];
    const Kestrov::Fuzz::Target* found = nullptr;
    for (const auto& target : Kestrov::Fuzz::Targets())
        if (name == target.name) found = &target;
    if (!found) {
        std::fprintf(stderr, "kestrov_fuzz_replay: no target %s; the targets are:", name.c_str());
        for (const auto& target : Kestrov::Fuzz::Targets()) std::fprintf(stderr, " %s", target.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    for (int index = 2; index < argc; ++index) {
        std::ifstream in(argv[index], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "kestrov_fuzz_replay: cannot read %s\n", argv[index]);
            return 2;
        }
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        found->function(bytes.data(), bytes.size());
        std::printf("%s %s: %zu bytes, no property broken\n", found->name, argv[index], bytes.size());
    }
    return 0;
}
