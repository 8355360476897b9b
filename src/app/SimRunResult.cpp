/*
 * Gives each outcome the fixed name that shard reports store and read back; a value outside the
 * enum gives "Error".
 */
#include "app/SimRunResult.h"

namespace Kestrov::App {

const char* SimOutcomeName(SimOutcome outcome) {
    switch (outcome) {
        case SimOutcome::Win:
            return "Win";
        case SimOutcome::Lose:
            return "Lose";
        case SimOutcome::Stuck:
            return "Stuck";
        case SimOutcome::Error:
            return "Error";
    }
    return "Error";
}

}  // namespace Kestrov::App
