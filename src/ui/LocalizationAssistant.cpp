/*
 * Picks a language when the component awakes, reads its XML file into the phrase table and answers
 * lookups from that table. Awake hands ChooseLanguage's result to LearnLanguage, which stores the
 * name in the preferences and replaces the table with what Load and ParsePhrases return. The
 * stored name is what a later ChooseLanguage looks at first.
 */
#include "ui/LocalizationAssistant.h"

#include <algorithm>
#include <pugixml.hpp>

#include "engine/World.h"
#include "ui/UISources.h"

namespace Kestrov::UI {

namespace {
constexpr const char* kLanguageKey = "Language";
}

// A lookup can insert, so it needs a non-const object. Later insertions leave the returned
// reference valid, but replacing the table in LearnLanguage does not.
const std::string& LocalizationAssistant::operator[](const std::string& key) {
    auto it = phrases.find(key);
    if (it == phrases.end()) it = phrases.emplace(key, key).first;
    return it->second;
}

std::string LocalizationAssistant::Text(const std::string& key) {
    LocalizationAssistant* localization = main();
    return localization ? (*localization)[key] : key;
}

std::map<std::string, std::string> LocalizationAssistant::ParsePhrases(const std::string& text,
                                                                       const std::string& fileName) {
    std::map<std::string, std::string> result;
    if (text.empty()) return result;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_string(text.c_str());
    if (!parsed) {
        Engine::LogWarning("Language file " + fileName + " does not parse: " + parsed.description() +
                           " at offset " + std::to_string(parsed.offset));
        // Still empty here, so a file that breaks off halfway gives no phrases rather than some of
        // them.
        return result;
    }
    for (pugi::xml_node phrase : document.document_element().children("phrase")) {
        // The attributes count by position, whatever their names; an element with fewer than two
        // is skipped.
        pugi::xml_attribute key = phrase.first_attribute();
        pugi::xml_attribute value = key ? key.next_attribute() : pugi::xml_attribute();
        if (!key || !value) continue;
        result[key.value()] = value.value();  // A key defined twice keeps the later text.
    }
    return result;
}

std::map<std::string, std::string> LocalizationAssistant::Load(SystemLanguage language) {
    const std::string path = "Languages/" + std::string(SystemLanguageName(language));
    auto text = Engine::World::Current().resources().LoadText(path);
    if (!text) return {};
    return ParsePhrases(*text, path);
}

SystemLanguage LocalizationAssistant::ChooseLanguage() const {
    auto& store = Engine::World::Current().preferences();
    std::optional<SystemLanguage> chosen;
    if (store.HasKey(kLanguageKey)) {
        // A stored name that names no language at all falls back like an unsupported one.
        chosen = ParseSystemLanguage(store.GetString(kLanguageKey));
    } else {
        chosen = use_system_language_by_default ? DeviceLanguage() : default_language;
    }
    auto supported = [this](SystemLanguage l) {
        return std::find(languages.begin(), languages.end(), l) != languages.end();
    };
    if (chosen && supported(*chosen)) return *chosen;
    // The test for an empty list guards the front() call below, which would be undefined on an
    // empty vector. With only French listed, a stored German ends up as French.
    if (supported(SystemLanguage::English) || languages.empty()) return SystemLanguage::English;
    return languages.front();
}

void LocalizationAssistant::Awake() { LearnLanguage(ChooseLanguage()); }

void LocalizationAssistant::LearnLanguage(SystemLanguage language) {
    current_language = language;
    // Fall-back choices are saved too, so once this has run the device language is not consulted
    // again while the key remains.
    Engine::World::Current().preferences().SetString(kLanguageKey, std::string(SystemLanguageName(language)));
    // Replaces the whole table, so texts put in through Set or added by lookups are dropped. If
    // nothing loads, lookups give back their keys.
    phrases = Load(language);
}

}  // namespace Kestrov::UI
