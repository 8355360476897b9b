#pragma once
// Where due notifications are shown: the desktop's notification service, or a recorder in tests
// and headless runs. `replaces` is the id of the one shown earlier under the same name (0 for none).

#include <cstdint>
#include <string>

#include "engine/Result.h"

namespace Kestrov::Meta {

class INotificationSink {
public:
    virtual ~INotificationSink() = default;
    // Shows a notification; its id for replacing or closing it later.
    virtual Engine::Result<uint32_t> Show(const std::string& name, const std::string& title,
                                          const std::string& message, uint32_t replaces) = 0;
    virtual Engine::Result<void> Close(uint32_t id) = 0;
};

}  // namespace Kestrov::Meta
