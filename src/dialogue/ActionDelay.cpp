#include "dialogue/ActionDelay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Kestrov::Dialogues {

void ActionDelay::Serialize(pugi::xml_node element) const {
    // The shortest text that reads back to the same duration.
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(duration));
    if (std::strtof(text, nullptr) != duration) std::snprintf(text, sizeof text, "%.9g", static_cast<double>(duration));
    element.text() = text;
}

Engine::Result<void> ActionDelay::Deserialize(pugi::xml_node element) {
    const std::string text = element.text().get();
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return Engine::Ok();
    char* end = nullptr;
    const double read = std::strtod(text.c_str(), &end);
    while (end && *end && std::isspace(static_cast<unsigned char>(*end))) ++end;
    // A day at most: a script that waits longer is a mistake, not a tutorial.
    if (!end || *end || !std::isfinite(read) || read < 0 || read > 86400)
        return Engine::Error{"the duration \"" + text.substr(0, 40) + "\" is not a number of seconds from 0 to 86400"};
    duration = static_cast<float>(read);
    return Engine::Ok();
}

Engine::Routine ActionDelay::Logic() { co_await Engine::WaitSeconds(duration); }

std::string ActionDelay::GetDetails() const {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f sec.", static_cast<double>(duration));
    return text;
}

}  // namespace Kestrov::Dialogues
