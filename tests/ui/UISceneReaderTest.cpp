/*
 * Feeds XML to UISceneReader and checks the objects it builds, the errors it returns and the scene
 * that ships with the game. Reading gives a result that holds either the root object or a message,
 * so each test checks for success or failure before it uses one or the other. The small documents
 * are given as text with a file name that serves only for messages. The shipped scene is loaded
 * through the world's resources under an inactive root, which is then activated so that its pages
 * and panels can be looked up.
 */
#include <gtest/gtest.h>

#include "engine/AnimationPlayer.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "ui/Button.h"
#include "ui/CPanel.h"
#include "ui/DinaLabel.h"
#include "ui/UIAssistant.h"
#include "ui/UISceneReader.h"

using namespace Kestrov;
using UI::UISceneReader;

namespace {

// One document covers the elements together, including defaults that one element takes from
// another.
TEST(UISceneReader, BuildsObjectsWithTheirComponents) {
    Engine::World world(1);
    auto read = UISceneReader::ReadDocument(R"(
        <object name="Popup" active="false" position="1,2" scale="0.5">
          <panel show="In" hide=""/>
          <clip name="In" preset="fade-in" length="0.4"/>
          <object name="Ok" position="0,-1">
            <sprite image="Button" tint="#102030" size="3,1" order="7"/>
            <button action="page:Field"/>
            <text key="common/ok" words="CurrentLevel" size="0.6" align="left"/>
          </object>
        </object>)",
                                            "Popup.xml", nullptr);
    ASSERT_TRUE(read) << read.error();
    Engine::GameObject* popup = read.value();
    EXPECT_FALSE(popup->activeSelf());
    // Two numbers are enough for a position; z becomes 0.
    EXPECT_EQ(popup->localPosition, Engine::Vector3(1, 2, 0));
    // A single number scales x and y alike and leaves z at 1.
    EXPECT_EQ(popup->localScale, Engine::Vector3(0.5f, 0.5f, 1));
    ASSERT_NE(popup->GetComponent<UI::CPanel>(), nullptr);
    EXPECT_EQ(popup->GetComponent<UI::CPanel>()->show, "In");
    // The document names no player: the clip element is what gives the object its AnimationPlayer.
    EXPECT_FLOAT_EQ(popup->GetComponent<Engine::AnimationPlayer>()->Length("In"), 0.4f);
    Engine::GameObject* ok = popup->FindChild("Ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetComponent<Engine::Sprite>()->tint, Engine::Color::FromHex(0x102030));
    // The button element has no size attribute, so it takes 3 x 1 from the sprite on the same
    // object.
    EXPECT_EQ(ok->GetComponent<UI::Button>()->size, Engine::Vector2(3, 1)) << "the sprite's size by default";
    EXPECT_EQ(ok->GetComponent<UI::Button>()->action, "page:Field");
    EXPECT_EQ(ok->GetComponent<Engine::TextLabel>()->alignment, Engine::TextLabel::Alignment::Left);
    // One text element yields two components: the TextLabel that draws and the DinaLabel that
    // supplies the words. Its key attribute marks the label as localized.
    EXPECT_TRUE(ok->GetComponent<UI::DinaLabel>()->localized);
}

// A faulty document and the start of the message it must produce.
struct BadDocument {
    const char* text;
    const char* message;
};
class UISceneReaderErrors : public ::testing::TestWithParam<BadDocument> {};

TEST_P(UISceneReaderErrors, NameTheFileTheObjectAndTheProblem) {
    Engine::World world(1);
    auto read = UISceneReader::ReadDocument(GetParam().text, "Broken.xml", nullptr);
    // Must stop the test here, because there is no error to read after a successful result.
    ASSERT_FALSE(read);
    // The parser's offset for a cut-off document is left out: it is the parser's business.
    EXPECT_EQ(read.error().substr(0, std::string(GetParam().message).size()), GetParam().message)
        << read.error();
}

// Each document has a single fault, so the message can't come from another one. Messages start
// with the file name and then name the object being read, if there is one: a nameless object, a
// wrong root element and text that doesn't parse have none to name. Only the beginning is
// compared, which is why the last entry may end at "offset ".
INSTANTIATE_TEST_SUITE_P(
    Documents, UISceneReaderErrors,
    ::testing::Values(
        BadDocument{"<object name='A'><sprite size='big'/></object>",
                    "Broken.xml: object \"A\": attribute size=\"big\" is not a number"},
        BadDocument{
            "<object name='A'><sprite tint='red'/></object>",
            "Broken.xml: object \"A\": attribute tint=\"red\" is not a colour (#RRGGBB or #RRGGBBAA)"},
        BadDocument{"<object name='A'><wobble/></object>",
                    "Broken.xml: object \"A\": unknown element <wobble>"},
        BadDocument{"<object name='A'><object/></object>", "Broken.xml: an <object> without a name"},
        BadDocument{"<object name='A'><text words='Nonsense'/></object>",
                    "Broken.xml: object \"A\": text: no live word \"Nonsense\""},
        BadDocument{"<object name='A'><clip name='X' preset='wiggle'/></object>",
                    "Broken.xml: object \"A\": unknown clip preset \"wiggle\""},
        BadDocument{"<object name='A' active='maybe'/>",
                    "Broken.xml: object \"A\": attribute active=\"maybe\" is not true or false"},
        BadDocument{"<panel/>", "Broken.xml: the root element must be <object>"},
        BadDocument{"<object name='A'>", "Broken.xml: does not parse: Start-end tags mismatch at offset "}));

TEST(UISceneReader, TheShippedSceneLoadsWithEveryPageTheGameNames) {
    Engine::World world(1);
    auto* root = Engine::GameObject::Create("UI");
    // Held inactive while the scene is read, so that the components start with all their pages and
    // panels present.
    root->SetActive(false);
    auto panels = UISceneReader::LoadScene(world.resources(), root);
    ASSERT_TRUE(panels) << panels.error();
    root->SetActive(true);
    world.Frame();  // Panels are collected when the scene starts.
    auto* ui = root->GetComponent<UI::UIAssistant>();
    ASSERT_NE(ui, nullptr);
    // Code that asks for a page by name has no compile-time check, so a page renamed or removed in
    // the scene file shows up here. The page name is added to the failure to tell which one is
    // missing.
    for (const char* page : {"LaunchMenu", "LevelList", "LevelSelectedPopup", "Loading", "Field",
                             "TargetIsReached", "YouWin", "YouLose", "Pause", "MoreLevels", "NotEnoughLifes", "BoostersMenu", "FirstPass", "Store"})
        EXPECT_NE(ui->FindPage(page), nullptr) << page;
    EXPECT_NE(ui->FindPanel("Question"), nullptr);
    EXPECT_TRUE(ui->FindPage("Field")->HasTag("SOUNDTRACK"));
    // Both values matter: the time scale of 0 stops the game only if the page is also flagged to
    // set it.
    EXPECT_TRUE(ui->FindPage("Pause")->setTimeScale);
    EXPECT_EQ(ui->FindPage("Pause")->timeScale, 0);
}

}  // namespace
