/*
 * Wires the online service into an interface that already exists: it makes the service component,
 * builds hidden prototypes for the leaderboard and the map, and then walks the tagged objects to
 * give each its behaviour. The prototypes have to exist before that walk, because a leaderboard
 * adds its own beneath them. What happens later runs through registered callbacks, which look up
 * the current service when they are called and do nothing without one. The script reports read the
 * same service and the open pages without changing them.
 */
#include "app/PlayOnline.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "kit/ObjectTag.h"
#include "meta/MapLocation.h"
#include "online/FacebookModeMask.h"
#include "online/Leaderboard.h"
#include "online/LeaderboardInvite.h"
#include "online/LeaderboardItem.h"
#include "online/LevelMapAvatars.h"
#include "online/Online.h"
#include "online/ShareButton.h"
#include "online/UserAvatar.h"
#include "profile/CurrentUser.h"
#include "profile/FriendUser.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileServices.h"
#include "ui/Button.h"
#include "ui/LocalizationAssistant.h"
#include "ui/UIActions.h"
#include "ui/UIAssistant.h"

namespace Kestrov::App {

using Online::FacebookMode;
using Online::FacebookModeMask;

namespace {

// The rows draw over the level popup (orders up to 112).
constexpr int kRowOrder = 120;
// Indexed like the row's crowns: entry 0 tints "Crown1".
const Engine::Color kCrownColours[] = {Engine::Color(1.0f, 0.80f, 0.16f, 1), Engine::Color(0.78f, 0.80f, 0.84f, 1),
                                       Engine::Color(0.80f, 0.50f, 0.25f, 1)};
const Engine::Color kRowText(0.36f, 0.25f, 0.22f, 1);

// Makes a row's text at a fixed order of 123, over the backdrop (120) and the avatar (122) but
// under the crowns (124). The box is as wide as the 1.4 unit backdrop.
Engine::TextLabel* Label(Engine::GameObject* parent, const char* name, Engine::Vector3 at, float size, bool bold) {
    auto* object = Engine::GameObject::Create(name, parent);
    object->localPosition = at;
    auto* label = object->AddComponent<Engine::TextLabel>();
    label->fontSize = size;
    label->color = kRowText;
    label->order = kRowOrder + 3;
    label->box = {1.4f, 0};
    label->weight = bold ? Engine::TextLabel::Weight::Bold : Engine::TextLabel::Weight::Regular;
    return label;
}

// Returns the sprite so that the caller can tint it or add components to its object; the order is
// a parameter because a row stacks its pictures in layers.
Engine::Sprite* Picture(Engine::GameObject* parent, const char* name, Engine::Vector3 at, const std::string& image,
                        Engine::Vector2 size, int order) {
    auto* object = Engine::GameObject::Create(name, parent);
    object->localPosition = at;
    auto* sprite = object->AddComponent<Engine::Sprite>();
    sprite->image = image;
    sprite->size = size;
    sprite->order = order;
    return sprite;
}

// A mask that removes its object when nothing is online and keeps its buttons locked while the
// game connects.
void LockWhileConnecting(Engine::GameObject* object) {
    auto* mask = object->AddComponent<FacebookModeMask>();
    mask->targetMode = FacebookMode::Processing;
    mask->negative = true;
    mask->action = FacebookModeMask::ComparisonAction::LockButton;
    mask->targets.emplace_back(object);
}

// Builds one row and one invite tile as prototypes under the holder, then gives both to a new
// board on the tagged object. The row's parts are linked to its component here, so a part added
// later needs its link here too.
void AttachLeaderboard(Engine::GameObject* object, Engine::GameObject* holder) {
    auto* item = Engine::GameObject::Create("LeaderboardItem", holder);
    auto* row = item->AddComponent<Online::LeaderboardItem>();
    Picture(item, "Backdrop", {0, 0, 0}, "Button", {1.4f, 2.1f}, kRowOrder)->tint =
        Engine::Color(1, 0.97f, 0.9f, 1);
    // The three crowns share one spot with the place label and all start hidden. Their position in
    // the list is the place they stand for, so the order of the loop matters.
    for (int i = 0; i < 3; ++i) {
        auto* crown = Picture(item, ("Crown" + std::to_string(i + 1)).c_str(), {0, 0.86f, 0}, "Crown",
                              {0.6f, 0.42f}, kRowOrder + 4);
        crown->tint = kCrownColours[i];
        crown->gameObject()->SetActive(false);
        row->crowns.emplace_back(crown->gameObject());
    }
    row->placeLabel = Label(item, "Place", {0, 0.86f, 0}, 0.34f, true);
    auto* picture = Picture(item, "Avatar", {0, 0.28f, 0}, "AvatarMe", {0.9f, 0.9f}, kRowOrder + 2);
    auto* avatar = picture->gameObject()->AddComponent<Online::UserAvatar>();
    avatar->defaultPicture = "AvatarMe";
    row->avatar = avatar;
    row->nameLabel = Label(item, "Name", {0, -0.42f, 0}, 0.28f, false);
    row->scoreLabel = Label(item, "Score", {0, -0.78f, 0}, 0.3f, true);

    auto* invite = Engine::GameObject::Create("LeaderboardInvite", holder);
    // The button's own picture, so it is the topmost under a press (over the popup's backdrop).
    auto* inviteBackdrop = invite->AddComponent<Engine::Sprite>();
    inviteBackdrop->image = "Button";
    inviteBackdrop->size = {1.4f, 2.1f};
    inviteBackdrop->order = kRowOrder;
    inviteBackdrop->tint = Engine::Color(0.9f, 0.97f, 0.9f, 1);
    Picture(invite, "Plus", {0, 0.28f, 0}, "Invite", {0.9f, 0.9f}, kRowOrder + 2);
    Label(invite, "Text", {0, -0.6f, 0}, 0.3f, true)->text = UI::LocalizationAssistant::Text("invite/button");
    invite->AddComponent<UI::Button>()->size = {1.4f, 2.1f};
    invite->AddComponent<Online::LeaderboardInvite>();
    LockWhileConnecting(invite);

    auto* board = object->AddComponent<Online::Leaderboard>();
    board->itemPrototype = item;
    board->invitePrototype = invite;
}

// Up to three pictures over a map button: the players on that level.
Engine::GameObject* MakeMapAvatars(Engine::GameObject* holder) {
    // The slots sit at x -0.56, 0 and 0.56; at 0.52 wide they leave a gap of 0.04 between
    // neighbours.
    auto* object = Engine::GameObject::Create("LevelMapAvatars", holder);
    auto* avatars = object->AddComponent<Online::LevelMapAvatars>();
    for (int i = 0; i < 3; ++i) {
        auto* slot = Picture(object, ("Avatar" + std::to_string(i + 1)).c_str(), {-0.56f + 0.56f * i, 0.98f, 0},
                             "AvatarMe", {0.52f, 0.52f}, 14);
        slot->gameObject()->AddComponent<Online::UserAvatar>()->defaultPicture = "AvatarMe";
        avatars->avatars.emplace_back(slot->gameObject());
    }
    return object;
}

// Writes the service's mode as a localized line. A mode without a case of its own clears the
// label, since the text starts empty.
void ShowStatus(Engine::TextLabel* label) {
    const auto* online = Online::Online::main();
    if (!online || !label) return;
    std::string text;
    switch (online->mode) {
        case FacebookMode::Online: {
            const auto* user = Profile::CurrentUser::main();
            // A missing or unnamed user is shown by the social id instead.
            const std::string name = user && !user->name.empty() ? user->name : online->facebookID();
            text = UI::LocalizationAssistant::Text("online/signedin");
            // The search goes on behind the inserted name, so a name that itself contains "{name}"
            // cannot make the loop endless. In "Hi {name}" with "Mila", 6 characters at 3 become 4
            // and the next search starts at 7.
            for (size_t at = text.find("{name}"); at != std::string::npos; at = text.find("{name}", at + name.size()))
                text.replace(at, 6, name);
            break;
        }
        case FacebookMode::Processing: text = UI::LocalizationAssistant::Text("online/connecting"); break;
        case FacebookMode::Offline: text = UI::LocalizationAssistant::Text("online/offline"); break;
        default: break;
    }
    label->SetText(text);
}

// Null while there is no page assistant or it has no camera, so callers must check.
Engine::Camera* PagesCamera() {
    auto* pages = UI::UIAssistant::main();
    return pages ? pages->camera.get() : nullptr;
}

}  // namespace

// A variable that is set but empty counts as not set: with an empty XDG_CACHE_HOME and
// HOME=/home/me the result is /home/me/.cache/kestrov/avatars. With neither, the folder under /tmp
// is used.
std::string PlayOnline::DefaultAvatarFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache) return std::string(cache) + "/kestrov/avatars";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.cache/kestrov/avatars";
    return "/tmp/kestrov-avatars";
}

