/*
 * Runs a countdown that the other goals must beat. SetInfo loads the seconds and starts the
 * Countdown routine, which lowers the time, calls Control after each change and stops once the
 * goal is complete or failed. Completion is worked out from the other goals and then latched in a
 * flag that IsFailed and ShowValue read directly.
 */
#include "session/TimerGoal.h"

#include <cstdio>

#include "session/SessionInfo.h"
#include "session/TargetCounter.h"

namespace Kestrov::Session {

void TimerGoal::SetInfo(const Level::LevelGoalInfo& goalInfo, SessionInfo& session) {
    ILevelGoal::SetInfo(goalInfo, session);
    // The time must be set before the routine relies on it, as IsFailed treats anything below 1 as
    // failure.
    time = IntParameter(goalInfo, "timer");
    StartRoutine(Countdown());
}

bool TimerGoal::IsComplete() {
    // Once reached, completion holds even if another goal later reports itself unfinished, and
    // IsFailed stays false from then on.
    if (complete) return true;
    SessionInfo* session = SessionInfo::current();
    if (!session) return false;
    // Other timer goals are left out: each would otherwise ask the other back without end.
    bool others = true;
    for (const auto& ref : session->GetGoals()) {
        ILevelGoal* goal = ref.get();
        if (goal && goal != this && !dynamic_cast<TimerGoal*>(goal) && !goal->IsComplete()) others = false;
    }
    complete = others;
    return complete;
}

Engine::Routine TimerGoal::Countdown() {
    co_await Engine::WaitSeconds(1);
    // IsFailed goes first, so when the time is at 0 the loop ends without asking IsComplete.
    while (!IsFailed() && !IsComplete()) {
        SessionInfo* session = SessionInfo::current();
        if (session && session->isPlaying) {
            --time;
            // Tested after the decrement: the first tick sounds as the time drops from 11 to 10,
            // and the drop to 0 ticks too.
            if (time < kTickTockFrom) {
                ++ticks;
                PlayGoalSound(kTickTockSound);
            }
            Control();
        }
        co_await Engine::WaitSeconds(1);
    }
    // Asked again because the loop may have ended on the time alone. Goals finished before this
    // point still win, even with the time at 0.
    if (IsComplete()) {
        Control();
        co_return;
    }
    time = 0;
    Control();
    // Make the rule notice the failure at once instead of after the player's next move.
    co_await Engine::WaitUntil([] {
        SessionInfo* session = SessionInfo::current();
        return !session || session->GetMode() == Rules::PlayingMode::Wait;
    });
    // The session is fetched anew, since the wait also ends when there is no session left.
    if (SessionInfo* session = SessionInfo::current()) session->SetMode(Rules::PlayingMode::TargetChecking);
}

std::vector<TargetCounter*> TimerGoal::GetCurrentCounters(SessionInfo&) {
    TargetCounter* made = TargetCounter::Make(counter);
    made->SetGoal(this);
    return {made};
}

std::vector<TargetCounter*> TimerGoal::GetPreviewCounters(ILevelGoal* goal, const Level::LevelDesign&,
                                                          const Level::LevelGoalInfo& goalInfo,
                                                          PreviewType type) {
    TargetCounter* made = TargetCounter::Make(counter);
    switch (type) {
        case PreviewType::Target:
            made->ShowValue(TimerFormat(IntParameter(goalInfo, "timer")));
            break;
        case PreviewType::Complete:
            made->Complete();
            break;
        case PreviewType::Current:
            if (goal) goal->ShowValue(made);
            break;
    }
    return {made};
}

void TimerGoal::ShowValue(TargetCounter* target) {
    // Reads the latched flag, not IsComplete(), so the counter turns to done only after some call
    // to IsComplete has set it.
    if (complete) {
        target->Complete();
    } else {
        target->ShowValue(TimerFormat(time));
    }
}

std::string TimerGoal::TimerFormat(int seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

void TimerGoal::Serialize(pugi::xml_node element) const { element.append_attribute("timer") = time; }

void TimerGoal::Deserialize(pugi::xml_node element, Level::LevelGoalInfo& goalInfo) const {
    // Without the attribute, the goal's existing "timer" parameter is left untouched.
    if (pugi::xml_attribute a = element.attribute("timer")) goalInfo["timer"].SetInt(a.as_int());
}

}  // namespace Kestrov::Session
