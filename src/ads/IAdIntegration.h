#pragma once
// The base of an ad network's integration: which kinds of ad it serves, whether it is asked at all,
// and the operations the dispatcher (Advertising) calls. Every integration class is listed once in
// `allTypes` under its full name; a configuration row (`Parameters`) names the class and holds its
// settings as a JSON object by field name ("typeMask", "active" and the class's own ids).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdType.h"
#include "engine/Result.h"
#include "kit/JSONValue.h"

namespace Kestrov::Ads {

class IAdNetworkClient;

class IAdIntegration {
public:
    struct Parameters {
        std::string typeName;
        std::string json;
    };
    struct TypeEntry {
        std::string fullName;  // "Kestrov.Ads.AdMobIntegration"
        std::function<std::unique_ptr<IAdIntegration>()> create;
    };

    virtual ~IAdIntegration() = default;

    int typeMask = 0;
    bool active = true;
    // The network's client; set by the dispatcher before Initialize.
    std::shared_ptr<IAdNetworkClient> client;

    virtual void Initialize() {}
    virtual void OnUpdate() {}
    virtual bool IsReady(AdType type) = 0;
    virtual void Show(AdType type, std::function<void()> onComplete) = 0;
    virtual std::string GetZoneID(AdType type) = 0;
    virtual std::string GetAppID() = 0;
    virtual std::string GetName() = 0;

    // The class's full name, as `Parameters.typeName` gives it.
    virtual std::string FullName() const = 0;

    Parameters Serialize();
    // The integration of the class named in `parameters`, its settings read from the JSON. An unknown
    // class, text that is no JSON object, an unknown setting or one of the wrong kind is an error
    // naming it.
    static Engine::Result<std::unique_ptr<IAdIntegration>> Deserialize(const Parameters& parameters);

    // Every integration class of the game, in a fixed order.
    static const std::vector<TypeEntry>& allTypes();

protected:
    // The class's own settings, by field name (all texts).
    virtual std::vector<std::pair<std::string, std::string*>> Settings() { return {}; }
};

}  // namespace Kestrov::Ads
