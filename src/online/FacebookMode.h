#pragma once
// The game's connection state with the social network and the backend, as the pages react to it.

#include <string>

namespace Kestrov::Online {

enum class FacebookMode { NA = 0, Online = 1, Offline = 2, Disabled = 3, Processing = 4 };

inline std::string NameOf(FacebookMode mode) {
    switch (mode) {
        case FacebookMode::NA: return "NA";
        case FacebookMode::Online: return "Online";
        case FacebookMode::Offline: return "Offline";
        case FacebookMode::Disabled: return "Disabled";
        case FacebookMode::Processing: return "Processing";
    }
    return "NA";
}

}  // namespace Kestrov::Online
