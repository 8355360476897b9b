#pragma once
// The platform's language enumeration. Names are used as text in storage ("Language") and in the
// language files' resource paths ("Languages/English"); English is 10.

#include <optional>
#include <string>
#include <string_view>

namespace Kestrov::UI {

enum class SystemLanguage {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42
};

std::string_view SystemLanguageName(SystemLanguage language);
// The language of an exact name ("English"), or none.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name);
// The device's language from the locale settings (LC_ALL, LC_MESSAGES, LANG: "de_DE.UTF-8" is
// German); Unknown when none is set or known.
SystemLanguage DeviceLanguage();

}  // namespace Kestrov::UI
