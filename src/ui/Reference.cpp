/*
 * Maps key names to small queries over the current interface sources and runs the matching query
 * on each Get, so a value is read fresh rather than cached. The two helpers turn an unset source
 * or an empty answer into 0, which lets the queries run before the sources are filled in.
 */
#include "ui/Reference.h"

#include <algorithm>

#include "ui/UISources.h"

namespace Kestrov::UI {

namespace {
int Count(const std::string& item) {
    auto& sources = UISources::current();
    if (!sources.itemCount) return 0;
    auto count = sources.itemCount(item);
    return count ? count.value() : 0;
}
// The first check matters because calling an empty std::function throws; value_or then covers a
// source that has no answer at the moment.
int Read(const std::function<std::optional<int>()>& source) {
    if (!source) return 0;
    return source().value_or(0);
}
}  // namespace

// ExtraLifes is held at zero or above: a life count of 5 with a lifeslot count of 3 gives 2, while
// 2 with 3 gives 0.
const std::map<std::string, std::function<int()>>& Reference::Table() {
    // The queries read the current world's sources when asked, so one table serves every world.
    static const std::map<std::string, std::function<int()>> table = {
        {"ExtraLifes", [] { return std::max(0, Count("life") - Count("lifeslot")); }},
        {"HasLife", [] { return Read(UISources::current().hasLife); }},
        {"TimeIsKnown", [] { return Read(UISources::current().timeIsKnown); }},
        {"UnlimitedLifesSpan", [] { return Read(UISources::current().unlimitedLifesSpan); }},
        {"Ready Rewarded Ad", [] { return Read(UISources::current().readyRewardedAds); }},
    };
    return table;
}

int Reference::Get(const std::string& key) {
    auto it = Table().find(key);
    return it == Table().end() ? 0 : it->second();
}

bool Reference::Has(const std::string& key) { return Table().count(key) > 0; }

// Keys come out in the map's sorted order, not in the order the table is written.
std::vector<std::string> Reference::Keys() {
    std::vector<std::string> keys;
    for (auto& [key, query] : Table()) keys.push_back(key);
    return keys;
}

}  // namespace Kestrov::UI
