/*
 * Hands each raised event to the analytics integrations held by the component that main() returns.
 * Awake builds those integrations from `parameters`, then registers for the three sources that
 * raise events by themselves: the error log, the profile's services and the UI pages. The static
 * Event overloads go through Dispatch, which stamps the event with an id and a time before the
 * integrations see it. OnDestroy cuts the sources first and frees the integrations last. Without a
 * main component, or with `log` off, an event is dropped silently.
 */
#include "analytics/ZelvoAnalytics.h"

#include <chrono>

#include "engine/Log.h"
#include "engine/World.h"
#include "kit/JSONUtility.h"
#include "profile/ProfileServices.h"
#include "ui/UIAssistant.h"

namespace Kestrov::Analytics {

namespace {
// The profile's side: the events of the profile, the store, the wheel and the sessions come here.
class ZelvoAnalyticsService : public Profile::IAnalyticsService {
public:
    void Event(const std::string& name) override { ZelvoAnalytics::Event(name); }
    void Event(const std::string& name, float sum, const std::vector<std::string>& keys) override {
        ZelvoAnalytics::Event(name, sum, keys);
    }
};

// integrations() returns a reference, so it needs a list that outlives the call even when there is
// no main component.
const std::vector<std::unique_ptr<IAnalyticsIntegration>>& NoAnalyticsIntegrations() {
    static const std::vector<std::unique_ptr<IAnalyticsIntegration>> none;
    return none;
}
}  // namespace

// Copies the configuration only. The integrations are held by unique_ptr and cannot be copied, and
// the stamp, the id generator and the connections start afresh; Awake fills them in for the copy.
ZelvoAnalytics::ZelvoAnalytics(const ZelvoAnalytics& other)
    : Kit::ComponentAssistant<ZelvoAnalytics>(other),
      log(other.log),
      parameters(other.parameters),
      version(other.version) {}

ZelvoAnalytics::~ZelvoAnalytics() = default;

const std::vector<std::unique_ptr<IAnalyticsIntegration>>& ZelvoAnalytics::integrations() {
    ZelvoAnalytics* analytics = main();
    return analytics ? analytics->integrations_ : NoAnalyticsIntegrations();
}

// The reference is to the live stamp, which the next dispatched event overwrites, so an
// integration that needs it later must copy it during its Event call.
const ZelvoAnalytics::Stamp& ZelvoAnalytics::stamp() {
    static const Stamp none;
    ZelvoAnalytics* analytics = main();
    return analytics ? analytics->stamp_ : none;
}

// Stops at the first bad row and returns no rows at all. Rows are numbered from 1 in the messages;
// `rows.size() + 1` is right because each earlier entry has been pushed.
Engine::Result<std::vector<IAnalyticsIntegration::Parameters>> ZelvoAnalytics::ReadParameters(std::string_view text) {
    auto json = Kit::JSONUtility::Read(text);
    if (!json) return Engine::Error{"The analytics services' configuration is no JSON: " + json.error()};
    if (!json->IsList()) return Engine::Error{"The analytics services' configuration is no JSON list"};
    std::vector<IAnalyticsIntegration::Parameters> rows;
    for (const Kit::JSONValue& entry : json->AsList()) {
        const std::string row = "analytics service row " + std::to_string(rows.size() + 1);
        if (!entry.IsMap() || !entry.Get("typeName").IsString())
            return Engine::Error{"The " + row + " has no \"typeName\" text"};
        const Kit::JSONValue& settings = entry.Get("json");
        if (!settings.IsNull() && !settings.IsMap())
            return Engine::Error{"\"json\" of the " + row + " is no JSON object"};
        // A row without "json", or with a null one, is stored as an empty object.
        IAnalyticsIntegration::Parameters parameters{
            entry.Get("typeName").AsString(), settings.IsNull() ? "{}" : Kit::JSONUtility::Serialize(settings)};
        // A trial run: the integration made here is thrown away, so that a bad row fails at
        // reading. Awake deserializes the stored row again.
        if (auto integration = IAnalyticsIntegration::Deserialize(parameters); !integration)
            return Engine::Error{"The " + row + ": " + integration.error()};
        rows.push_back(std::move(parameters));
    }
    return rows;
}

void ZelvoAnalytics::Awake() {
    // One random_device draw gives 32 bits, so two are joined to seed the 64-bit generator.
    ids_.seed(std::random_device{}() ^ (static_cast<uint64_t>(std::random_device{}()) << 32));
    // The weak reference lets the listener do nothing once the component is gone.
    Engine::WeakRef<ZelvoAnalytics> self(this);
    logListener_ = Engine::World::Current().log().Subscribe([self](Engine::LogType type, const std::string& text) {
        if (self) self->OnLog(static_cast<int>(type), text);
    });
    // The loop that builds integrations walks the known types, not the rows, so a row with an
    // unknown type name would otherwise go unnoticed.
    for (const auto& row : parameters) {
        bool known = false;
        for (const auto& type : IAnalyticsIntegration::allTypes()) known = known || type.fullName == row.typeName;
        if (!known) Engine::LogError("Analytics: there is no analytics service \"" + row.typeName + "\"");
    }
    for (const auto& type : IAnalyticsIntegration::allTypes()) {
        const IAnalyticsIntegration::Parameters* configured = nullptr;
        for (const auto& row : parameters)
            if (row.typeName == type.fullName && !configured) configured = &row;
        if (!configured) {
            integrations_.push_back(type.create());
            continue;
        }
        auto read = IAnalyticsIntegration::Deserialize(*configured);
        // A type whose row cannot be read gets no integration; it does not fall back to its
        // defaults.
        if (!read) {
            Engine::LogError("Analytics: " + read.error());
            continue;
        }
        integrations_.push_back(std::move(read.value()));
    }
    for (auto& integration : integrations_) integration->Initialize();
    Profile::ProfileServices::Current().analytics = std::make_shared<ZelvoAnalyticsService>();
    pageEvents_ = UI::UIAssistant::onAnalyticsEvent().Connect(
        [](const std::string& name, const std::vector<std::string>& keys) { Event(name, keys); });
}

void ZelvoAnalytics::OnDestroy() {
    logListener_.Disconnect();
    pageEvents_.Disconnect();
    // Another service may have been installed since Awake; only this file's own kind is taken out.
    if (dynamic_cast<ZelvoAnalyticsService*>(Profile::ProfileServices::Current().analytics.get()))
        Profile::ProfileServices::Current().analytics.reset();
    // The integrations finish their work (files closed, the queue's last batch offered) now.
    integrations_.clear();
}

void ZelvoAnalytics::OnLog(int type, const std::string& message) {
    // An integration that logs an error while handling the "Error" event comes back here through
    // the log; without `reporting_` that would recurse without end.
    if (type != static_cast<int>(Engine::LogType::Error) || reporting_) return;
    reporting_ = true;
    Event("Error", std::vector<std::string>{"Condition:" + message, "Stack Trace:", "Version:" + version});
    reporting_ = false;
}

template <class Call>
void ZelvoAnalytics::Dispatch(const std::string&, const Call& call) {
    ZelvoAnalytics* analytics = main();
    if (!analytics || !analytics->log) return;
    char id[33];
    // Two 64-bit draws, each zero-padded to 16 hex digits, make 32 characters, and the terminator
    // fills the 33rd.
    std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(analytics->ids_()),
                  static_cast<unsigned long long>(analytics->ids_()));
    analytics->stamp_.id = id;
    analytics->stamp_.time = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    for (auto& integration : analytics->integrations_) call(*integration);
}

void ZelvoAnalytics::Event(const std::string& name) {
    Dispatch(name, [&](IAnalyticsIntegration& i) { i.Event(name); });
}
void ZelvoAnalytics::Event(const std::string& name, float sum) {
    Dispatch(name, [&](IAnalyticsIntegration& i) { i.Event(name, sum); });
}
void ZelvoAnalytics::Event(const std::string& name, const Segmentation& segmentation) {
    Dispatch(name, [&](IAnalyticsIntegration& i) { i.Event(name, segmentation); });
}
void ZelvoAnalytics::Event(const std::string& name, const std::vector<std::string>& keys) {
    Dispatch(name, [&](IAnalyticsIntegration& i) { i.Event(name, keys); });
}
void ZelvoAnalytics::Event(const std::string& name, float sum, const std::vector<std::string>& keys) {
    Dispatch(name, [&](IAnalyticsIntegration& i) { i.Event(name, sum, keys); });
}

}  // namespace Kestrov::Analytics
