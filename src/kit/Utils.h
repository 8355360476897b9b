#pragma once
// Side and vector helpers of the kit, the text checksum used by stored records, and the shuffling
// and picking of collections. All functions are static; the side lists are read-only constants.

#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/World.h"
#include "kit/Side.h"
#include "kit/SideList.h"
#include "kit/URandom.h"
#include "kit/int2.h"

namespace Kestrov::Kit {

class Utils {
public:
    // Neighbour lists, always visited in this order.
    static constexpr SideList<8> allSides{{Side::Right, Side::TopRight, Side::Top, Side::TopLeft, Side::Left,
                                           Side::BottomLeft, Side::Bottom, Side::BottomRight}};
    static constexpr SideList<4> straightSides{{Side::Right, Side::Top, Side::Left, Side::Bottom}};
    static constexpr SideList<4> slantedSides{{Side::TopRight, Side::TopLeft, Side::BottomLeft, Side::BottomRight}};

    // The diagonal component of a unit direction, exactly this value.
    static constexpr float sin45 = 0.7071f;

    static constexpr bool IsNotNull(Side side) { return side != Side::Null; }
    static constexpr bool IsStraight(Side side) {
        return side == Side::Right || side == Side::Top || side == Side::Left || side == Side::Bottom;
    }
    static constexpr int X(Side side) { return SideOffset::X(side); }
    static constexpr int Y(Side side) { return SideOffset::Y(side); }
    static constexpr int2 ToInt2(Side side) { return {X(side), Y(side)}; }
    // The x and y of the side's unit direction (sin45 on diagonals); 0 for Null.
    static constexpr float Cos(Side side) { return IsStraight(side) ? static_cast<float>(X(side)) : X(side) * sin45; }
    static constexpr float Sin(Side side) { return IsStraight(side) ? static_cast<float>(Y(side)) : Y(side) * sin45; }
    // Turns by `steps` times 45 degrees, counter-clockwise for positive steps, wrapped into 0..7.
    static constexpr Side RotateSide(Side side, int steps) {
        int value = (static_cast<int>(side) + steps) % 8;
        if (value < 0) value += 8;
        return static_cast<Side>(value);
    }
    // The opposite side; Null stays Null.
    static constexpr Side MirrorSide(Side side) {
        return side == Side::Null ? Side::Null : static_cast<Side>((static_cast<int>(side) + 4) % 8);
    }
    // Right or Left part of a side; Null for Top, Bottom and Null.
    static constexpr Side Horizontal(Side side) {
        const int x = X(side);
        return x > 0 ? Side::Right : (x < 0 ? Side::Left : Side::Null);
    }
    // Top or Bottom part of a side; Null for Right, Left and Null.
    static constexpr Side Vertical(Side side) {
        const int y = Y(side);
        return y > 0 ? Side::Top : (y < 0 ? Side::Bottom : Side::Null);
    }
    // Degrees counter-clockwise from the right: side x 45; 0 for Null.
    static constexpr float ToAngle(Side side) {
        return side == Side::Null ? 0.0f : static_cast<float>(static_cast<int>(side) * 45);
    }

    // Degrees from the +x axis, 0 to 360 (counter-clockwise); 0 for the zero vector.
    static float Angle(Engine::Vector2 vector);
    // Rotated counter-clockwise by `angle` degrees.
    static Engine::Vector2 Rotate(Engine::Vector2 vector, float angle);
    // Length at most `maxDistance`, with a cheap box test first.
    static bool DistanceIsLessThen(Engine::Vector2 vector, float maxDistance);
    static bool DistanceIsMoreThen(Engine::Vector2 vector, float maxDistance) {
        return !DistanceIsLessThen(vector, maxDistance);
    }

    // The text checksum of stored records: every UTF-16 code unit adds a term made from its position,
    // its value and the value before it, in wrapping 32-bit arithmetic; the sum is a double. A changed,
    // inserted, removed or exchanged character changes it.
    static double CheckSum(std::u16string_view text);
    // The same over the UTF-16 code units of a UTF-8 text.
    static double CheckSum(std::string_view utf8);
    // Decimal text of a checksum as stored beside a record: general format, up to 15 significant digits.
    static std::string CheckSumText(double checkSum);
    // UTF-8 to UTF-16 code units; each malformed sequence becomes one U+FFFD.
    static std::u16string Utf8ToUtf16(std::string_view utf8);

    // A new collection of the same kind with the elements permuted in a single cycle (no element
    // keeps its place when there are two or more). Draws exactly size - 1 numbers from `random`, or
    // from the platform random source when `random` is null.
    template <class C>
    static C Unsort(const C& collection, URandom* random = nullptr) {
        using Value = typename C::value_type;
        const std::vector<Value> elements(std::begin(collection), std::end(collection));
        std::vector<size_t> indices(elements.size());
        for (size_t i = 0; i < indices.size(); ++i) indices[i] = i;
        for (size_t i = indices.size(); i-- > 1;) {
            const int below = static_cast<int>(i);
            const int j = random ? random->Range(0, below - 1) : Engine::World::Current().random().Range(0, below);
            std::swap(indices[i], indices[static_cast<size_t>(j)]);
        }
        std::vector<Value> result;
        result.reserve(elements.size());
        for (size_t index : indices) result.push_back(elements[index]);
        return C(result.begin(), result.end());
    }

    // A uniformly chosen element (platform random source); nothing for an empty collection.
    template <class C>
    static std::optional<typename C::value_type> GetRandom(const C& collection) {
        const auto size = static_cast<int>(std::size(collection));
        if (size == 0) return std::nullopt;
        auto it = std::begin(collection);
        std::advance(it, Engine::World::Current().random().Range(0, size));
        return *it;
    }
    // Nothing for an absent collection too.
    template <class C>
    static std::optional<typename C::value_type> GetRandom(const C* collection) {
        if (!collection) return std::nullopt;
        return GetRandom(*collection);
    }
};

}  // namespace Kestrov::Kit
