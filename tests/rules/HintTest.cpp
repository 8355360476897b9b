/*
 * Runs one board twice, with hints on and with hints off, and counts the chips that start flashing
 * before and after the hint delay. The recorder goes onto the chip prototype before the level
 * starts, so the chips on the board report their clips to a log kept in the current world. RunHint
 * clears that log once the level is up, reads it at two moments and compares its chips with the
 * moves found beforehand.
 */
#include <gtest/gtest.h>

#include "field/IContentAnimator.h"
#include "rules/RuleTestWorld.h"

using namespace Kestrov;
using namespace Kestrov::RuleTests;

namespace {

// An animation player that records the clips its content plays.
class RecordingAnimator : public Field::IContentAnimator {
    KESTROV_COMPONENT(RecordingAnimator)
public:
    bool HasClip(std::string_view) const override { return true; }
    void Play(std::string_view clip) override {
        if (clip == "Flashing")
            flashing().push_back(gameObject()->GetComponentInParent<Field::ISlotContent>());
    }
    bool IsPlaying(std::string_view) const override { return false; }
    void Complete(std::string_view) override {}
    static std::vector<Field::ISlotContent*>& flashing() {
        struct Log {
            std::vector<Field::ISlotContent*> contents;
        };
        return Engine::World::Current().State<Log>().contents;
    }
};

struct HintRun {
    size_t flashingBeforeDelay = 0;
    size_t flashingAfterDelay = 0;
    bool ofOneMove = false;
};

HintRun RunHint(bool showHints) {
    HintRun run;
    RuleTestWorld t;
    // Has to come before Start, since chips copied from the prototype earlier would carry no
    // recorder.
    Kit::Content::GetPrototype("SimpleChip")->AddComponent<RecordingAnimator>();
    t.Start(PictureLevel({"GBGYB", "RRGRB", "BGYBG", "YBGGY"}, 20),
            [showHints](Session::SessionInfo& session, Rules::MatchThreeSwapRule& rule) {
                rule.hint_delay = 1;
                session.settings.showHints = showHints;
            });
    RecordingAnimator::flashing().clear();
    // The moves are taken before any waiting, from the same settled field the hint will choose
    // from.
    const auto moves = t.rule->FindMoves();
    t.world.RunFrames(30);  // Waiting for the player already idled a quarter of a second.
    run.flashingBeforeDelay = RecordingAnimator::flashing().size();
    t.world.RunFrames(60);
    const auto& after = RecordingAnimator::flashing();
    run.flashingAfterDelay = after.size();
    // With nothing flashing, all_of over the empty list is true for the first move, so this flag
    // means something only together with the count of flashing chips.
    run.ofOneMove = std::any_of(moves.begin(), moves.end(), [&](const Rules::Move& move) {
        return std::all_of(after.begin(), after.end(), [&](Field::ISlotContent* content) {
            return std::any_of(move.solution.contents.begin(), move.solution.contents.end(),
                               [&](const auto& ref) { return ref.get() == content; });
        });
    });
    return run;
}

}  // namespace

TEST(MatchThreeSwapRule, AnIdlePlayerIsShownTheChipsOfAPossibleMove) {
    const HintRun shown = RunHint(true);
    EXPECT_EQ(shown.flashingBeforeDelay, 0u) << "nothing flashes before the hint delay";
    EXPECT_GE(shown.flashingAfterDelay, 3u);
    EXPECT_TRUE(shown.ofOneMove) << "the flashing chips are one move's match";
    EXPECT_EQ(RunHint(false).flashingAfterDelay, 0u) << "hints switched off by the session settings";
}
