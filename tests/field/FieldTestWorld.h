#pragma once
// A headless world with the field's prototypes, a project, a field builder and a session made from a
// level document; frames advance on the fixed 1/60 s clock.

#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "contents/RegisterFieldContents.h"
#include "contents/SimpleChip.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/FieldPicture.h"
#include "field/IBlock.h"
#include "field/IChip.h"
#include "field/IDestroyable.h"
#include "field/IGenerated.h"
#include "field/IGeneratedWithProbability.h"
#include "field/ILayered.h"
#include "field/Slot.h"
#include "field/SlotGenerator.h"
#include "kit/Content.h"
#include "level/LevelDesign.h"
#include "level/Project.h"
#include "session/SessionInfo.h"

namespace Kestrov::FieldTests {

// A block that is neither layered nor destroyable: it ignores hits and never lets a chip under it.
class TestBlock : public Field::IBlock {
    KESTROV_COMPONENT(TestBlock)
public:
    int hits = 0;
    int Hit(const Field::HitContextPtr& context) override {
        ++hits;
        return Field::IBlock::Hit(context);
    }
    bool CanItContainChip() const override { return false; }
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}
};

// A three-layer block: loses one layer per hit, then is destroyed; its own routine lasts `seconds`.
class LayeredBlock : public Field::IBlock, public Field::ILayered, public Field::IDestroyable {
    KESTROV_COMPONENT(LayeredBlock)
public:
    int layers = 3;
    std::vector<int> changes;  // Every OnChangeLayer argument, in order.
    float seconds = 0.5f;

    int GetLayerCount() const override { return 3; }
    int layer() const override { return layers; }
    void SetLayer(int value) override { layers = value; }
    void OnChangeLayer(int value) override { changes.push_back(value); }
    int destroyLayerReward() const override { return 5; }
    int destroyReward() const override { return 20; }
    Engine::Routine Destroying() override { co_await Engine::WaitSeconds(seconds); }
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}
};

// A special chip kind that generators make with a chance.
class TestStone : public Field::IChip,
                  public Field::IDestroyable,
                  public Field::IGenerated,
                  public Field::IGeneratedWithProbability {
    KESTROV_COMPONENT(TestStone)
public:
    int destroyReward() const override { return 1; }
    Engine::Routine Destroying() override { co_return; }
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}
};

inline std::string ReadFixture(const std::string& name) {
    std::ifstream file(std::string(KESTROV_FIXTURES_DIR) + "/field/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class FieldTestWorld {
public:
    Engine::World world;
    Kit::Content* content = nullptr;
    Level::Project* project = nullptr;
    Field::FieldAssistant* field = nullptr;
    std::shared_ptr<Session::SessionInfo> session;

    explicit FieldTestWorld(uint64_t seed = 7) : world(seed) {
        world.MakeCurrent();
        Engine::GameObject* scene = Engine::GameObject::Create("Scene");
        content = scene->AddComponent<Kit::Content>();
        project = scene->AddComponent<Level::Project>();
        field = scene->AddComponent<Field::FieldAssistant>();
        Contents::RegisterFieldContents(*content);
        content->CreatePrototype("TestBlock")->AddComponent<TestBlock>();
        content->CreatePrototype("LayeredBlock")->AddComponent<LayeredBlock>();
        Kit::Content::Initialize();
    }

    // Parses the document, makes it the current session (playing, waiting for the player) and builds
    // the field.
    void Load(const std::string& documentText) {
        auto design = Level::LevelDesign::Parse(documentText);
        ASSERT_TRUE(design.ok()) << design.error();
        session = std::make_shared<Session::SessionInfo>(design.value());
        Session::SessionInfo::SetCurrent(session);
        session->isPlaying.Set(true);
        session->SetMode(Rules::PlayingMode::Wait);
        Engine::RoutineHandle build = field->StartRoutine(field->CreateField());
        ASSERT_TRUE(world.RunUntil([&] { return !world.scheduler().IsRunning(build); }, 10));
        ASSERT_TRUE(field->buildError.empty()) << field->buildError;
    }
    void LoadFixture(const std::string& name) { Load(ReadFixture(name)); }

    Field::Slot* At(int x, int y) const { return Field::Slot::HasSlot(x, y); }
    std::string Picture() const { return Field::FieldPicture::Draw(); }

    // No chip moves and every generator cell holds a chip.
    static bool AtRest() {
        for (Field::Slot* slot : Field::Slot::all()) {
            Field::IChip* chip = slot->chip();
            if (chip && (chip->falling || !(chip->Offset() == Engine::Vector3{}))) return false;
            if (!chip && slot->GetModifier<Field::SlotGenerator>()) return false;
        }
        return true;
    }
    // Runs until the field has been at rest for 0.1 s without a break (as the rule engine waits for a
    // quiet field); the game seconds until the rest began, or -1 when `limit` passed first.
    double RunToRest(double limit = 30) {
        const double start = world.clock().time();
        double quietSince = -1;
        while (world.clock().time() - start < limit) {
            world.Frame();
            if (!AtRest() || Field::ISlotContent::IsGravityLocked()) {
                quietSince = -1;
            } else if (quietSince < 0) {
                quietSince = world.clock().time();
            } else if (world.clock().time() - quietSince >= 0.1 - 1e-9) {
                return quietSince - start;
            }
        }
        return -1;
    }
    void RunSeconds(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        world.RunFrames(frames);
    }
};

// A level document: `width` x `height`, the given physic, extra root children and slot elements.
inline std::string LevelDocument(int width, int height, const std::string& slots,
                                 const std::string& physic = "", const std::string& extensions = "",
                                 int colors = 4) {
    return "<level type=\"\" bonus=\"\" number=\"1\" deep=\"0\" deepHeight=\"12\" color=\"" +
           std::to_string(colors) + "\" size=\"(" + std::to_string(width) + ", " + std::to_string(height) +
           ")\" star1=\"100\" star2=\"200\" star3=\"300\" moves=\"20\" path=\"\"" +
           (physic.empty() ? "" : " physic=\"" + physic + "\"") + "><parameters/><goals/><extensions>" +
           extensions + "</extensions><slots>" + slots + "</slots></level>";
}

// A full field of plain chips with generators on its top row.
inline std::string FullFieldDocument(int width, int height, const std::string& physic = "") {
    std::string slots;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            slots += "<slot position=\"(" + std::to_string(x) + ", " + std::to_string(y) + ")\">";
            slots += "<c name=\"SimpleChip\" type=\"0\"><p name=\"color\" value=\"0\" color=\"" +
                     std::to_string((x * 7 + y * 3) % 4) + "\"/></c>";
            if (y == height - 1) slots += "<c name=\"Generator\" type=\"2\"/>";
            slots += "</slot>";
        }
    return LevelDocument(width, height, slots, physic);
}

}  // namespace Kestrov::FieldTests
