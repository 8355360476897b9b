/*
 * Posts the player's result to the social feed and remembers how it went. A click starts Share as
 * a routine; it stops early without an Online or if the player is still offline after the
 * question, and otherwise fills the localized caption, posts it and waits for the answer. The
 * outcome lives in the World's state rather than in the button, so LastResult can read it without
 * one.
 */
#include "online/ShareButton.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "kit/JSONValue.h"
#include "level/LevelDesign.h"
#include "level/Project.h"
#include "online/Online.h"
#include "profile/ProfileServices.h"
#include "session/SessionInfo.h"

namespace Kestrov::Online {

namespace {
// The search resumes behind the inserted text, so a `to` that contains `from` cannot loop; `from`
// must not be empty.
std::string ReplaceInShare(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
}  // namespace

void ShareButton::Awake() {
    click_ = Online::StartOnClick(*this, &Share);
}

namespace {
struct ShareOutcome {
    std::string last = "none";
};
}  // namespace

Engine::Routine ShareButton::Share() {
    Profile::ProfileServices::SendEvent("Share Button Press");
    Online* online = Online::main();
    if (!online) co_return;
    co_await online->OfflineQuestion();
    // The question may leave the player offline; returning here keeps the previous outcome.
    if (!online->IsOnline()) co_return;
    const auto& selected = Level::LevelDesign::selected();
    const Session::SessionInfo* session = Session::SessionInfo::current();
    const std::string caption = ReplaceInShare(
        ReplaceInShare(Profile::ProfileServices::Localize("share/link-caption"), "{level}",
                       std::to_string(selected ? selected->number : 0)),
        "{score}", std::to_string(session ? session->GetScore() : 0));
    const std::string name = Profile::ProfileServices::Localize("share/link-name");
    const std::string description = Profile::ProfileServices::Localize("share/link-description");
    Engine::LogMessage("Online: Shared: " + name + "\n" + caption + "\n" + description);
    const auto* project = Level::Project::main();
    auto result = std::make_shared<Online::Result>();
    Kit::JSONValue::Map post;
    post.Set("link", project ? project->shareAppLink : std::string());
    post.Set("name", name);
    post.Set("caption", caption);
    post.Set("description", description);
    post.Set("picture", project ? project->invitePictureURL : std::string());
    const std::string path = "/feed";
    const Kit::JSONValue body(std::move(post));
    // The routine suspends here, and the named locals keep path and body alive in its frame until
    // the post ends.
    co_await online->PostSocial(path, body, result);
    const std::string outcome = result->IsSuccess() ? "sent" : result->error;
    Engine::World::Current().State<ShareOutcome>().last = outcome;
    Profile::ProfileServices::SendEvent("Share Result", 0, {outcome});
}

std::string ShareButton::LastResult() { return Engine::World::Current().State<ShareOutcome>().last; }

}  // namespace Kestrov::Online
