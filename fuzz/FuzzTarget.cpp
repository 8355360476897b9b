/*
 * Holds the program's fuzz target list and the handler for broken properties.
 */
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

namespace Kestrov::Fuzz {

std::vector<Target>& Targets() {
    // Built on first call, so registrations made during static initialisation find it ready in
    // whatever order sources initialise.
    static std::vector<Target> targets;
    return targets;
}

namespace {
FailureHandler& Handler() {
    static FailureHandler handler;
    return handler;
}
}  // namespace

void SetFailureHandler(FailureHandler handler) { Handler() = std::move(handler); }

void Fail(const std::string& message) {
    // If the handler returns, the target runs on past the broken property.
    if (Handler()) {
        Handler()(message);
        return;
    }
    std::fprintf(stderr, "fuzz property broken: %s\n", message.c_str());
    std::abort();
}

}  // namespace Kestrov::Fuzz
