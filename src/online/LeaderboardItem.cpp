/*
 * Fills one leaderboard row for a user: a place that has a crown keeps that crown and loses the
 * number label, while a later place shows its number and loses the crowns. What the row does not
 * need is destroyed, so it cannot be given a place of the other kind afterwards.
 */
#include "online/LeaderboardItem.h"

#include "engine/GameObject.h"
#include "engine/TextLabel.h"
#include "online/UserAvatar.h"
#include "profile/User.h"

namespace Kestrov::Online {

void LeaderboardItem::Set(const Profile::User& user, int place, int level) {
    // With three crowns, places 0 to 2 are crowned and place 3 shows "4".
    const bool crowned = place >= 0 && place < static_cast<int>(crowns.size());
    for (int i = 0; i < static_cast<int>(crowns.size()); ++i) {
        if (!crowns[i]) continue;
        if (crowned && i == place) {
            crowns[i]->SetActive(true);
        } else {
            Engine::GameObject::Destroy(crowns[i].get());
        }
    }
    if (crowned) {
        if (placeLabel) Engine::GameObject::Destroy(placeLabel->gameObject());
    } else if (placeLabel) {
        placeLabel->SetText(std::to_string(place + 1));
    }
    if (avatar) {
        avatar->facebookUserID = user.facebookID;
        avatar->Refresh();
    }
    if (nameLabel) nameLabel->SetText(user.name);
    if (scoreLabel) scoreLabel->SetText(std::to_string(user.GetScore(level)));
}

// The copy constructor takes over the template's references, so a clone has to point them at its
// own objects.
void LeaderboardItem::RemapReferences(const Engine::CloneMap& map) {
    for (auto& crown : crowns)
        if (crown) crown = map.Map(crown.get());
    if (placeLabel) placeLabel = map.Map(placeLabel.get());
    if (avatar) avatar = map.Map(avatar.get());
    if (scoreLabel) scoreLabel = map.Map(scoreLabel.get());
    if (nameLabel) nameLabel = map.Map(nameLabel.get());
}

}  // namespace Kestrov::Online
