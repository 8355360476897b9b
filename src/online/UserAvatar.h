#pragma once
// A picture showing one player's avatar: the current player's (their social picture while online,
// "ME" offline) or another player's by social id. It shows `defaultPicture` until the avatar is
// there, and follows the connection state (it refreshes on every item counter refresh).

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Life.h"

namespace Kestrov::Engine {
class Sprite;
}

namespace Kestrov::Online {

class UserAvatar : public Engine::Component {
    KESTROV_COMPONENT(UserAvatar)
public:
    UserAvatar() = default;
    UserAvatar(const UserAvatar& other)
        : Engine::Component(other),
          currentUser(other.currentUser),
          facebookUserID(other.facebookUserID),
          defaultPicture(other.defaultPicture) {}

    Engine::WeakRef<Engine::Sprite> image;  // Found on the same object when first refreshed.
    bool currentUser = false;
    std::string facebookUserID;
    std::string defaultPicture;

    // The avatar id shown.
    std::string Id() const;
    void Refresh();
    void Callback(const std::string& id, const std::string& picture);
    // The picture shown now ("" before the first refresh).
    std::string shown() const;

protected:
    void OnEnable() override { Refresh(); }
    void OnDestroy() override;

private:
    Engine::ScopedConnection refreshing_;
    Engine::ScopedConnection waiting_;
};

}  // namespace Kestrov::Online
