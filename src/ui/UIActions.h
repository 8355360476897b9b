#pragma once
// Named actions that buttons authored in scene data run ("page:LevelList", "back", "level:3").
// An action text is "<name>" or "<name>:<argument>"; the subsystem that owns the behaviour registers
// the name (the interface registers page switching, the game registers level selection and play).
// An unknown name logs a warning once per click and does nothing.

#include <functional>
#include <map>
#include <string>

namespace Kestrov::UI {

class UIActions {
public:
    using Handler = std::function<void(const std::string& argument)>;

    static void Register(const std::string& name, Handler handler);
    static void Unregister(const std::string& name);
    static bool Has(const std::string& name);
    // Runs the action; false when its name is not registered.
    static bool Run(const std::string& action);

private:
    struct Table {
        std::map<std::string, Handler> handlers;
    };
    static Table& table();
};

}  // namespace Kestrov::UI
