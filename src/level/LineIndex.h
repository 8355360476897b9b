#pragma once
// The starts of a text's lines, found once, so the line of any byte offset is a binary search
// (reporting thousands of problems in a large document stays linear in its size).

#include <cstddef>
#include <string_view>
#include <vector>

namespace Kestrov::Level {

class LineIndex {
public:
    explicit LineIndex(std::string_view text);
    // The 1-based line of a byte offset (1 for an unknown, negative offset).
    int LineAt(std::ptrdiff_t offset) const;

private:
    std::vector<size_t> starts_;  // Offsets where lines 2, 3, ... begin.
};

}  // namespace Kestrov::Level
