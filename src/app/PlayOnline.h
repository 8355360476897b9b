#pragma once
// The online side of `kestrov play`: the `Online` component with the server's address, the
// generated players and their pictures; the launch menu's sign-in and sign-out buttons and status
// line (objects tagged "OnlineSignIn", "OnlineSignOut", "OnlineStatus"); the level popup's
// leaderboard (the object tagged "Leaderboard") with its row and invite prototypes; the players'
// pictures over the map's level buttons; the win page's share button (tagged "Share"); the
// profile's cloud save.

#include <string>

namespace Kestrov::Engine {
class GameObject;
}

namespace Kestrov::App {

class PlayOnline {
public:
    // `server` is the server's base address ("" = nothing online); `avatarFolder` where downloaded
    // pictures are kept.
    static void Attach(Engine::GameObject* interface, const std::string& server, const std::string& avatarFolder);
    // Where pictures are cached: $XDG_CACHE_HOME/kestrov/avatars, else ~/.cache/kestrov/avatars.
    static std::string DefaultAvatarFolder();
    // A server address as the player gives it: "http://HOST[:PORT]" or "https://..."; the error
    // names what is wrong.
    static std::string CheckServer(const std::string& address);
    // Script reports: "online" (the mode, the players and the social id), "online-mode", "online-friends" (how many
    // friends are loaded), "avatar-orders" (pictures waiting), "leaderboard" (the open
    // popup's rows, "crown1:NAME:SCORE ..."), "leaderboard-avatar-N" (the Nth row's picture: "X Y
    // IMAGE"); "" for another name.
    static std::string Report(const std::string& name);
};

}  // namespace Kestrov::App
