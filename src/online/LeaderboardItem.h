#pragma once
// One row of a level's leaderboard: a crown for the top places (a number for the others), the
// player's avatar, name and best score on the level.

#include <vector>

#include "engine/Component.h"
#include "engine/Life.h"

namespace Kestrov::Engine {
class GameObject;
class TextLabel;
}  // namespace Kestrov::Engine
namespace Kestrov::Profile {
class User;
}

namespace Kestrov::Online {

class UserAvatar;

class LeaderboardItem : public Engine::Component {
    KESTROV_COMPONENT(LeaderboardItem)
public:
    LeaderboardItem() = default;
    LeaderboardItem(const LeaderboardItem& other)
        : Engine::Component(other),
          crowns(other.crowns),
          placeLabel(other.placeLabel),
          avatar(other.avatar),
          scoreLabel(other.scoreLabel),
          nameLabel(other.nameLabel) {}

    std::vector<Engine::WeakRef<Engine::GameObject>> crowns;  // One per top place, in place order.
    Engine::WeakRef<Engine::TextLabel> placeLabel;
    Engine::WeakRef<UserAvatar> avatar;
    Engine::WeakRef<Engine::TextLabel> scoreLabel;
    Engine::WeakRef<Engine::TextLabel> nameLabel;

    // Fills the row for `user` at `place` (from 0) with the best score on `level`.
    void Set(const Profile::User& user, int place, int level);
    void RemapReferences(const Engine::CloneMap& map) override;
};

}  // namespace Kestrov::Online
