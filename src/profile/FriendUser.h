#pragma once
// Another player shown on the map and in leaderboards: best scores only, with the backend id and
// whether the player was generated locally.

#include <memory>
#include <string>

#include "profile/User.h"

namespace Kestrov::Profile {

class FriendUser : public User {
public:
    std::string userID;  // The backend's id.
    bool fake = false;   // True for players generated locally.
};

}  // namespace Kestrov::Profile
