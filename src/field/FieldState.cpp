#include "field/FieldState.h"

#include <atomic>

namespace Kestrov::Field {

uint64_t FieldState::NextLinksVersion() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

}  // namespace Kestrov::Field