// Returns an empty string for an accepted address, otherwise the message of the first check that
// fails. The scheme has to be in lower case.
std::string PlayOnline::CheckServer(const std::string& address) {
    const bool http = address.rfind("http://", 0) == 0, https = address.rfind("https://", 0) == 0;
    if (!http && !https) return "\"" + address + "\" is no server address (http://HOST:PORT or https://HOST:PORT)";
    const std::string rest = address.substr(http ? 7 : 8);
    if (rest.empty() || rest[0] == '/' || rest[0] == ':') return "\"" + address + "\" names no host";
    // Read as unsigned, bytes from 0x80 up compare as large values and fall under the last test;
    // as signed chars they could be negative.
    for (unsigned char c : rest)
        if (c <= ' ' || c == '?' || c == '#' || c == '@' || c >= 0x7F)
            return "\"" + address + "\" has a character a server address cannot have";
    return "";
}

// The interface must not be null. Each call adds a new holder and further masks, so call it once
// per interface.
void PlayOnline::Attach(Engine::GameObject* interface, const std::string& server, const std::string& avatarFolder) {
    auto* holder = Engine::GameObject::Create("Online", interface);
    auto* online = holder->AddComponent<Online::Online>();
    online->server = server;
    online->avatarFolder = avatarFolder;
    online->me = {UI::LocalizationAssistant::Text("online/me"), "AvatarMe"};
    online->fakeUsers = {{"Mila", "Avatar0"}, {"Oskar", "Avatar1"}, {"Tove", "Avatar2"}};
    // The callback asks for the service when it runs instead of capturing the one made above, so
    // it does not depend on that component's lifetime. The two actions below do the same.
    Profile::ProfileServices::Current().cloudSave = [] {
        if (auto* current = Online::Online::main()) current->Save();
    };
    UI::UIActions::Register("signin", [](const std::string&) {
        if (auto* current = Online::Online::main()) current->Login();
    });
    UI::UIActions::Register("signout", [](const std::string&) {
        if (auto* current = Online::Online::main()) current->Logout();
    });
    // Hidden prototypes of the rows and the map's pictures.
    auto* prototypes = Engine::GameObject::Create("Prototypes", holder);
    // Switching off this parent hides the prototypes made under it, including the leaderboard's,
    // which are added later in the walk.
    prototypes->SetActive(false);
    // A weak reference, because the decorator below is stored outside this interface and can be
    // called after the prototype is gone; it then leaves the button as it is.
    Engine::WeakRef<Engine::GameObject> mapAvatars(MakeMapAvatars(prototypes));
    // Assigning replaces an earlier decorator. The players are read at the moment a button is
    // decorated, so a player who arrives later appears only when the button is decorated again.
    Meta::MapLocation::decorateButton() = [mapAvatars](int level, Engine::GameObject* button) {
        const auto* current = Online::Online::main();
        if (!current || !mapAvatars) return;
        std::vector<std::string> ids;
        for (const auto& player : current->players)
            if (player && player->level() == level) ids.push_back(player->facebookID);
        // A level without players gets no copy at all, rather than an empty set of pictures.
        if (ids.empty()) return;
        Engine::GameObject* copy = mapAvatars->Clone(button);
        copy->localPosition = {0, 0, 0};
        copy->SetActive(true);
        copy->GetComponent<Online::LevelMapAvatars>()->Set(ids);
    };
    for (Kit::ObjectTag* tag : interface->GetComponentsInChildren<Kit::ObjectTag>(true)) {
        Engine::GameObject* object = tag->gameObject();
        if (tag->tag == "Leaderboard") {
            AttachLeaderboard(object, prototypes);
        } else if (tag->tag == "OnlineSignIn" || tag->tag == "OnlineSignOut") {
            // The sign-in button while signed out, the sign-out one while signed in; both gone when
            // nothing is online.
            Engine::GameObject* target = object;
            // The mask sits on the parent because it switches the button itself on and off; on the
            // button it would be switched off along with its target. A button without a parent has
            // to carry the mask itself.
            Engine::GameObject* parent = object->parent() ? object->parent() : object;
            auto* mask = parent->AddComponent<FacebookModeMask>();
            mask->targetMode = FacebookMode::Online;
            // Both buttons compare with the Online mode, and only the sign-in one reverses the
            // result, so the two are not offered together.
            mask->negative = tag->tag == "OnlineSignIn";
            mask->targets.emplace_back(target);
            LockWhileConnecting(object);
        } else if (tag->tag == "OnlineStatus") {
            auto* label = object->GetComponent<Engine::TextLabel>();
            // The connection handle is dropped, so nothing here disconnects the handler; the weak
            // reference makes it do nothing once the label is gone or if the object never had one.
            Engine::WeakRef<Engine::TextLabel> shown(label);
            (void)Profile::ItemCounter::refresh().Connect([shown] {
                if (shown) ShowStatus(shown.get());
            });
        } else if (tag->tag == "Share") {
            object->AddComponent<Online::ShareButton>();
            LockWhileConnecting(object);
        }
    }
}

