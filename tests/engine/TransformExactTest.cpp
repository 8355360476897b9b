// The transform of a point through the hierarchy takes shortcuts (a scale of exactly 1 and a rotation
// of 0 are skipped, the chain is walked without recursion). Every float must come out bit for bit as
// the plain step-by-step arithmetic gives it, also for -0, a zero scale, and chains of any depth.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/World.h"

using namespace Kestrov::Engine;

namespace {

// The arithmetic of one level, written out in full: scale, rotate, translate; and back.
Vector3 PlainRotate(Vector3 v, float degrees) {
    if (degrees == 0) return v;
    constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
    const float c = std::cos(degrees * kDegreesToRadians);
    const float s = std::sin(degrees * kDegreesToRadians);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

Vector3 PlainTransformPoint(const GameObject* o, Vector3 local) {
    Vector3 p{local.x * o->localScale.x, local.y * o->localScale.y, local.z * o->localScale.z};
    p = PlainRotate(p, o->localRotation) + o->localPosition;
    return o->parent() ? PlainTransformPoint(o->parent(), p) : p;
}

Vector3 PlainInverseTransformPoint(const GameObject* o, Vector3 world) {
    Vector3 p = o->parent() ? PlainInverseTransformPoint(o->parent(), world) : world;
    p = PlainRotate(p - o->localPosition, -o->localRotation);
    auto safe = [](float v, float s) { return s == 0 ? 0 : v / s; };
    return {safe(p.x, o->localScale.x), safe(p.y, o->localScale.y), safe(p.z, o->localScale.z)};
}

::testing::AssertionResult SameBits(Vector3 a, Vector3 b) {
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    if (bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.z) == bits(b.z))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") against (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

class TreeMaker {
public:
    explicit TreeMaker(uint32_t seed) : random_(seed) {}

    float Pick(const std::vector<float>& usual) {
        // Mostly the values scenes use (so the shortcuts are taken), sometimes any value.
        if (std::uniform_int_distribution<int>(0, 3)(random_) == 0)
            return std::uniform_real_distribution<float>(-40.0f, 40.0f)(random_);
        return usual[std::uniform_int_distribution<size_t>(0, usual.size() - 1)(random_)];
    }
    void Randomise(GameObject* o) {
        const std::vector<float> positions{0.0f, -0.0f, 1.5f, -3.25f, 0.1f};
        const std::vector<float> scales{1.0f, 1.0f, 1.0f, 0.0f, -0.0f, 2.0f, -1.0f, 0.3f};
        const std::vector<float> rotations{0.0f, 0.0f, -0.0f, 90.0f, -45.0f, 180.0f, 12.5f};
        o->localPosition = {Pick(positions), Pick(positions), Pick(positions)};
        // Half the objects keep the unit scale on every axis, the rest mix.
        if (std::uniform_int_distribution<int>(0, 1)(random_) == 0)
            o->localScale = Vector3::One();
        else
            o->localScale = {Pick(scales), Pick(scales), Pick(scales)};
        o->localRotation = Pick(rotations);
    }
    Vector3 Point() {
        const std::vector<float> values{0.0f, -0.0f, 1.0f, -2.5f, 0.125f};
        return {Pick(values), Pick(values), Pick(values)};
    }

private:
    std::mt19937 random_;
};

TEST(TransformExactTest, EveryDepthAndShortcutGivesThePlainArithmeticsBits) {
    World world{1};
    TreeMaker maker(12345);
    // Chains up to 20 deep: past the short list the inverse walk takes, too.
    for (int tree = 0; tree < 60; ++tree) {
        const int depth = 1 + tree % 20;
        std::vector<GameObject*> chain;
        GameObject* parent = nullptr;
        for (int level = 0; level < depth; ++level) {
            GameObject* o = GameObject::Create("Level", parent);
            maker.Randomise(o);
            chain.push_back(o);
            parent = o;
        }
        for (GameObject* o : chain) {
            for (int i = 0; i < 20; ++i) {
                const Vector3 p = maker.Point();
                ASSERT_TRUE(SameBits(o->TransformPoint(p), PlainTransformPoint(o, p))) << "depth " << depth;
                ASSERT_TRUE(SameBits(o->InverseTransformPoint(p), PlainInverseTransformPoint(o, p)))
                    << "depth " << depth;
                o->localPosition = p;
                const Vector3 plainWorld = o->parent() ? PlainTransformPoint(o->parent(), p) : p;
                ASSERT_TRUE(SameBits(o->position(), plainWorld));
                const Vector3 target = maker.Point();
                o->SetPosition(target);
                const Vector3 plainLocal = o->parent() ? PlainInverseTransformPoint(o->parent(), target) : target;
                ASSERT_TRUE(SameBits(o->localPosition, plainLocal));
            }
        }
        GameObject::DestroyImmediate(chain.front());
    }
}

TEST(TransformExactTest, MovingUnderAnotherParentKeepsTheWorldPositionAsThePlainRoundTripDoes) {
    World world{1};
    TreeMaker maker(777);
    GameObject* field = GameObject::Create("Field");
    maker.Randomise(field);
    std::vector<GameObject*> cells;
    for (int i = 0; i < 6; ++i) {
        cells.push_back(GameObject::Create("Cell", field));
        maker.Randomise(cells.back());
    }
    GameObject* chip = GameObject::Create("Chip", cells[0]);
    for (int hop = 0; hop < 200; ++hop) {
        chip->localPosition = maker.Point();
        GameObject* to = cells[static_cast<size_t>(hop * 5 + 1) % cells.size()];
        if (to == chip->parent()) continue;
        const Vector3 expected =
            PlainInverseTransformPoint(to, PlainTransformPoint(chip->parent(), chip->localPosition));
        chip->SetParent(to, true);
        ASSERT_TRUE(SameBits(chip->localPosition, expected)) << "hop " << hop;
    }
}

}  // namespace
