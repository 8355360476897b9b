/*
 * Credits a named score bonus from the current rule and shows its caption for a fixed game time.
 * Play does the lookup and scoring, then starts Show only if the component exists and is idle.
 */
#include "session/Feedback.h"

#include "engine/World.h"
#include "rules/LevelRule.h"
#include "rules/RulePresentation.h"
#include "session/SessionInfo.h"

namespace Kestrov::Session {

void Feedback::Play(const std::string& name) {
    SessionInfo* session = SessionInfo::current();
    Rules::LevelRule* rule = session ? session->rule() : nullptr;
    if (!rule) return;
    const Rules::ScoreBonus* bonus = nullptr;
    for (const auto& entry : rule->scoreBonus)
        if (entry.name == name) {
            bonus = &entry;
            break;
        }
    if (!bonus) return;
    session->AddScorePoint(bonus->score);
    Feedback* feedback = main();
    // The points are already added here, so a bonus arriving during another caption loses only its
    // display.
    if (!feedback || feedback->IsAnimating()) return;
    feedback->StartRoutine(feedback->Show(
        bonus->text + "\n<size=60%>+" + std::to_string(bonus->score) + "</size>", bonus->clip));
}

bool Feedback::IsAnimating() const { return Engine::World::Current().clock().time() < animationEnd_; }

Engine::Routine Feedback::Show(std::string caption, std::string clip) {
    label = std::move(caption);
    if (!clip.empty()) Rules::RulePresentation::main().PlaySound(clip);
    ++shown;
    // With a start at 10 and a length of 1, IsAnimating turns false at exactly 11.
    animationEnd_ = Engine::World::Current().clock().time() + animationLength;
    while (IsAnimating()) co_await Engine::WaitGameTime(animationEnd_);
}

}  // namespace Kestrov::Session
