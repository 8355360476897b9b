/*
 * These tests drive a chip through a small field world: they load a level, put chips into slots
 * with Add, hit or press them, step frames, and then read back colour, score, clips and saved XML.
 * Colour is covered from every side: given, inherited from a replaced chip, drawn from the
 * session's mask, and saved and read again. Destruction is run both with and without an animation
 * player, because the player's clip decides how long the chip outlives the hit. Timing is counted
 * in frames from the hit, so the frame numbers passed to RunFrames matter.
 */
#include <gtest/gtest.h>

#include <set>

#include "contents/SimpleChip.h"
#include "field/FieldTestWorld.h"
#include "field/IContentAnimator.h"

using namespace Kestrov;
using Contents::SimpleChip;
using FieldTests::FieldTestWorld;

namespace {

// An animation player whose "Destroying" clip plays for a given number of frames.
class CountingAnimator : public Field::IContentAnimator {
    KESTROV_COMPONENT(CountingAnimator)
public:
    // Counts down to 0, which means no clip is running; only "Destroying" ever sets it.
    int framesLeft = 0;
    int clipFrames = 10;
    // Records every clip asked for, including those HasClip denies, so tests can check clips that
    // take no time here.
    std::vector<std::string> played;
    bool HasClip(std::string_view clip) const override { return clip == "Destroying"; }
    void Play(std::string_view clip) override {
        played.emplace_back(clip);
        if (clip == "Destroying") framesLeft = clipFrames;
    }
    bool IsPlaying(std::string_view clip) const override { return clip == "Destroying" && framesLeft > 0; }
    // Stops the countdown whatever clip is named, so completing "Flashing" would also cut short a
    // running "Destroying".
    void Complete(std::string_view clip) override {
        framesLeft = 0;
        completed.emplace_back(clip);
    }
    std::vector<std::string> completed;

protected:
    // One step per frame: with clipFrames at 10, IsPlaying turns false after the tenth update that
    // follows Play.
    void Update() override {
        if (framesLeft > 0) --framesLeft;
    }
};

std::string OneCell() {
    return FieldTests::LevelDocument(1, 1, "<slot position=\"(0, 0)\"/>", "Straight", "", 3);
}

TEST(SimpleChipTest, AChipAddedWithAColourKeepsItAndOneWithoutTakesASessionColour) {
    FieldTestWorld t;
    t.Load(OneCell());
    auto* blue = dynamic_cast<SimpleChip*>(t.field->Add("SimpleChip", t.At(0, 0), Level::ItemColor::Blue));
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->color(), Level::ItemColor::Blue);

    std::set<Level::ItemColor> inPlay, seen;
    // Only the mask's values matter here; a colour listed under several keys counts once in the
    // set.
    for (auto& [key, value] : t.session->colorMask) inPlay.insert(value);
    // The draw is random, so it is repeated until missing a colour by chance is negligible: with
    // three equally likely colours the risk would be about 3 * (2/3)^60, far below one in a
    // billion.
    for (int i = 0; i < 60; ++i) {
        // On an empty cell, so there is no old chip whose colour the new one would take.
        t.At(0, 0)->chip()->Hide();
        auto* chip =
            dynamic_cast<SimpleChip*>(t.field->Add("SimpleChip", t.At(0, 0), Level::ItemColor::Unknown));
        ASSERT_NE(chip, nullptr);
        seen.insert(chip->color());
    }
    EXPECT_EQ(seen, inPlay) << "every session colour comes up, and nothing else";

    // A wildcard or a colourless chip asked for is one.
    for (Level::ItemColor kept : {Level::ItemColor::Universal, Level::ItemColor::Uncolored}) {
        // The cell still holds the chip from the step before, so this also shows that a colour
        // asked for wins over the old chip's.
        auto* chip = dynamic_cast<SimpleChip*>(t.field->Add("SimpleChip", t.At(0, 0), kept));
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->color(), kept);
    }
}

TEST(SimpleChipTest, ReplacingAChipWithAnUnknownColourKeepsTheOldColour) {
    FieldTestWorld t;
    t.Load(OneCell());
    t.field->Add("SimpleChip", t.At(0, 0), Level::ItemColor::Yellow);
    auto* replacement =
        dynamic_cast<SimpleChip*>(t.field->Add("SimpleChip", t.At(0, 0), Level::ItemColor::Unknown));
    EXPECT_EQ(replacement->color(), Level::ItemColor::Yellow);
    EXPECT_EQ(t.At(0, 0)->chip(), replacement);
}

TEST(SimpleChipTest, DestructionAddsAPointAndWaitsForItsClip) {
    FieldTestWorld t;
    // Chip and player are two components of one prototype, which lets the chip find its player
    // through animator().
    t.content->CreatePrototype("AnimatedChip")->AddComponent<SimpleChip>();
    t.content->GetPrototype("AnimatedChip")->AddComponent<CountingAnimator>();
    Kit::Content::Initialize();
    t.Load(OneCell());
    auto* chip = dynamic_cast<SimpleChip*>(t.field->Add("AnimatedChip", t.At(0, 0), Level::ItemColor::Red));
    ASSERT_NE(chip->animator(), nullptr) << "the player attached itself to the chip";
    t.session->matchDate = 1;
    // The chip is destroyed while frames run, so its raw pointer must not be used afterwards; the
    // weak reference reads null instead.
    Engine::WeakRef<SimpleChip> ref(chip);
    EXPECT_EQ(t.At(0, 0)->Hit(Field::HitContext::Make(t.At(0, 0), Field::HitReason::Matching)), 1);
    // One frame, 0.05 s, then ten frames of clip.
    t.world.RunFrames(8);
    EXPECT_EQ(t.session->GetScore(), 1);
    EXPECT_NE(ref.get(), nullptr) << "still playing its clip";
    t.world.RunFrames(10);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(t.At(0, 0)->chip(), nullptr);
}

