/*
 * Runs the rule's Bonus stage as a coroutine that answers with the next playing mode. The first
 * call emits the bonus prototype named by the design into a weak reference; while that bonus is
 * incomplete, each call runs one pass of its Logic and answers Gravity. With no session, no usable
 * bonus or a complete one, the answer is YouWin.
 */
#include "session/CompleteBonus.h"

#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "kit/Content.h"
#include "rules/ILevelRuleExclusive.h"
#include "rules/LevelRule.h"
#include "session/SessionInfo.h"

namespace Kestrov::Session {

namespace {
struct BonusSlot {
    Engine::WeakRef<CompleteBonus> bonus;
};
}  // namespace

Engine::WeakRef<CompleteBonus>& CompleteBonus::current() {
    return Engine::World::Current().State<BonusSlot>().bonus;
}

Rules::LevelRule* CompleteBonus::Rule() {
    SessionInfo* session = SessionInfo::current();
    return session ? session->rule() : nullptr;
}

// A bonus that does not implement the exclusive interface suits any rule, even a null one.
bool CompleteBonus::SuitsRule(const Rules::LevelRule* rule) const {
    const auto* exclusive = dynamic_cast<const Rules::ILevelRuleExclusive*>(this);
    return !exclusive || exclusive->IsCompatibleWith(rule);
}

Engine::Task<Rules::PlayingMode> CompleteBonus::BonusStage() { co_return co_await BonusStage(current()); }

Engine::Task<Rules::PlayingMode> CompleteBonus::BonusStage(Engine::WeakRef<CompleteBonus>& bonus) {
    SessionInfo* session = SessionInfo::current();
    if (!session) co_return Rules::PlayingMode::YouWin;
    // Only an empty reference leads to creation, so later passes reuse the same bonus and its
    // progress.
    if (!bonus.get() && session->hasDesign() && !session->design().bonus.empty()) {
        const std::string& name = session->design().bonus;
        if (Kit::Content::GetPrototype<CompleteBonus>(name)) {
            CompleteBonus* made = Kit::Content::Emit<CompleteBonus>(name);
            if (made) {
                if (auto* field = Field::FieldAssistant::main())
                    if (auto* root = field->sceneFolder.get()) made->gameObject()->SetParent(root);
                // A refused bonus is killed and the reference left empty, so the stage falls
                // through to YouWin.
                if (!made->SuitsRule(session->rule())) {
                    Engine::LogWarning("The completion bonus \"" + name + "\" does not suit this rule");
                    made->Kill();
                    made = nullptr;
                }
            }
            bonus = made;
        } else {
            Engine::LogError("The completion bonus \"" + name + "\" is not registered");
        }
    }
    CompleteBonus* live = bonus.get();
    if (live && live->exists() && !live->IsComplete()) {
        // The pass runs on the bonus object, so it stops with it (when the field is removed).
        Engine::WeakRef<CompleteBonus> keep(live);
        Engine::RoutineHandle pass = live->StartRoutine(live->Logic());
        // Until the pass ends, checked once per frame (the frames between pass without resuming this).
        if (Engine::World::Current().scheduler().IsRunning(pass))
            co_await Engine::WaitFrameUntil(
                [](const void* running) {
                    return !Engine::World::Current().scheduler().IsRunning(
                        *static_cast<const Engine::RoutineHandle*>(running));
                },
                &pass);
        // Answered even if this pass completed the bonus; the next call sees that and answers
        // YouWin.
        co_return Rules::PlayingMode::Gravity;
    }
    co_return Rules::PlayingMode::YouWin;
}

}  // namespace Kestrov::Session
