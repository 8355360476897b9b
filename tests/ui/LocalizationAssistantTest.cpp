/*
 * Checks phrase lookup and parsing, the choice of language at start, stepping through languages,
 * and the completeness of the English texts. The assistant picks a language when its object
 * becomes active, using the stored preference and its list of supported languages, so tests set
 * both beforehand. The last test loads the real interface scene and compares the keys it uses with
 * the English table.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/World.h"
#include "ui/DinaLabel.h"
#include "ui/LanguageSelector.h"
#include "ui/LocalizationAssistant.h"
#include "ui/UISceneReader.h"

using namespace Kestrov;
using UI::LocalizationAssistant;
using UI::SystemLanguage;

namespace {

TEST(LocalizationAssistant, AMissingKeyReadsAsItselfAndJoinsTheTable) {
    Engine::World world(1);
    auto* object = Engine::GameObject::Create("Localization");
    auto* localization = object->AddComponent<LocalizationAssistant>();
    EXPECT_EQ((*localization)["launch/play"], "Play");
    // Counted without a lookup, because reading a missing key through the brackets adds it to the
    // table with itself as its text.
    EXPECT_EQ(localization->phrases.count("no/such/key"), 0u);
    EXPECT_EQ((*localization)["no/such/key"], "no/such/key");
    EXPECT_EQ(localization->phrases.count("no/such/key"), 1u);
    localization->Set("no/such/key", "Now there");
    EXPECT_EQ(LocalizationAssistant::Text("no/such/key"), "Now there");
}

// The first attribute is the key and the second the text, so the swapped phrase is stored as
// "swapped" with the text "b". Elements other than phrase and phrases with one attribute are
// skipped. Empty or broken documents give an empty table.
TEST(LocalizationAssistant, PhrasesAreReadByAttributePositionAndLaterDefinitionsWin) {
    Engine::World world(1);
    const auto phrases = LocalizationAssistant::ParsePhrases(
        "<phrases><phrase key='a' text='first'/><phrase text='swapped' key='b'/><note key='x' text='y'/>"
        "<phrase key='a' text='second'/><phrase key='lonely'/></phrases>",
        "test");
    EXPECT_EQ(phrases.at("a"), "second");
    EXPECT_EQ(phrases.at("swapped"), "b") << "the first attribute is the key, whatever its name";
    EXPECT_EQ(phrases.count("x"), 0u);
    EXPECT_EQ(phrases.count("lonely"), 0u);
    EXPECT_TRUE(LocalizationAssistant::ParsePhrases("", "test").empty());
    EXPECT_TRUE(LocalizationAssistant::ParsePhrases("<phrases><phrase", "test").empty());
}

// A stored language name and the supported languages, with the language that should be chosen from
// them.
struct Choice {
    const char* stored;  // nullptr: nothing stored.
    std::vector<SystemLanguage> supported;
    SystemLanguage expected;
};

class LanguageChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(LanguageChoice, FallsBackToEnglishThenToTheFirstSupported) {
    Engine::World world(1);
    const Choice& c = GetParam();
    if (c.stored) world.preferences().SetString("Language", c.stored);
    auto* object = Engine::GameObject::Create("Localization");
    object->SetActive(false);
    auto* localization = object->AddComponent<LocalizationAssistant>();
    localization->languages = c.supported;
    // Switched off so that the result does not depend on the language of the machine running the
    // test.
    localization->use_system_language_by_default = false;
    localization->default_language = SystemLanguage::English;
    object->SetActive(true);
    EXPECT_EQ(localization->current_language, c.expected);
    // The language actually chosen is written back, so an unsupported stored name is replaced by
    // the fallback.
    EXPECT_EQ(world.preferences().GetString("Language"), std::string(UI::SystemLanguageName(c.expected)));
}

// French is not supported in either list: the first falls back to English, the second has no
// English and takes its first entry, German. An unknown name is treated like an unsupported one.
// With nothing stored, the default English is not supported either, so Dutch is used.
INSTANTIATE_TEST_SUITE_P(
    Stored, LanguageChoice,
    ::testing::Values(
        Choice{"German", {SystemLanguage::English, SystemLanguage::German}, SystemLanguage::German},
        Choice{"French", {SystemLanguage::English, SystemLanguage::German}, SystemLanguage::English},
        Choice{"French", {SystemLanguage::German, SystemLanguage::Dutch}, SystemLanguage::German},
        Choice{"Klingon", {SystemLanguage::English}, SystemLanguage::English},
        Choice{nullptr, {SystemLanguage::Dutch}, SystemLanguage::Dutch}));

TEST(LanguageSelector, StepsWrapAtBothEnds) {
    Engine::World world(1);
    auto* object = Engine::GameObject::Create("Localization");
    object->SetActive(false);
    auto* localization = object->AddComponent<LocalizationAssistant>();
    localization->languages = {SystemLanguage::English, SystemLanguage::German, SystemLanguage::Dutch};
    // Fixes the starting point at index 0, so that one step back must wrap to Dutch at index 2 and
    // one step forward from there must wrap to English again.
    world.preferences().SetString("Language", "English");
    auto* selector = object->AddComponent<UI::LanguageSelector>();
    object->SetActive(true);
    selector->Select(-1);
    EXPECT_EQ(localization->current_language, SystemLanguage::Dutch);
    selector->Select(1);
    EXPECT_EQ(localization->current_language, SystemLanguage::English);
    selector->Select(1);
    EXPECT_EQ(localization->current_language, SystemLanguage::German);
    EXPECT_EQ(world.preferences().GetString("Language"), "German");
    // Switching language replaces the whole table, so no English phrases remain behind when the
    // new language has no file.
    EXPECT_TRUE(localization->phrases.empty()) << "there is no German file: an empty table";
}

TEST(EnglishTexts, HaveEveryKeyTheInterfaceAndTheGameAskFor) {
    Engine::World world(1);
    auto* root = Engine::GameObject::Create("UI");
    // The scene is loaded below an inactive root, as its components are merely searched for keys
    // here.
    root->SetActive(false);
    auto loaded = UI::UISceneReader::LoadScene(world.resources(), root);
    ASSERT_TRUE(loaded) << loaded.error();
    const auto english = LocalizationAssistant::Load(SystemLanguage::English);
    std::vector<std::string> keys = UI::UISceneReader::CollectKeys(root);
    // Guards against a hollow pass: with few or no keys collected, the loop at the end would have
    // little to check.
    ASSERT_GT(keys.size(), 20u);
    // Keys the game's other parts look up.
    for (const char* key : {"no-more-moves/title",
                            "no-more-moves/description",
                            "no-more-moves/continue",
                            "no-more-moves/break",
                            "notifications/lives-title",
                            "notifications/lives-message",
                            "notifications/i-miss-you-title",
                            "notifications/i-miss-you-message1",
                            "notifications/i-miss-you-message3",
                            "notifications/daily-title",
                            "rateit/later",
                            "conflict/offline",
                            "offline/cancel",
                            "invite/title",
                            "share/link-description",
                            "id/coin",
                            "id/tornado",
                            "booster/item/firework/1message",
                            "booster/item/tornado/mixing",
                            "item/noads/description"})
        keys.push_back(key);
    // Checks each key separately and goes on after a failure, so one run names all the missing
    // keys.
    for (auto& key : keys) EXPECT_TRUE(english.count(key)) << "English.xml lacks \"" << key << "\"";
}

}  // namespace
