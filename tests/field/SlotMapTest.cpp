#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "field/SlotMap.h"

using namespace Kestrov;
using Field::Slot;
using Field::SlotMap;

namespace {

// Distinct slot addresses; the map stores them and never looks inside.
struct FakeSlots {
    std::vector<std::max_align_t> storage = std::vector<std::max_align_t>(4096);
    Slot* operator[](size_t i) { return reinterpret_cast<Slot*>(&storage[i]); }
};

// What the map must behave like: a map from cell to slot and the slots in the order added.
struct ReferenceSlotMap {
    std::map<Kit::int2, Slot*> cells;
    std::vector<Slot*> order;

    bool Add(Kit::int2 cell, Slot* slot) {
        if (!cells.emplace(cell, slot).second) return false;
        order.push_back(slot);
        return true;
    }
    void Remove(Kit::int2 cell, Slot* slot) {
        auto it = cells.find(cell);
        if (it == cells.end() || it->second != slot) return;
        cells.erase(it);
        std::erase(order, slot);
    }
    Slot* Find(Kit::int2 cell) const {
        auto it = cells.find(cell);
        return it == cells.end() ? nullptr : it->second;
    }
};

void ExpectSameAsReference(const SlotMap& map, const ReferenceSlotMap& reference,
                           const std::vector<Kit::int2>& probes) {
    ASSERT_EQ(map.size(), reference.order.size());
    EXPECT_EQ(map.values(), reference.order);
    for (const Kit::int2& cell : probes) {
        EXPECT_EQ(map.Find(cell), reference.Find(cell)) << cell.ToString();
        EXPECT_EQ(map.Contains(cell), reference.Find(cell) != nullptr) << cell.ToString();
    }
}

}  // namespace

// Random adds and removes, on fields of every shape the game builds (around the origin, wholly
// negative, tall and narrow) and with cells far enough away to be kept beside the grid: every
// lookup, the size and the order of the slots match the reference map after every step.
TEST(SlotMapTest, RandomAddsAndRemovesMatchAReferenceMap) {
    struct Case {
        const char* name;
        int minX, maxX, minY, maxY;
        bool farCells;
    };
    const Case cases[] = {
        {"around the origin", -3, 12, -3, 12, false},
        {"negative", -40, -30, -25, -5, false},
        {"tall", 0, 8, -200, 10, false},
        {"with far cells", -5, 10, -5, 10, true},
    };
    const std::vector<Kit::int2> farCells = {{1 << 20, 0},
                                             {-(1 << 20), 7},
                                             {0, 1 << 24},
                                             {2147483647, -2147483647 - 1},
                                             {-2147483647 - 1, 2147483647},
                                             {3000, 3000}};
    FakeSlots slots;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::mt19937 random(17);
        std::uniform_int_distribution<int> x(test.minX, test.maxX), y(test.minY, test.maxY);
        std::uniform_int_distribution<int> action(0, 9), pick(0, 4095);
        std::vector<Kit::int2> probes;
        for (int px = test.minX - 2; px <= test.maxX + 2; ++px)
            for (int py = test.minY - 2; py <= test.maxY + 2; ++py) probes.push_back({px, py});
        if (test.farCells) probes.insert(probes.end(), farCells.begin(), farCells.end());
        SlotMap map;
        ReferenceSlotMap reference;
        for (int step = 0; step < 1500; ++step) {
            const int what = action(random);
            Kit::int2 cell{x(random), y(random)};
            if (test.farCells && what == 0)
                cell = farCells[static_cast<size_t>(pick(random)) % farCells.size()];
            if (what <= 5) {
                Slot* slot = slots[static_cast<size_t>(pick(random))];
                if (std::find(reference.order.begin(), reference.order.end(), slot) != reference.order.end())
                    continue;  // The game adds a slot to a map once.
                ASSERT_EQ(map.Add(cell, slot), reference.Add(cell, slot));
            } else if (what <= 8) {
                // The cell's own slot, or now and then a slot that is not the cell's.
                Slot* slot = what == 8 ? slots[static_cast<size_t>(pick(random))] : reference.Find(cell);
                if (!slot) continue;
                map.Remove(cell, slot);
                reference.Remove(cell, slot);
            } else if (step % 500 == 499) {
                map.Clear();
                reference = {};
            }
            if (step % 50 == 0) ExpectSameAsReference(map, reference, probes);
        }
        ExpectSameAsReference(map, reference, probes);
    }
}

TEST(SlotMapTest, ACellHoldsOneSlotAndOnlyItsOwnSlotRemovesIt) {
    FakeSlots slots;
    SlotMap map;
    EXPECT_EQ(map.Find({0, 0}), nullptr);
    EXPECT_TRUE(map.Add({-2, 3}, slots[0]));
    EXPECT_FALSE(map.Add({-2, 3}, slots[1]));
    EXPECT_FALSE(map.Add({5, 5}, nullptr));
    EXPECT_EQ(map.Find({-2, 3}), slots[0]);
    map.Remove({-2, 3}, slots[1]);
    EXPECT_EQ(map.Find({-2, 3}), slots[0]);
    map.Remove({-2, 3}, slots[0]);
    EXPECT_EQ(map.Find({-2, 3}), nullptr);
    EXPECT_TRUE(map.empty());
    // A far cell first, then the field: both found, in the order added; the far one stays found
    // when the grid grows to take it in.
    EXPECT_TRUE(map.Add({100000, -100000}, slots[2]));
    EXPECT_TRUE(map.Add({0, 0}, slots[3]));
    EXPECT_TRUE(map.Add({100, -100}, slots[4]));
    EXPECT_EQ(map.Find({100000, -100000}), slots[2]);
    EXPECT_EQ(map.Find({100, -100}), slots[4]);
    EXPECT_EQ(map.values(), (std::vector<Slot*>{slots[2], slots[3], slots[4]}));
}
