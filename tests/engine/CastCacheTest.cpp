#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/CastCache.h"

using namespace Kestrov;
using Engine::CastCache;

namespace {

// A small hierarchy with every shape a cast can meet: single and multiple inheritance, a virtual
// base, siblings reached by cross-casts, and a base present twice, so that the answer from that
// base depends on which of its copies the pointer addresses.
struct Root {
    virtual ~Root() = default;
    int root = 0;
};
struct Left : Root {
    int left = 1;
};
struct Right : Root {
    int right = 2;
};
struct Mark {
    virtual ~Mark() = default;
    int mark = 3;
};
struct Shared : virtual Root {
    int shared = 4;
};
struct Twice : Left, Right, Mark {  // Root twice: once under Left, once under Right.
    int twice = 5;
};
struct Diamond : Shared, Mark {
    int diamond = 6;
};
struct Plain : Root {};
struct LeftOnly : Left {};

template <class T, class From>
void ExpectSameAsDynamicCast(From* from, const char* what) {
    T* expected = dynamic_cast<T*>(from);
    EXPECT_EQ(CastCache::Cast<T>(from), expected) << what << ", first time";
    EXPECT_EQ(CastCache::Cast<T>(from), expected) << what << ", remembered";
}

TEST(CastCacheTest, GivesWhatDynamicCastGivesForEveryShapeAndEveryObject) {
    std::vector<std::unique_ptr<Twice>> twices;
    std::vector<std::unique_ptr<Diamond>> diamonds;
    std::vector<std::unique_ptr<Root>> roots;
    for (int i = 0; i < 4; ++i) {
        twices.push_back(std::make_unique<Twice>());
        diamonds.push_back(std::make_unique<Diamond>());
        roots.push_back(std::make_unique<Plain>());
        roots.push_back(std::make_unique<LeftOnly>());
    }
    // The same objects asked from many starting points, several objects of each class, in turns,
    // so the answers remembered from one object are used for the next.
    for (int round = 0; round < 2; ++round) {
        for (auto& t : twices) {
            Root* viaLeft = static_cast<Left*>(t.get());
            Root* viaRight = static_cast<Right*>(t.get());
            Mark* mark = t.get();
            ExpectSameAsDynamicCast<Left>(viaLeft, "Twice: Root under Left to Left");
            ExpectSameAsDynamicCast<Left>(viaRight, "Twice: Root under Right to Left (cross)");
            ExpectSameAsDynamicCast<Right>(viaLeft, "Twice: Root under Left to Right (cross)");
            ExpectSameAsDynamicCast<Twice>(viaRight, "Twice: Root under Right down to Twice");
            ExpectSameAsDynamicCast<Mark>(viaLeft, "Twice: Root to Mark");
            ExpectSameAsDynamicCast<Root>(mark, "Twice: Mark to the ambiguous Root");
            ExpectSameAsDynamicCast<Shared>(viaLeft, "Twice: Root to an absent Shared");
            ExpectSameAsDynamicCast<const Left>(static_cast<const Root*>(viaRight), "const Twice to Left");
        }
        for (auto& d : diamonds) {
            Root* root = d.get();
            Mark* mark = d.get();
            ExpectSameAsDynamicCast<Diamond>(root, "Diamond: virtual Root down to Diamond");
            ExpectSameAsDynamicCast<Mark>(root, "Diamond: virtual Root to Mark");
            ExpectSameAsDynamicCast<Shared>(mark, "Diamond: Mark to Shared");
            ExpectSameAsDynamicCast<Root>(mark, "Diamond: Mark to the virtual Root");
            ExpectSameAsDynamicCast<Left>(root, "Diamond: Root to an absent Left");
        }
        for (auto& r : roots) {
            ExpectSameAsDynamicCast<Left>(r.get(), "Plain or LeftOnly to Left");
            ExpectSameAsDynamicCast<Mark>(r.get(), "Plain or LeftOnly to Mark");
            ExpectSameAsDynamicCast<LeftOnly>(r.get(), "Plain or LeftOnly to LeftOnly");
        }
    }
    Root* none = nullptr;
    EXPECT_EQ(CastCache::Cast<Left>(none), nullptr);
}

}  // namespace
