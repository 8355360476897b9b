#pragma once
// What a component that shows text declares: the language keys it looks up, so a check can tell
// that every language file has them.

#include <string>
#include <vector>

namespace Kestrov::UI {

class ILocalized {
public:
    virtual ~ILocalized() = default;
    virtual std::vector<std::string> RequriedLocalizationKeys() const = 0;
};

}  // namespace Kestrov::UI
