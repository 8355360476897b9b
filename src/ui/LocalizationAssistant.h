#pragma once
// The phrase table of the current language: every text the player reads is looked up here by key
// ("no-more-moves/title"). A key without a phrase reads as the key itself (and is added), so a lookup
// never fails. Language files are XML at "Languages/<language name>": each child element named
// "phrase" gives a key (its first attribute) and a text (its second attribute).

#include <map>
#include <string>
#include <vector>

#include "kit/ComponentAssistant.h"
#include "ui/SystemLanguage.h"

namespace Kestrov::UI {

class LocalizationAssistant : public Kit::ComponentAssistant<LocalizationAssistant> {
    KESTROV_COMPONENT(LocalizationAssistant)
public:
    std::vector<SystemLanguage> languages{SystemLanguage::English};
    SystemLanguage current_language = SystemLanguage::English;
    SystemLanguage default_language = SystemLanguage::English;
    bool use_system_language_by_default = true;
    std::map<std::string, std::string> phrases;

    // Reads (adding the key as its own text when missing) and writes phrases.
    const std::string& operator[](const std::string& key);
    void Set(const std::string& key, const std::string& text) { phrases[key] = text; }
    // The text of a key, or the key itself when there is no current localization component.
    static std::string Text(const std::string& key);

    void LearnLanguage(SystemLanguage language);
    // The phrases of a language file; empty when the file is missing or empty (the reason is logged
    // as a warning when the file exists but does not parse).
    static std::map<std::string, std::string> Load(SystemLanguage language);
    static std::map<std::string, std::string> ParsePhrases(const std::string& text,
                                                           const std::string& fileName);
    // The language chosen at creation (stored choice, device language or default; then the
    // supported-language fall-backs).
    SystemLanguage ChooseLanguage() const;

protected:
    void Awake() override;
};

}  // namespace Kestrov::UI
