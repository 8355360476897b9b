/*
 * Sends an invitation request through the social network when clicked. Invite first runs the
 * offline question and stops if the game is still not online, then posts the shortened texts and
 * reports the outcome as an event.
 */
#include "online/LeaderboardInvite.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "kit/JSONValue.h"
#include "online/Online.h"
#include "profile/ProfileServices.h"

namespace Kestrov::Online {

std::string LeaderboardInvite::Shorten(const std::string& text, size_t limit) {
    // Characters, not bytes: a UTF-8 sequence is never cut.
    std::vector<size_t> starts;
    // A UTF-8 continuation byte has the top bits 10, so every other byte starts a character.
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    if (starts.size() <= limit) return text;
    // At limit 60 a longer text keeps 57 characters and the dots fill the rest. The limit must be
    // at least 3, or the index wraps around.
    return text.substr(0, starts[limit - 3]) + "...";
}

void LeaderboardInvite::Awake() {
    click_ = Online::StartOnClick(*this, &Invite);
}

Engine::Routine LeaderboardInvite::Invite() {
    Profile::ProfileServices::SendEvent("Invite Button Press");
    Online* online = Online::main();
    if (!online) co_return;
    co_await online->OfflineQuestion();
    if (!online->IsOnline()) co_return;
    auto result = std::make_shared<Online::Result>();
    Kit::JSONValue::Map request;
    request.Set("message", Shorten(Profile::ProfileServices::Localize("invite/message"), 60));
    request.Set("title", Shorten(Profile::ProfileServices::Localize("invite/title"), 50));
    request.Set("data", std::string());
    const std::string path = "/apprequests";
    const Kit::JSONValue body(std::move(request));
    co_await online->PostSocial(path, body, result);
    Profile::ProfileServices::SendEvent("Share Result", 0, {result->IsSuccess() ? "sent" : result->error});
}

}  // namespace Kestrov::Online
