#pragma once
// A headless world for the bombs and mixes: the field's and the bombs' prototypes, a field drawn as
// text, a probe in every cell that records each hit (when, where, which wave, which reason), the
// score popups shown, and a driver that mixes two chips the way the swap rule does.
//
// Field pictures, top row first, one character per cell:
//   R G B Y P O   a plain chip of that colour        .  an empty cell;  (blank) a hole
//   S             an area bomb (SimpleBomb)          H V X  horizontal, vertical, cross line bomb
//   g             a gray area bomb                   x  a gray line bomb
//   N             a colour bomb (NodeBomb)           C  a red ColoredNodeBomb;  n  a NodeGrayBomb
//   K             a rocket                           #  a test block over a red chip
// Bombs are red unless the legend says otherwise; the colours are kept exactly (identity mask).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../field/FieldTestWorld.h"
#include "contents/IBomb.h"
#include "contents/IChipMix.h"
#include "contents/RegisterBombContents.h"
#include "contents/ScorePopup.h"
#include "field/ISlotModifier.h"
#include "kit/ILiveContent.h"
#include "rules/BombMix.h"

namespace Kestrov::ContentsTests {

struct HitRecord {
    double time = 0;  // Game seconds since the probe log started.
    Kit::int2 cell;
    Field::HitReason reason = Field::HitReason::Unknown;
    const Field::HitContext* wave = nullptr;  // Null for a hit without a context.
};

// A modifier that only listens: every hit of its cell is logged; it gives no points.
class HitProbe : public Field::ISlotModifier {
    KESTROV_COMPONENT(HitProbe)
public:
    std::shared_ptr<std::vector<HitRecord>> log;
    std::shared_ptr<double> startTime;
    int Hit(const Field::HitContextPtr& context) override {
        Field::Slot* s = slot.get();
        if (log && s)
            log->push_back({Engine::World::Current().clock().time() - *startTime, s->position,
                            context ? context->reason : Field::HitReason::Unknown, context.get()});
        return 0;
    }
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}
};

struct Popup {
    Kit::int2 cell;
    int score;
    Level::ItemColor color;
    float scale;
};

inline std::string ColorParam(Level::ItemColor color) {
    return "<p name=\"color\" value=\"0\" color=\"" + std::to_string(static_cast<int>(color)) + "\"/>";
}

inline std::string ContentFor(char code, Level::ItemColor bombColor) {
    using Level::ItemColor;
    static const std::map<char, ItemColor> chips{{'R', ItemColor::Red},    {'G', ItemColor::Green},
                                                 {'B', ItemColor::Blue},   {'Y', ItemColor::Yellow},
                                                 {'P', ItemColor::Purple}, {'O', ItemColor::Orange}};
    static const std::map<char, std::string> bombs{
        {'S', "SimpleBomb"},   {'H', "HorizontalBomb"}, {'V', "VerticalBomb"}, {'X', "CrossBomb"},
        {'g', "GrayBomb"},     {'x', "CrossGrayBomb"},  {'N', "NodeBomb"},     {'C', "ColoredNodeBomb"},
        {'n', "NodeGrayBomb"}, {'K', "RocketChip"}};
    if (auto it = chips.find(code); it != chips.end())
        return "<c name=\"SimpleChip\" type=\"0\">" + ColorParam(it->second) + "</c>";
    if (auto it = bombs.find(code); it != bombs.end())
        return "<c name=\"" + it->second + "\" type=\"0\">" + ColorParam(bombColor) + "</c>";
    if (code == '#')
        return "<c name=\"SimpleChip\" type=\"0\">" + ColorParam(ItemColor::Red) +
               "</c><c name=\"TestBlock\" type=\"1\"/>";
    return "";
}

class BombTestWorld : public FieldTests::FieldTestWorld {
public:
    std::shared_ptr<std::vector<HitRecord>> hits = std::make_shared<std::vector<HitRecord>>();
    std::shared_ptr<double> probeStart = std::make_shared<double>(0);
    std::vector<Popup> popups;
    Engine::ScopedConnection popupListener;

    explicit BombTestWorld(uint64_t seed = 7) : FieldTestWorld(seed) {
        auto* probe = content->CreatePrototype("HitProbe")->AddComponent<HitProbe>();
        probe->log = hits;
        probe->startTime = probeStart;
        Contents::RegisterBombContents(*content);
        popupListener = Contents::ScorePopup::onShow().Connect(
            [this](Engine::Vector3 position, int score, Level::ItemColor color, float scale) {
                const float size = project->slot_offset;
                popups.push_back({{static_cast<int>(position.x / size), static_cast<int>(position.y / size)},
                                  score,
                                  color,
                                  scale});
            });
    }

