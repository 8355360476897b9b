#pragma once
// Named integer values for displays and small condition components ("ExtraLifes", "HasLife",
// "TimeIsKnown", "UnlimitedLifesSpan", "Ready Rewarded Ad"). A key not in the table, or one whose
// source is not available, reads 0.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Kestrov::UI {

class Reference {
public:
    static int Get(const std::string& key);
    static bool Has(const std::string& key);
    static std::vector<std::string> Keys();

private:
    static const std::map<std::string, std::function<int()>>& Table();
};

}  // namespace Kestrov::UI
