/*
 * Converts between SystemLanguage values, their text names and the two-letter codes found in
 * locale settings. Two constant tables carry the data: kNames is indexed by the enum's number and
 * serves both name functions, while kCodes is searched by DeviceLanguage. No state is kept between
 * calls, and the environment is read afresh each time. Names and codes don't mix: "de" is matched
 * by the locale lookup, "German" by ParseSystemLanguage.
 */
#include "ui/SystemLanguage.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace Kestrov::UI {

namespace {
// A name's position is its enum value: "English" is entry 10 and SystemLanguage::English is 10. An
// entry added, removed or moved here needs the same change in the enum, or each later name shifts
// to the wrong language.
constexpr std::array<std::string_view, 43> kNames = {"Afrikaans",
                                                     "Arabic",
                                                     "Basque",
                                                     "Belarusian",
                                                     "Bulgarian",
                                                     "Catalan",
                                                     "Chinese",
                                                     "Czech",
                                                     "Danish",
                                                     "Dutch",
                                                     "English",
                                                     "Estonian",
                                                     "Faroese",
                                                     "Finnish",
                                                     "French",
                                                     "German",
                                                     "Greek",
                                                     "Hebrew",
                                                     "Hungarian",
                                                     "Icelandic",
                                                     "Indonesian",
                                                     "Italian",
                                                     "Japanese",
                                                     "Korean",
                                                     "Latvian",
                                                     "Lithuanian",
                                                     "Norwegian",
                                                     "Polish",
                                                     "Portuguese",
                                                     "Romanian",
                                                     "Russian",
                                                     "SerboCroatian",
                                                     "Slovak",
                                                     "Slovenian",
                                                     "Spanish",
                                                     "Swedish",
                                                     "Thai",
                                                     "Turkish",
                                                     "Ukrainian",
                                                     "Vietnamese",
                                                     "ChineseSimplified",
                                                     "ChineseTraditional",
                                                     "Unknown"};

// ISO 639-1 codes of the locale names.
constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"nb", SystemLanguage::Norwegian},     {"no", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
};
}  // namespace

// The cast to an unsigned index lets one comparison cover both ends: 43 is past the table, and a
// negative value turns into a huge index, so both read as "Unknown".
std::string_view SystemLanguageName(SystemLanguage language) {
    const auto index = static_cast<size_t>(language);
    return index < kNames.size() ? kNames[index] : "Unknown";
}

// The match is exact and case-sensitive, so "english" gives none. "Unknown" is itself in the table
// and yields SystemLanguage::Unknown, which is a different answer from none.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<SystemLanguage>(i);
    return std::nullopt;
}

SystemLanguage DeviceLanguage() {
    // The first variable that is set and not empty decides, in the order POSIX gives them. With
    // LC_ALL empty and LANG "fr_FR.UTF-8" the result is French.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        const std::string_view locale(value);
        // The length test keeps a one-character value from being taken for a code. "C.UTF-8"
        // passes this line, but its code "C." is not in kCodes, so it ends as Unknown too.
        if (locale == "C" || locale == "POSIX" || locale.size() < 2) return SystemLanguage::Unknown;
        // Region and encoding are cut off, so "zh_CN" and "zh_TW" both give Chinese and not one of
        // the two script-specific values.
        const std::string_view code = locale.substr(0, 2);
        for (auto& [c, language] : kCodes)
            if (c == code) return language;
        // A code that is not in the table ends the search; later variables are not tried.
        return SystemLanguage::Unknown;
    }
    return SystemLanguage::Unknown;
}

}  // namespace Kestrov::UI
