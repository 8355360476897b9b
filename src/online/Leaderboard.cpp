/*
 * Lays out a centred line of cells under this object, one per scoring player up to the maximum,
 * with an optional invite cell first. Rebuild stops the running build and starts Build as a
 * routine, which clears the old rows and adds new ones with a pause after each player. A change of
 * the players leads back to Rebuild, so a half-built set of rows is replaced, not extended.
 * Describe reads the result back from the children.
 */
#include "online/Leaderboard.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/TextLabel.h"
#include "level/LevelDesign.h"
#include "online/LeaderboardItem.h"
#include "online/Online.h"
#include "profile/User.h"

namespace Kestrov::Online {

namespace {
Engine::GameObject* CopyUnder(Engine::GameObject* prototype, Engine::GameObject* parent) {
    Engine::GameObject* copy = prototype->Clone(parent);
    copy->localPosition = {0, 0, 0};
    copy->localScale = Engine::Vector3::One();
    copy->SetActive(true);
    return copy;
}
}  // namespace

void Leaderboard::Rebuild() {
    // Online may not exist at the first enable, so the connection is tried at every Rebuild until
    // it holds.
    if (!listener_.connected())
        if (Online* online = Online::main()) {
            Engine::WeakRef<Leaderboard> self(this);
            listener_ = online->onPlayersChanged.Connect([self] {
                if (self && self->isActiveAndEnabled()) self->Rebuild();
            });
        }
    // Two builds at once would each add rows, so the old one is stopped first, even when this
    // object is inactive and no new one starts.
    if (building_) StopRoutine(building_);
    if (!isActiveAndEnabled()) return;
    building_ = StartRoutine(Build());
}

Engine::Routine Leaderboard::Build() {
    const auto& selected = Level::LevelDesign::selected();
    const int level = selected ? selected->number : 0;
    for (Engine::GameObject* child : gameObject()->children())
        if (child != itemPrototype.get() && child != invitePrototype.get()) Engine::GameObject::Destroy(child);
    Online* online = Online::main();
    if (!online || level <= 0 || !itemPrototype) co_return;
    std::vector<std::shared_ptr<Profile::User>> players;
    for (const auto& player : online->players)
        if (player && player->GetScore(level) > 0) players.push_back(player);
    if (players.empty()) co_return;
    // Stable, so players with equal scores keep their order from the online list.
    std::stable_sort(players.begin(), players.end(),
                     [level](const auto& a, const auto& b) { return a->GetScore(level) > b->GetScore(level); });
    const int shown = std::min(static_cast<int>(players.size()), maximumRows);
    const bool invite = invitePrototype && online->mode != FacebookMode::Disabled;
    const int cells = shown + (invite ? 1 : 0);
    // Centres the cells around zero: an invite and 4 players at spacing 1.5 make 5 cells, from x =
    // -3 to x = 3.
    float x = -rowSpacing * static_cast<float>(cells - 1) / 2;
    if (invite) {
        CopyUnder(invitePrototype.get(), gameObject())->localPosition = {x, 0, 0};
        x += rowSpacing;
    }
    for (int place = 0; place < shown; ++place) {
        Engine::GameObject* row = CopyUnder(itemPrototype.get(), gameObject());
        row->localPosition = {x, 0, 0};
        x += rowSpacing;
        if (auto* item = row->GetComponent<LeaderboardItem>()) item->Set(*players[place], place, level);
        co_await Engine::WaitSeconds(rowDelay);
    }
}

std::string Leaderboard::Describe() const {
    std::string text;
    for (Engine::GameObject* child : gameObject()->children()) {
        if (!child->activeSelf() || child == itemPrototype.get()) continue;
        auto* item = child->GetComponent<LeaderboardItem>();
        if (!item) {
            // A row with no LeaderboardItem is taken for the invite copy.
            if (child != invitePrototype.get()) text += std::string(text.empty() ? "" : " ") + "invite";
            continue;
        }
        std::string place;
        if (item->placeLabel) {
            place = item->placeLabel->text;
        } else {
            // Without a place label, a live crown gives the place: crowns[1] reads as "crown2".
            for (size_t i = 0; i < item->crowns.size(); ++i)
                if (item->crowns[i]) place = "crown" + std::to_string(i + 1);
        }
        text += (text.empty() ? "" : " ") + place + ":" + (item->nameLabel ? item->nameLabel->text : "") + ":" +
                (item->scoreLabel ? item->scoreLabel->text : "");
    }
    return text.empty() ? "none" : text;
}

}  // namespace Kestrov::Online
