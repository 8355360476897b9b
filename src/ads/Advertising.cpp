/*
 * Builds the ad networks from their configuration rows, updates them and chooses which one shows
 * an ad. Start makes the integrations and initializes them, and Update gives them their turn
 * whenever `adsUpdate_` allows it. ShowAds picks among the ready networks and starts ShowingAds,
 * which waits for panel animations, applies the limits on regular ads and calls the network; a
 * confirmed view comes back through GiveReward. `reward_` links these steps, and `lastRefusal_`
 * holds why the latest request was turned down, or nothing if it was not.
 */
#include "ads/Advertising.h"

#include "ads/NetworkAd.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "kit/JSONUtility.h"
#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileServices.h"
#include "ui/CPanel.h"
#include "ui/UIAssistant.h"

namespace Kestrov::Ads {

namespace {
// The profile's side of the dispatcher: its rewarded spin, the store and the wheel ask here.
class AdvertisingRewardedAds : public Profile::IRewardedAds {
public:
    int CountOfReadyRewardedAds() override {
        // The dispatcher is looked up at each call rather than kept, so with none present the
        // count is 0 and a show request does nothing.
        Advertising* ads = Advertising::main();
        return ads ? ads->CountOfReadyAds(AdType::Rewarded) : 0;
    }
    void ShowRewardedAd(std::function<void()> reward) override {
        if (Advertising* ads = Advertising::main()) ads->ShowAds(std::move(reward));
    }
};

const std::vector<std::unique_ptr<IAdIntegration>>& NoAdIntegrations() {
    // Static, because callers get a reference that must outlive the call.
    static const std::vector<std::unique_ptr<IAdIntegration>> none;
    return none;
}
}  // namespace

// Copies the configuration only. The integrations are held by unique pointers and cannot be
// copied, so the copy builds its own in Start, along with its timers and page subscription.
Advertising::Advertising(const Advertising& other)
    : Kit::ComponentAssistant<Advertising>(other),
      adDelay(other.adDelay),
      adFreeLevels(other.adFreeLevels),
      parameters(other.parameters),
      client(other.client) {}

const std::vector<std::unique_ptr<IAdIntegration>>& Advertising::integrations() {
    Advertising* ads = main();
    return ads ? ads->integrations_ : NoAdIntegrations();
}

// All or nothing: the first bad row fails the whole list. Rows are numbered from 1, so with two
// rows already stored the next is reported as row 3. A row whose "json" is null gets the empty
// settings "{}".
Engine::Result<std::vector<IAdIntegration::Parameters>> Advertising::ReadParameters(std::string_view text) {
    auto json = Kit::JSONUtility::Read(text);
    if (!json) return Engine::Error{"The ad networks' configuration is no JSON: " + json.error()};
    if (!json->IsList()) return Engine::Error{"The ad networks' configuration is no JSON list"};
    std::vector<IAdIntegration::Parameters> rows;
    for (const Kit::JSONValue& entry : json->AsList()) {
        const std::string row = "ad network row " + std::to_string(rows.size() + 1);
        if (!entry.IsMap() || !entry.Get("typeName").IsString())
            return Engine::Error{"The " + row + " has no \"typeName\" text"};
        const Kit::JSONValue& settings = entry.Get("json");
        if (!settings.IsNull() && !settings.IsMap())
            return Engine::Error{"\"json\" of the " + row + " is no JSON object"};
        IAdIntegration::Parameters parameters{entry.Get("typeName").AsString(),
                                              settings.IsNull() ? "{}" : Kit::JSONUtility::Serialize(settings)};
        // Read now, so a misnamed class or setting stops the configuration where it is read.
        if (auto integration = IAdIntegration::Deserialize(parameters); !integration)
            return Engine::Error{"The " + row + ": " + integration.error()};
        rows.push_back(std::move(parameters));
    }
    return rows;
}

void Advertising::Awake() {
    Profile::ProfileServices::Current().rewardedAds = std::make_shared<AdvertisingRewardedAds>();
}

void Advertising::Start() {
    timeAccess_.emplace(Kit::DelayedAccess::WorldRealtime(), adDelay * 60);
    adsUpdate_.emplace(Kit::DelayedAccess::WorldRealtime(), 2.0f);
    integrations_.clear();
    for (const IAdIntegration::Parameters& row : parameters) {
        // An unknown name is only logged; the loop below goes by known types, so such a row is
        // simply not used.
        bool known = false;
        for (const auto& type : IAdIntegration::allTypes()) known = known || type.fullName == row.typeName;
        if (!known) Engine::LogError("Advertising: there is no ad network \"" + row.typeName + "\"");
    }
    for (const auto& type : IAdIntegration::allTypes()) {
        std::unique_ptr<IAdIntegration> integration;
        const IAdIntegration::Parameters* configured = nullptr;
        for (const auto& row : parameters)
            if (row.typeName == type.fullName && !configured) configured = &row;
        if (configured) {
            auto read = IAdIntegration::Deserialize(*configured);
            if (!read) {
                Engine::LogError("Advertising: " + read.error());
                // A network whose settings do not read is left out, and the others still start.
                continue;
            }
            integration = std::move(read.value());
        } else {
            // A type with no row still gets an integration, with its default settings.
            integration = type.create();
        }
        // Must come before Initialize, where a network may already request ads through the client.
        integration->client = client;
        integrations_.push_back(std::move(integration));
    }
    for (auto& integration : integrations_) integration->Initialize();
    // A weak reference, so a page shown after this object is gone does not reach it.
    Engine::WeakRef<Advertising> self(this);
    pageShown_ = UI::UIAssistant::onShowPage().Connect([self](const UI::Page& page) {
        if (self && page.HasTag(kAdsPageTag)) self->ShowAds();
    });
}

void Advertising::Update() {
    if (client) client->Pump();
    // The timer is empty until Start has run, hence the check before asking it.
    if (adsUpdate_ && adsUpdate_->GetAccess())
        for (auto& integration : integrations_) integration->OnUpdate();
    // The displays of ad buttons (the store, the wheel) refresh when an ad becomes ready or is used.
    const int ready = CountOfReadyAds(AdType::Rewarded);
    // Compared with the last count, so the displays refresh on a change such as 0 to 1, not every
    // frame.
    if (ready != lastReadyRewarded_) {
        lastReadyRewarded_ = ready;
        Profile::ItemCounter::refresh().Invoke();
    }
}

void Advertising::OnDestroy() {
    pageShown_.Disconnect();
    // Removes only a service of this class; another one put in its place stays.
    if (dynamic_cast<AdvertisingRewardedAds*>(Profile::ProfileServices::Current().rewardedAds.get()))
        Profile::ProfileServices::Current().rewardedAds.reset();
}

// Counts networks, not loaded ads: two active networks ready for the kind give 2.
int Advertising::CountOfReadyAds(AdType type) const {
    int count = 0;
    for (const auto& integration : integrations_)
        if (integration->active && HasAdType(integration->typeMask, type) && integration->IsReady(type)) ++count;
    return count;
}

void Advertising::GiveReward() {
    if (!reward_) return;
    // Taken out first, so the reward may itself ask for another ad, and a second confirmation
    // finds nothing to pay.
    auto run = std::move(reward_);
    reward_ = nullptr;
    run();
}

void Advertising::ShowAds(std::function<void()> reward, bool force) {
    reward_ = std::move(reward);
    // An empty function counts as no reward and makes this a regular request.
    const AdType type = reward_ ? AdType::Rewarded : AdType::Regular;
    Profile::CurrentUser* user = Profile::CurrentUser::main();
    // The noads item stops regular ads even when `force` is set; rewarded ones still play.
    if (type == AdType::Regular && user && user->GetItem(Profile::ItemID::noads) > 0) {
        lastRefusal_ = "noads";
        return;
    }
    std::vector<IAdIntegration*> candidates;
    for (const auto& integration : integrations_)
        if (integration->active && HasAdType(integration->typeMask, type) && integration->IsReady(type))
            candidates.push_back(integration.get());
    if (candidates.empty()) {
        lastRefusal_ = "no network ready";
        return;
    }
    IAdIntegration* chosen =
        candidates[Engine::World::Current().random().Range(0, static_cast<int>(candidates.size()))];
    Engine::LogMessage("Ad Request: " + chosen->GetName() + ": " + AdTypeName(type));
    lastRefusal_.clear();
    // Showing may take several frames, so it runs as a routine and this call returns before the ad
    // is shown.
    StartRoutine(ShowingAds(chosen, type, force));
}

Engine::Routine Advertising::ShowingAds(IAdIntegration* integration, AdType type, bool force) {
    while (UI::CPanel::uiAnimation() > 0) co_await Engine::WaitFrame{};
    // Asked again, because the network may have lost its ad during the frames spent waiting.
    if (!integration->IsReady(type)) {
        lastRefusal_ = "the network is no longer ready";
        co_return;
    }
    // Rewarded and forced ads skip both the level and the delay check.
    if (type == AdType::Regular && !force) {
        Profile::CurrentUser* user = Profile::CurrentUser::main();
        if (!user || user->GetScore(adFreeLevels) <= 0) {
            lastRefusal_ = "level " + std::to_string(adFreeLevels) + " not completed";
            co_return;
        }
        if (!timeAccess_->GetAccess()) {
            lastRefusal_ = "within the delay";
            co_return;
        }
    }
    // Restarted for every kind of ad, so a rewarded or forced one also puts off the next regular
    // ad.
    timeAccess_->Restart();
    Engine::WeakRef<Advertising> self(this);
    // The network may call back after the dispatcher is gone, hence the weak reference; for a
    // regular ad GiveReward finds no reward and returns.
    integration->Show(type, [self] {
        if (self) self->GiveReward();
    });
}

}  // namespace Kestrov::Ads
