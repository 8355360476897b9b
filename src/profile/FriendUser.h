#pragma once
// Another player shown on the map and in leaderboards: best scores only, with the backend id and
// whether the player was generated locally.

#include <memory>
#include <string>
#include <string_view>

#include "engine/Result.h"
#include "profile/User.h"

namespace Kestrov::Profile {

class FriendUser : public User {
public:
    std::string userID;  // The backend's id.
    bool fake = false;   // True for players generated locally.

    // A friend from the backend's record: {"userID", "fbID", "name", "score": {"level": best}}. A record
    // that does not read is logged and gives no friend.
    static std::shared_ptr<FriendUser> DeserializeJSON(std::string_view text);
    // The same, with the reason when it does not read.
    static Engine::Result<std::shared_ptr<FriendUser>> ReadJSON(std::string_view text);
};

}  // namespace Kestrov::Profile
