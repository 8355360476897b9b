#include "ui/ContentVibration.h"

#include "ui/Vibration.h"

namespace Kestrov::UI {

const std::map<std::string, int64_t>& ContentVibration::map() const {
    // Built from the clip list on first use (and again if the list was re-authored).
    if (mappedCount_ != clips.size()) {
        map_.clear();
        for (auto& clip : clips) map_[clip.name] = clip.duration;
        mappedCount_ = clips.size();
    }
    return map_;
}

bool ContentVibration::Has(const std::string& key) const { return map().count(key) > 0; }

void ContentVibration::Shot(const std::string& key) {
    auto it = map().find(key);
    if (it != map().end()) Vibration::Vibrate(it->second);
}

std::vector<std::string> ContentVibration::GetClipNames() const {
    std::vector<std::string> names;
    for (auto& [name, duration] : map()) names.push_back(name);
    return names;
}

}  // namespace Kestrov::UI