TEST(SimpleChipTest, PressingAndFlashingPlayTheirClipsAndASwapEndsTheFlashing) {
    FieldTestWorld t;
    t.content->CreatePrototype("AnimatedChip")->AddComponent<SimpleChip>();
    t.content->GetPrototype("AnimatedChip")->AddComponent<CountingAnimator>();
    Kit::Content::Initialize();
    t.Load(OneCell());
    auto* chip = t.field->Add("AnimatedChip", t.At(0, 0), Level::ItemColor::Red);
    auto* clips = dynamic_cast<CountingAnimator*>(chip->animator());
    ASSERT_NE(clips, nullptr);
    t.At(0, 0)->OnPress();
    t.At(0, 0)->OnPress();  // Already pressed: no second clip.
    t.At(0, 0)->OnUnpress();
    chip->Flashing();
    // "Awake" comes first although the test never asks for it: the chip plays it by itself when it
    // is added.
    EXPECT_EQ(clips->played, (std::vector<std::string>{"Awake", "Press", "Unpress", "Flashing"}));
    Level::Project::onSwapSuccess().Invoke();
    // The second signal would add another "Flashing" to the completed list if the chip were still
    // listening.
    Level::Project::onSwapSuccess().Invoke();
    EXPECT_EQ(clips->completed, (std::vector<std::string>{"Flashing"}))
        << "completed once, then unsubscribed";
}

TEST(SimpleChipTest, WithoutAClipTheDestructionEndsAtOnce) {
    FieldTestWorld t;
    t.Load(OneCell());
    // This prototype is used without a CountingAnimator, so nothing holds the chip after the 0.05
    // s wait.
    auto* chip = t.field->Add("SimpleChip", t.At(0, 0), Level::ItemColor::Red);
    t.session->matchDate = 1;
    Engine::WeakRef<Field::ISlotContent> ref(chip);
    t.At(0, 0)->Hit(Field::HitContext::Make(t.At(0, 0), Field::HitReason::Matching));
    // A frame, then 0.05 s (three frames at 1/60 s), then the routine ends and the chip is killed.
    t.world.RunFrames(5);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(t.session->GetScore(), 1);
}

TEST(SimpleChipTest, TheSavedColourIsItsNumberAndReadsBackAsTheColourParameter) {
    FieldTestWorld t;
    t.Load(OneCell());
    auto* chip = t.field->Add("SimpleChip", t.At(0, 0), Level::ItemColor::Purple);
    pugi::xml_document document;
    pugi::xml_node slotElement = document.append_child("slot");
    t.At(0, 0)->Serialize(slotElement);
    EXPECT_STREQ(slotElement.attribute("position").as_string(), "(0, 0)");
    pugi::xml_node element = slotElement.child("SimpleChip");
    ASSERT_TRUE(element) << "a child named after the prototype";
    EXPECT_EQ(element.attribute("color").as_int(), 4);
    // Deserialize writes what it reads into this entry, and the entry is used for both reads: the
    // second must replace Purple, not leave it standing.
    Level::SlotContent entry("SimpleChip", Level::SlotContent::Type::Chip);
    chip->Deserialize(element, entry);
    EXPECT_EQ(entry.FindParameter("color")->ItemColor, Level::ItemColor::Purple);
    element.attribute("color") = 77;  // Not a colour: read as unknown, to be drawn again.
    chip->Deserialize(element, entry);
    EXPECT_EQ(entry.FindParameter("color")->ItemColor, Level::ItemColor::Unknown);
}

}  // namespace

namespace {

// The four cells cover no colour parameter at all and the codes 100, 101 and 102, which come out
// as a session colour, Uncolored and Universal.
TEST(SimpleChipTest, ALevelChipWithoutAColourTakesASessionColourAndAPlacedWildcardStays) {
    FieldTestWorld t;
    t.Load(FieldTests::LevelDocument(4, 1,
                                     "<slot position=\"(0, 0)\"><c name=\"SimpleChip\" type=\"0\"/></slot>"
                                     "<slot position=\"(1, 0)\"><c name=\"SimpleChip\" type=\"0\">"
                                     "<p name=\"color\" color=\"100\"/></c></slot>"
                                     "<slot position=\"(2, 0)\"><c name=\"SimpleChip\" type=\"0\">"
                                     "<p name=\"color\" color=\"101\"/></c></slot>"
                                     "<slot position=\"(3, 0)\"><c name=\"SimpleChip\" type=\"0\">"
                                     "<p name=\"color\" color=\"102\"/></c></slot>",
                                     "Straight", "", 3));
    std::set<Level::ItemColor> inPlay;
    for (auto& [key, value] : t.session->colorMask) inPlay.insert(value);
    // Which session colour comes up is left to the draw, so only membership in the set can be
    // checked.
    EXPECT_TRUE(inPlay.count(t.At(0, 0)->color())) << "no colour given\n" << t.Picture();
    EXPECT_TRUE(inPlay.count(t.At(1, 0)->color())) << "decided at play\n" << t.Picture();
    EXPECT_EQ(t.At(2, 0)->color(), Level::ItemColor::Uncolored) << t.Picture();
    EXPECT_EQ(t.At(3, 0)->color(), Level::ItemColor::Universal) << t.Picture();
}

}  // namespace
