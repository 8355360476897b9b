#pragma once
// The vibration companion of a content: turns a key into a vibration length in milliseconds.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace Kestrov::UI {

class ContentVibration : public Engine::Component {
    KESTROV_COMPONENT(ContentVibration)
public:
    struct VibroClip {
        std::string name;
        int64_t duration = 0;  // Milliseconds.
    };
    std::vector<VibroClip> clips;

    void Shot(const std::string& key);
    bool Has(const std::string& key) const;
    std::vector<std::string> GetClipNames() const;

private:
    const std::map<std::string, int64_t>& map() const;
    mutable std::map<std::string, int64_t> map_;
    mutable size_t mappedCount_ = static_cast<size_t>(-1);
};

}  // namespace Kestrov::UI
