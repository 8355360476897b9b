/*
 * Turns configuration rows into integration objects and back. Deserialize finds the row's class in
 * the `allTypes` table, creates an object with its defaults and overwrites just the settings the
 * JSON names; Serialize writes the same keys. Both reach a class's own texts through the pointers
 * its Settings returns. For a written row to be read back, FullName must equal the name in the
 * table.
 */
#include "ads/IAdIntegration.h"

#include "ads/AdColonyIntegration.h"
#include "ads/AdMobIntegration.h"
#include "ads/ChartboostIntegration.h"
#include "kit/JSONUtility.h"

namespace Kestrov::Ads {

using Kit::JSONUtility;
using Kit::JSONValue;

const std::vector<IAdIntegration::TypeEntry>& IAdIntegration::allTypes() {
    static const std::vector<TypeEntry> types{
        {AdMobIntegration::kFullName, [] { return std::make_unique<AdMobIntegration>(); }},
        {AdColonyIntegration::kFullName, [] { return std::make_unique<AdColonyIntegration>(); }},
        {ChartboostIntegration::kFullName, [] { return std::make_unique<ChartboostIntegration>(); }},
    };
    return types;
}

IAdIntegration::Parameters IAdIntegration::Serialize() {
    JSONValue::Map settings{{"typeMask", static_cast<int64_t>(typeMask)}, {"active", active}};
    for (auto& [name, field] : Settings()) settings.Set(name, *field);
    return {FullName(), JSONUtility::Serialize(JSONValue(std::move(settings)))};
}

Engine::Result<std::unique_ptr<IAdIntegration>> IAdIntegration::Deserialize(const Parameters& parameters) {
    std::unique_ptr<IAdIntegration> integration;
    for (const TypeEntry& type : allTypes())
        if (type.fullName == parameters.typeName) integration = type.create();
    const std::string where = "ad network \"" + parameters.typeName + "\"";
    if (!integration) return Engine::Error{"There is no " + where};
    // An empty text is read as {}, so such a row yields the class's defaults.
    auto json = JSONUtility::Read(parameters.json.empty() ? std::string_view("{}") : parameters.json);
    if (!json) return Engine::Error{"The settings of the " + where + " are no JSON: " + json.error()};
    if (!json->IsMap()) return Engine::Error{"The settings of the " + where + " are no JSON object"};
    // These pointers lead into the new object, so the assignments below fill it directly; an error
    // return destroys it half filled, and the caller never gets it.
    auto settings = integration->Settings();
    for (const auto& [name, value] : json->AsMap()) {
        if (name == "typeMask") {
            // For example, 3 passes, while 4, -1 and the text "3" are refused.
            if (!value.IsInt() || value.AsInt() < 0 || value.AsInt() > 3)
                return Engine::Error{"\"typeMask\" of the " + where + " is no ad type mask (0 to 3)"};
            integration->typeMask = static_cast<int>(value.AsInt());
            continue;
        }
        if (name == "active") {
            if (!value.IsBool()) return Engine::Error{"\"active\" of the " + where + " is no boolean"};
            integration->active = value.AsBool();
            continue;
        }
        std::string* field = nullptr;
        for (auto& [settingName, settingField] : settings)
            if (settingName == name) field = settingField;
        // A misspelt key stops the row here instead of leaving a default in place unnoticed.
        if (!field) return Engine::Error{"The " + where + " has no setting \"" + name + "\""};
        if (!value.IsString()) return Engine::Error{"\"" + name + "\" of the " + where + " is no text"};
        *field = value.AsString();
    }
    return integration;
}

}  // namespace Kestrov::Ads
