// A tutorial's action script: any text reads without a crash, every action read writes back to a
// script that reads again to the same actions (the writer's round trip), and every problem points
// into the text.
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "dialogue/ActionInfo.h"

using namespace Kestrov;

KESTROV_FUZZ_TARGET(DialogueScript) {
    Fuzz::FuzzWorld world;
    const std::string_view text = Fuzz::AsText(data, size);
    Dialogues::ActionInfo::Script read = Dialogues::ActionInfo::ParseScript(text);
    for (const auto& problem : read.problems)
        KESTROV_FUZZ_CHECK(problem.offset >= 0 && static_cast<size_t>(problem.offset) <= text.size(),
                           "a problem's offset lies outside the script: " + problem.message);
    for (const auto& action : read.actions) {
        KESTROV_FUZZ_CHECK(action != nullptr, "a null action");
        (void)action->GetDetails();
        (void)action->GetState();
    }
    const std::string written = Dialogues::ActionInfo::WriteScript(read.actions);
    Dialogues::ActionInfo::Script again = Dialogues::ActionInfo::ParseScript(written);
    KESTROV_FUZZ_CHECK(again.problems.empty(), "the written script does not read: " + written.substr(0, 200));
    KESTROV_FUZZ_CHECK(again.actions.size() == read.actions.size(), "actions lost in the round trip: " + written.substr(0, 200));
    KESTROV_FUZZ_CHECK(Dialogues::ActionInfo::WriteScript(again.actions) == written,
                       "the round trip changed the script: " + written.substr(0, 200));
}
