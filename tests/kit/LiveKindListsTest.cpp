// The live objects by kind (`ILiveContent::AllOf`) are lists the world keeps beside `all` and changes
// with it. Whatever adds, kills, destroys or clears, each list must equal a scan of `all` with
// `dynamic_cast`, in the order of `all`: for copies of prototypes (which take their prototype's
// kinds), bare objects, a class with two kinds, a kind that is not a live object, and a kind first
// asked for while objects already live.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/World.h"
#include "kit/Content.h"

using namespace Kestrov;
using Engine::GameObject;
using Engine::World;

namespace {

struct KindsBase : Kit::ILiveContent {
    KESTROV_COMPONENT(KindsBase)
};
struct KindsRed : KindsBase {
    KESTROV_COMPONENT(KindsRed)
};
struct KindsBlue : KindsBase {
    KESTROV_COMPONENT(KindsBlue)
};
// A kind that is not a live object itself.
struct KindsMark {
    virtual ~KindsMark() = default;
};
struct KindsRedMarked : KindsRed, KindsMark {
    KESTROV_COMPONENT(KindsRedMarked)
};
struct KindsPlain : Kit::ILiveContent {
    KESTROV_COMPONENT(KindsPlain)
};

template <class T>
std::vector<T*> ScanOfAll() {
    std::vector<T*> found;
    for (Kit::ILiveContent* content : Kit::ILiveContent::all())
        if (T* t = dynamic_cast<T*>(content)) found.push_back(t);
    return found;
}

class LiveKindListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry = GameObject::Create("Content")->AddComponent<Kit::Content>();
        registry->CreatePrototype("Red")->AddComponent<KindsRed>();
        registry->CreatePrototype("Blue")->AddComponent<KindsBlue>();
        registry->CreatePrototype("RedMarked")->AddComponent<KindsRedMarked>();
        registry->CreatePrototype("Plain")->AddComponent<KindsPlain>();
    }

    // A bare live object of a random class, not made from a prototype.
    Kit::ILiveContent* AddBare(int which, GameObject* parent) {
        GameObject* object = GameObject::Create("Bare");
        if (parent) object->SetParent(parent);
        Kit::ILiveContent* content = nullptr;
        switch (which) {
            case 0:
                content = object->AddComponent<KindsRed>();
                break;
            case 1:
                content = object->AddComponent<KindsBlue>();
                break;
            case 2:
                content = object->AddComponent<KindsRedMarked>();
                break;
            default:
                content = object->AddComponent<KindsPlain>();
                break;
        }
        Kit::ILiveContent::Add(content);
        return content;
    }

    // Every list asked for so far against the scan; `withMark` once the mark kind was asked for.
    void ExpectListsMatch(bool withMark, const std::string& step) {
        EXPECT_EQ(Kit::ILiveContent::AllOf<KindsBase>(), ScanOfAll<KindsBase>()) << step;
        EXPECT_EQ(Kit::ILiveContent::AllOf<KindsRed>(), ScanOfAll<KindsRed>()) << step;
        EXPECT_EQ(Kit::ILiveContent::AllOf<KindsBlue>(), ScanOfAll<KindsBlue>()) << step;
        EXPECT_EQ(Kit::ILiveContent::AllOf<KindsPlain>(), ScanOfAll<KindsPlain>()) << step;
        if (withMark) {
            EXPECT_EQ(Kit::ILiveContent::AllOf<KindsMark>(), ScanOfAll<KindsMark>()) << step;
        }
    }

    World world{3};
    Kit::Content* registry = nullptr;
};

TEST_F(LiveKindListsTest, EveryKindListEqualsAScanOfAllThroughRandomAddsKillsDestroysAndClears) {
    const char* prototypes[] = {"Red", "Blue", "RedMarked", "Plain"};
    std::mt19937 random(20261226);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    ExpectListsMatch(false, "empty");
    GameObject* folder = GameObject::Create("Folder");
    bool withMark = false;
    for (int step = 0; step < 1500; ++step) {
        if (step == 300) withMark = true;  // First asked with many objects alive.
        const int action = pick(20);
        std::string what;
        if (action < 7) {
            Kit::Content::Emit<Kit::ILiveContent>(prototypes[pick(4)]);
            what = "emit";
        } else if (action < 11) {
            AddBare(pick(4), pick(3) == 0 ? folder : nullptr);
            what = "bare";
        } else if (action < 16) {
            const auto& all = Kit::ILiveContent::all();
            if (!all.empty()) all[static_cast<size_t>(pick(static_cast<int>(all.size())))]->Kill();
            what = "kill";
        } else if (action < 18) {
            // The folder's live objects go without Kill, with their object.
            GameObject::Destroy(folder);
            world.Frame();
            folder = GameObject::Create("Folder");
            what = "destroy";
        } else if (action == 18 && pick(10) == 0) {
            Kit::ILiveContent::KillEverything();
            what = "clear";
        } else {
            world.Frame();
            what = "frame";
        }
        ExpectListsMatch(withMark, "step " + std::to_string(step) + " (" + what + ")");
        if (HasFailure()) return;
    }
    EXPECT_FALSE(Kit::ILiveContent::all().empty());
}

TEST_F(LiveKindListsTest, AListOfAKindWithNoLiveObjectStaysEmptyWhileOthersComeAndGo) {
    const std::vector<KindsBlue*>& blue = Kit::ILiveContent::AllOf<KindsBlue>();
    for (int i = 0; i < 50; ++i) Kit::Content::Emit<KindsRed>("Red")->Kill();
    EXPECT_TRUE(blue.empty());
    KindsBlue* made = Kit::Content::Emit<KindsBlue>("Blue");
    // The same list, changed in place.
    EXPECT_EQ(&Kit::ILiveContent::AllOf<KindsBlue>(), &blue);
    EXPECT_EQ(blue, (std::vector<KindsBlue*>{made}));
    made->Kill();
    EXPECT_TRUE(blue.empty());
}

}  // namespace
