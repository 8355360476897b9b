/*
 * Maps a query status to a fixed lower-case word; a value outside the enumeration falls past the
 * switch and gives "unknown", never a null pointer.
 */
#include "profile/NetworkTime.h"

namespace Kestrov::Profile {

const char* NetworkTimeStatusName(NetworkTimeStatus status) {
    switch (status) {
        case NetworkTimeStatus::Idle: return "idle";
        case NetworkTimeStatus::Pending: return "pending";
        case NetworkTimeStatus::Answered: return "answered";
        case NetworkTimeStatus::Failed: return "failed";
        case NetworkTimeStatus::Refused: return "refused";
    }
    return "unknown";
}

}  // namespace Kestrov::Profile
