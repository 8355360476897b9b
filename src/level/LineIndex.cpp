/*
 * One forward pass stores the offset after every newline, so starts_ is already in the ascending
 * order that the binary search in LineAt needs.
 */
#include "level/LineIndex.h"

#include <algorithm>

namespace Kestrov::Level {

LineIndex::LineIndex(std::string_view text) {
    for (size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1))
        starts_.push_back(i + 1);
}

int LineIndex::LineAt(std::ptrdiff_t offset) const {
    if (offset < 0) return 1;
    // Lines that begin at or before the offset.
    const auto before = std::upper_bound(starts_.begin(), starts_.end(), static_cast<size_t>(offset));
    return 1 + static_cast<int>(before - starts_.begin());
}

}  // namespace Kestrov::Level