// Exact names are tested before the "leaderboard" prefix. "none" means that the thing asked about
// is not there now, an empty string that the name is unknown.
std::string PlayOnline::Report(const std::string& name) {
    auto* online = Online::Online::main();
    if (name == "online") {
        if (!online) return "none";
        // Reads like "<mode> players 3 id -", with the dash standing for an empty id so that the
        // line keeps its number of words.
        return NameOf(online->mode) + " players " + std::to_string(online->players.size()) + " id " +
               (online->facebookID().empty() ? "-" : online->facebookID());
    }
    if (name == "online-mode") return online ? NameOf(online->mode) : "none";
    if (name == "share") return Online::ShareButton::LastResult();
    if (name == "online-friends" || name == "avatar-orders") {
        if (!online) return "none";
        if (name == "avatar-orders") return std::to_string(online->avatarOrders.size());
        int friends = 0;
        // Counts only friends that are not marked fake; other kinds of player in the list fail the
        // cast and are passed over.
        for (const auto& player : online->players)
            if (auto* one = dynamic_cast<const Profile::FriendUser*>(player.get()); one && !one->fake) ++friends;
        return std::to_string(friends);
    }
    if (name.rfind("leaderboard", 0) != 0) return "";
    auto* pages = UI::UIAssistant::main();
    auto* board = pages ? pages->gameObject()->GetComponentInChildren<Online::Leaderboard>(false) : nullptr;
    if (name == "leaderboard") return board ? board->Describe() : "none";
    // For any other name with this prefix the answer depends on the board: empty with one open,
    // "none" without.
    if (name.rfind("leaderboard-avatar-", 0) != 0 || !board) return board ? "" : "none";
    // 19 is the length of "leaderboard-avatar-"; rows count from 0.
    const int wanted = std::atoi(name.c_str() + 19);
    int index = 0;
    for (Engine::GameObject* child : board->gameObject()->children()) {
        auto* item = child->GetComponent<Online::LeaderboardItem>();
        // The order of the tests matters: the index advances only for active rows, so invite tiles
        // and hidden children take no number. With children invite, row, hidden row, row, number 1
        // is the fourth child.
        if (!item || !child->activeSelf() || index++ != wanted || !item->avatar) continue;
        const Engine::Camera* camera = PagesCamera();
        if (!camera) return "none";
        const Engine::Vector3 at = item->avatar->gameObject()->position();
        // Turns the avatar's scene position into window pixels, printed as whole numbers so that a
        // script can point at it: "412 233 Avatar1".
        const Engine::Vector2 pixels = camera->WorldToScreen({at.x, at.y}, Engine::Screen::current().size());
        char text[64];
        std::snprintf(text, sizeof text, "%.0f %.0f ", pixels.x, pixels.y);
        return text + item->avatar->shown();
    }
    return "none";
}

}  // namespace Kestrov::App
