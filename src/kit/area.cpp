/*
 * Expands a rectangle into its cells and formats it as text.
 */
#include "kit/area.h"

namespace Kestrov::Kit {

std::vector<int2> area::GetPoints() const {
    std::vector<int2> points;
    // A negative size cast to size_t would request an enormous reservation; the loops then add
    // nothing.
    if (size.x > 0 && size.y > 0) points.reserve(static_cast<size_t>(size.x) * static_cast<size_t>(size.y));
    for (int x = left(); x <= right(); ++x) {
        for (int y = down(); y <= up(); ++y) points.emplace_back(x, y);
    }
    return points;
}

std::string area::ToString() const { return "position:" + position.ToString() + " size:" + size.ToString(); }

}  // namespace Kestrov::Kit
