/*
 * Keeps a table of named handlers in the current world and runs one from an action text.
 */
#include "ui/UIActions.h"

#include "engine/World.h"

namespace Kestrov::UI {

UIActions::Table& UIActions::table() { return Engine::World::Current().State<Table>(); }

void UIActions::Register(const std::string& name, Handler handler) {
    table().handlers[name] = std::move(handler);
}

void UIActions::Unregister(const std::string& name) { table().handlers.erase(name); }

bool UIActions::Has(const std::string& name) { return table().handlers.count(name) > 0; }

bool UIActions::Run(const std::string& action) {
    // A button without an action counts as handled, so no warning is logged.
    if (action.empty()) return true;
    // Splits at the first colon: "level:3" gives "level" and "3", "a:b:c" gives "a" and "b:c", and
    // "back" gets an empty argument.
    const auto colon = action.find(':');
    const std::string name = action.substr(0, colon);
    const std::string argument = colon == std::string::npos ? "" : action.substr(colon + 1);
    auto it = table().handlers.find(name);
    if (it == table().handlers.end()) {
        Engine::LogWarning("No interface action \"" + name + "\" (button action \"" + action + "\")");
        return false;
    }
    // Copy: the handler may re-register actions.
    Handler handler = it->second;
    handler(argument);
    return true;
}

}  // namespace Kestrov::UI
