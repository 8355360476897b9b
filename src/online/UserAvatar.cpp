/*
 * Puts one player's avatar into a sprite, at once if Online has it, later if it must be ordered.
 * Refresh shows the picture or the default, and Callback swaps in the real one when the order is
 * answered. Both rely on Id to tell whose picture is wanted.
 */
#include "online/UserAvatar.h"

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "online/Online.h"
#include "profile/ItemCounter.h"

namespace Kestrov::Online {

std::string UserAvatar::Id() const {
    if (!currentUser) return facebookUserID;
    const Online* online = Online::main();
    return online && online->IsOnline() && !online->facebookID().empty() ? online->facebookID() : "ME";
}

void UserAvatar::Refresh() {
    if (!image) {
        image = gameObject()->GetComponent<Engine::Sprite>();
        if (!image) return;
        Engine::WeakRef<UserAvatar> self(this);
        // Connected once, when the sprite is first found; a disabled avatar ignores the signal
        // because OnEnable refreshes it.
        refreshing_ = Profile::ItemCounter::refresh().Connect([self] {
            if (self && self->isActiveAndEnabled()) self->Refresh();
        });
    }
    Online* online = Online::main();
    std::optional<std::string> picture;
    if (online) {
        Engine::WeakRef<UserAvatar> self(this);
        Engine::Connection subscription;
        // Drops the previous order's subscription before a new one is placed.
        waiting_.Disconnect();
        picture = online->GetOrOrderAvatar(
            Id(),
            [self](const std::string& id, const std::string& avatar) {
                if (self) self->Callback(id, avatar);
            },
            &subscription);
        if (!picture) waiting_ = subscription;
    }
    image->image = picture ? *picture : defaultPicture;
}

void UserAvatar::Callback(const std::string& id, const std::string& picture) {
    // The identity can change while waiting, for example from "ME" to a social id after signing
    // in.
    if (id != Id()) return;
    waiting_.Disconnect();
    if (exists() && image) image->image = picture;
}

std::string UserAvatar::shown() const { return image ? image->image : std::string(); }

void UserAvatar::OnDestroy() {
    refreshing_.Disconnect();
    waiting_.Disconnect();
}

}  // namespace Kestrov::Online
