#pragma once
// The analytics dispatcher: every part of the game raises its events here, and each is handed to every
// configured service integration, in list order, unless `log` is off. Error log lines become "Error"
// events with their condition, stack trace and the game's version. Every class of `allTypes` gets an
// integration: configured by the first row of `parameters` naming it, else made with its defaults.
//
// Each event raised gets an id and a time (`stamp()`, read by integrations that keep events).

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analytics/IAnalyticsIntegration.h"
#include "engine/Event.h"
#include "kit/ComponentAssistant.h"

namespace Kestrov::Analytics {

class ZelvoAnalytics : public Kit::ComponentAssistant<ZelvoAnalytics> {
    KESTROV_COMPONENT(ZelvoAnalytics)
public:
    struct Stamp {
        std::string id;
        int64_t time = 0;  // Unix milliseconds.
    };

    static constexpr const char* servicesResource = "analytics/Services.json";

    bool log = true;
    std::vector<IAnalyticsIntegration::Parameters> parameters;
    std::string version;  // The application's version text, for error events.

    ZelvoAnalytics() = default;
    ZelvoAnalytics(const ZelvoAnalytics& other);
    ~ZelvoAnalytics() override;

    static void Event(const std::string& name);
    static void Event(const std::string& name, float sum);
    static void Event(const std::string& name, const Segmentation& segmentation);
    static void Event(const std::string& name, const std::vector<std::string>& keys);
    static void Event(const std::string& name, float sum, const std::vector<std::string>& keys);

    static const std::vector<std::unique_ptr<IAnalyticsIntegration>>& integrations();
    static const Stamp& stamp();

    // The configuration rows from a JSON list of {"typeName", "json"} objects, each read at once.
    static Engine::Result<std::vector<IAnalyticsIntegration::Parameters>> ReadParameters(std::string_view text);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    template <class Call>
    static void Dispatch(const std::string& name, const Call& call);
    void OnLog(int type, const std::string& message);

    std::vector<std::unique_ptr<IAnalyticsIntegration>> integrations_;
    Stamp stamp_;
    std::mt19937_64 ids_;
    bool reporting_ = false;  // An error event is being sent (its own errors are not turned into events).
    Engine::ScopedConnection logListener_;
    Engine::ScopedConnection pageEvents_;
};

}  // namespace Kestrov::Analytics