    // Builds the field from a picture (top row first) with the colours exactly as drawn, a generator
    // on every top cell when `generators` is set, and a probe in every cell; the session waits in
    // `Wait` at match wave 0.
    void Draw(const std::vector<std::string>& rows, bool generators = false,
              Level::ItemColor bombColor = Level::ItemColor::Red, int colors = 4) {
        const int height = static_cast<int>(rows.size());
        int width = 0;
        for (const auto& row : rows) width = std::max(width, static_cast<int>(row.size()));
        std::string slots;
        for (int y = 0; y < height; ++y) {
            const std::string& row = rows[static_cast<size_t>(height - 1 - y)];
            for (int x = 0; x < static_cast<int>(row.size()); ++x) {
                const char code = row[static_cast<size_t>(x)];
                if (code == ' ') continue;
                slots += "<slot position=\"(" + std::to_string(x) + ", " + std::to_string(y) + ")\">";
                slots += ContentFor(code, bombColor);
                if (generators && y == height - 1) slots += "<c name=\"Generator\" type=\"2\"/>";
                slots += "</slot>";
            }
        }
        auto design =
            Level::LevelDesign::Parse(FieldTests::LevelDocument(width, height, slots, "", "", colors));
        ASSERT_TRUE(design.ok()) << design.error();
        session = std::make_shared<Session::SessionInfo>();
        session->SetDesign(design.value());
        Session::SessionInfo::ColorMask mask;
        for (int c = 0; c < colors; ++c)
            mask[static_cast<Level::ItemColor>(c)] = static_cast<Level::ItemColor>(c);
        session->SetMask(mask);
        session->Bake(Session::SessionInfo::ColorGeneration::Off);
        Session::SessionInfo::SetCurrent(session);
        session->isPlaying.Set(true);
        session->SetMode(Rules::PlayingMode::Wait);
        Engine::RoutineHandle build = field->StartRoutine(field->CreateField());
        ASSERT_TRUE(world.RunUntil([&] { return !world.scheduler().IsRunning(build); }, 10));
        ASSERT_TRUE(field->buildError.empty()) << field->buildError;
        for (Field::Slot* s : Field::Slot::all()) Kit::Content::Emit<HitProbe>("HitProbe")->Setup(s);
    }

    // A player action: a new match wave, the probe clock restarts, then the content at the cell is
    // set off from outside.
    void SetOff(int x, int y) {
        StartWave();
        auto* bomb = dynamic_cast<Contents::IBomb*>(At(x, y)->chip());
        ASSERT_NE(bomb, nullptr) << "no bomb at (" << x << ", " << y << ")\n" << Picture();
        bomb->Explode();
    }
    void StartWave() {
        session->matchDate += 1;
        *probeStart = world.clock().time();
        hits->clear();
        popups.clear();
    }

    // Mixes the chips of two cells as the swap rule does once it found their pair in the table:
    // the mix at the second chip, Prepare, a Matching hit context for the two cells, a new wave,
    // Activate, then the two chips leave their cells (what lies under them takes the hit) and are
    // hidden. Returns the mix while it lives.
    Engine::WeakRef<Contents::IChipMix> Mix(const std::string& mixName, Kit::int2 a, Kit::int2 b) {
        Field::Slot* slotA = At(a.x, a.y);
        Field::Slot* slotB = At(b.x, b.y);
        Field::IChip* chipA = slotA->chip();
        Field::IChip* chipB = slotB->chip();
        auto* mix = Kit::Content::Emit<Contents::IChipMix>(mixName);
        EXPECT_NE(mix, nullptr) << mixName;
        if (!mix) return {};
        mix->gameObject()->SetPosition(chipB->gameObject()->position());
        StartWave();
        mix->Prepare(chipA, chipB);
        auto context =
            Field::HitContext::Make(std::vector<Field::Slot*>{slotA, slotB}, Field::HitReason::Matching);
        Engine::WeakRef<Contents::IChipMix> live(mix);
        mix->Activate();
        slotA->DetachContent(chipA);
        slotB->DetachContent(chipB);
        slotA->Hit(context);
        slotB->Hit(context);
        chipA->Hide();
        chipB->Hide();
        return live;
    }

    // The cells hit (in hit order) and the distinct waves.
    std::vector<Kit::int2> HitCells(bool withoutUnknown = true) const {
        std::vector<Kit::int2> cells;
        for (const HitRecord& h : *hits)
            if (!withoutUnknown || h.reason != Field::HitReason::Unknown) cells.push_back(h.cell);
        return cells;
    }
    int HitsAt(Kit::int2 cell) const {
        int n = 0;
        for (const HitRecord& h : *hits) n += h.cell == cell;
        return n;
    }
    const HitRecord* FirstHitAt(Kit::int2 cell) const {
        for (const HitRecord& h : *hits)
            if (h.cell == cell) return &h;
        return nullptr;
    }
    int PopupPoints() const {
        int sum = 0;
        for (const Popup& p : popups) sum += p.score;
        return sum;
    }
    // Runs until no content is being destroyed and no strike or mix holds the gravity lock.
    bool RunUntilCalm(double limit = 10) {
        return world.RunUntil([] { return !Field::ISlotContent::IsGravityLocked() && !AnyDestroying(); },
                              limit);
    }
    static bool AnyDestroying() {
        for (Field::Slot* s : Field::Slot::all())
            for (Field::ISlotContent* c : s->Content())
                if (c->destroying()) return true;
        return false;
    }
    int CountChips() const {
        int n = 0;
        for (Field::Slot* s : Field::Slot::all()) n += s->chip() != nullptr;
        return n;
    }
};

}  // namespace Kestrov::ContentsTests
