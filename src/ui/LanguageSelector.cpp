/*
 * Finds the current language's place in the supported list, moves one step from it, has the
 * localization component load and store the result, then fires the refresh event.
 */
#include "ui/LanguageSelector.h"

#include <algorithm>

#include "ui/LocalizationAssistant.h"
#include "ui/UISources.h"

namespace Kestrov::UI {

void LanguageSelector::Select(int direction) {
    LocalizationAssistant* localization = LocalizationAssistant::main();
    if (!localization || localization->languages.empty() || direction == 0) return;
    const auto& languages = localization->languages;
    const int count = static_cast<int>(languages.size());
    auto it = std::find(languages.begin(), languages.end(), localization->current_language);
    // From a language not in the list, stepping starts as if from the first.
    int index = it == languages.end() ? 0 : static_cast<int>(it - languages.begin());
    // Adding count before the second remainder keeps the index from going negative: with 3
    // languages, stepping back from 0 gives -1 % 3 = -1, then (-1 + 3) % 3 = 2.
    index = ((index + (direction > 0 ? 1 : -1)) % count + count) % count;
    localization->LearnLanguage(languages[index]);
    // Comes after LearnLanguage so that listeners look up the new phrases.
    UISources::current().onRefresh.Invoke();
}

}  // namespace Kestrov::UI
