#pragma once
// The window's ad page: a house ad shown over the whole screen (the page "Ad" of content/ui/Ad.xml).
// Its frames follow each other on real time, the close button shows after the creative's minimum
// time, and when the clip has played to its end the client is told (a rewarded clip then shows
// "Reward earned!" once the server granted it). Closing the page tells the client and goes back to
// the page before.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Life.h"

namespace Kestrov::Engine {
class GameObject;
}
namespace Kestrov::Ads {
class HouseAd;
class HouseAdClient;
}  // namespace Kestrov::Ads

namespace Kestrov::App {

class PlayAdPage : public Engine::Component {
    KESTROV_COMPONENT(PlayAdPage)
public:
    static constexpr const char* kPage = "Ad";
    static constexpr const char* kCloseAction = "adclose";

    std::weak_ptr<Ads::HouseAdClient> client;

    PlayAdPage() = default;
    PlayAdPage(const PlayAdPage& other) : Engine::Component(other), client(other.client) {}

    // Finds the page's parts under the interface, sets this page as the client's presenter and
    // registers the close action. Without the panel the client shows nothing (ads close unwatched).
    static PlayAdPage* Attach(Engine::GameObject* interface, const std::shared_ptr<Ads::HouseAdClient>& client);

    void Present(std::shared_ptr<Ads::HouseAd> ad);
    void Close();
    // `report ad`: "none", or "CREATIVE TYPE playing|closable|finished|rewarded" (`report ad-state`
    // gives the last word).
    std::string Report() const;
    // Called by the client's Rewarded event for the ad shown.
    void OnRewarded();

protected:
    void Update() override;

private:
    Engine::GameObject* Part(const char* name) const;

    Engine::WeakRef<Engine::GameObject> panel_;
    std::shared_ptr<Ads::HouseAd> ad_;
    double elapsed_ = 0;
    bool finished_ = false;
    bool rewarded_ = false;
};

}  // namespace Kestrov::App
