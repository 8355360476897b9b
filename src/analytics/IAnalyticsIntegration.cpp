/*
 * Supplies the default event overloads and turns integrations into configuration rows and back.
 * Deserialize finds the class by its full name, creates it with its defaults and writes the row's
 * settings through the field pointers from OwnSettings. Serialize reads through the same pointers,
 * so a setting listed there works in both directions. Initialize is not called here and is left to
 * the caller.
 */
#include "analytics/IAnalyticsIntegration.h"

#include "analytics/JsonLinesAnalytics.h"
#include "analytics/ServerAnalytics.h"
#include "kit/JSONUtility.h"

namespace Kestrov::Analytics {

using Kit::JSONUtility;
using Kit::JSONValue;

void IAnalyticsIntegration::Event(const std::string& name, float) { Event(name); }
void IAnalyticsIntegration::Event(const std::string& name, const Segmentation&) { Event(name); }
// Goes on to the segmentation overload, so a service overriding that one receives keyed events
// too; without such an override the event ends up as its plain name.
void IAnalyticsIntegration::Event(const std::string& name, const std::vector<std::string>& keys) {
    Event(name, KeysToSementation(keys));
}
void IAnalyticsIntegration::Event(const std::string& name, float, const std::vector<std::string>& keys) {
    Event(name, KeysToSementation(keys));
}

// For example, "level:3:hard" gives level the value 3, "mode:" gives mode an empty value, and
// "start" is skipped.
Segmentation IAnalyticsIntegration::KeysToSementation(const std::vector<std::string>& keys) {
    Segmentation map;
    for (const std::string& key : keys) {
        const auto first = key.find(':');
        if (first == std::string::npos) continue;
        const auto second = key.find(':', first + 1);
        const std::string value =
            key.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        map.emplace(key.substr(0, first), value);  // An earlier name stays.
    }
    return map;
}

// A new integration class needs an entry here, or Deserialize rejects the rows naming it. The list
// is built on the first call and shared afterwards.
const std::vector<IAnalyticsIntegration::TypeEntry>& IAnalyticsIntegration::allTypes() {
    static const std::vector<TypeEntry> types{
        {JsonLinesAnalytics::kFullName, [] { return std::make_unique<JsonLinesAnalytics>(); }},
        {ServerAnalytics::kFullName, [] { return std::make_unique<ServerAnalytics>(); }},
    };
    return types;
}

IAnalyticsIntegration::Parameters IAnalyticsIntegration::Serialize() {
    JSONValue::Map settings;
    Settings own = OwnSettings();
    for (auto& [name, field] : own.texts) settings.Set(name, *field);
    for (auto& [name, field] : own.numbers) settings.Set(name, static_cast<int64_t>(*field));
    return {FullName(), JSONUtility::Serialize(JSONValue(std::move(settings)))};
}

// Settings the row leaves out keep the defaults of the newly created object.
Engine::Result<std::unique_ptr<IAnalyticsIntegration>> IAnalyticsIntegration::Deserialize(
    const Parameters& parameters) {
    std::unique_ptr<IAnalyticsIntegration> integration;
    for (const TypeEntry& type : allTypes())
        if (type.fullName == parameters.typeName) integration = type.create();
    const std::string where = "analytics service \"" + parameters.typeName + "\"";
    if (!integration) return Engine::Error{"There is no " + where};
    // An empty settings text is read as an empty object, so a row may name just the class.
    auto json = JSONUtility::Read(parameters.json.empty() ? std::string_view("{}") : parameters.json);
    if (!json) return Engine::Error{"The settings of the " + where + " are no JSON: " + json.error()};
    if (!json->IsMap()) return Engine::Error{"The settings of the " + where + " are no JSON object"};
    // These pointers reach into the new integration, so each value lands in its field once
    // checked. On an error the partly filled object is destroyed on return and the caller gets
    // just the message.
    Settings own = integration->OwnSettings();
    for (const auto& [name, value] : json->AsMap()) {
        bool known = false;
        for (auto& [settingName, field] : own.texts) {
            if (settingName != name) continue;
            if (!value.IsString()) return Engine::Error{"\"" + name + "\" of the " + where + " is no text"};
            *field = value.AsString();
            known = true;
        }
        for (auto& [settingName, field] : own.numbers) {
            if (settingName != name) continue;
            // The upper limit also keeps the cast to int in range: 1000000000 passes, 1000000001
            // is an error.
            if (!value.IsInt() || value.AsInt() < 0 || value.AsInt() > 1'000'000'000)
                return Engine::Error{"\"" + name + "\" of the " + where + " is no whole number from 0"};
            *field = static_cast<int>(value.AsInt());
            known = true;
        }
        if (!known) return Engine::Error{"The " + where + " has no setting \"" + name + "\""};
    }
    return integration;
}

}  // namespace Kestrov::Analytics
