// The tutorial script's XML: the table of action classes and their names, what each element reads
// and writes back, the problems of a script that does not read, and the editor's one-line details.

#include <gtest/gtest.h>

#include "dialogue/ActionAddBomb.h"
#include "dialogue/ActionDelay.h"
#include "dialogue/ActionInfo.h"
#include "dialogue/ActionSay.h"
#include "dialogue/ActionSettings.h"

namespace Kestrov::Dialogues {
namespace {

// The two lists are compared as vectors, so the order and the number of rows count as well as the
// names. A new action class needs its row at the place where types() yields it, which for these
// nine is alphabetical by class name.
TEST(ActionInfo, EveryActionClassIsInTheTableByNameWithItsDisplayName) {
    const std::vector<std::pair<std::string, std::string>> expected{
        {"ActionAddBomb", "Add Bomb"},
        {"ActionCharacter", "Character"},
        {"ActionDelay", "Delay"},
        {"ActionHelper", "Helper"},
        {"ActionHighlightSlots", "Highlight Slots"},
        {"ActionLimitInteraction", "Limit Interaction"},
        {"ActionSay", "Say"},
        {"ActionSettings", "Settings"},
        {"ActionWaitNextMove", "Wait Next Move"},
    };
    std::vector<std::pair<std::string, std::string>> table;
    for (const auto& [className, factory] : ActionInfo::types()) {
        // The object is made through Create and not by the factory at hand, so the lookup by name
        // is checked along with the table.
        auto action = ActionInfo::Create(className);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->ClassName(), className);
        EXPECT_EQ(action->ToString(), action->name);
        table.emplace_back(className, action->name);
    }
    EXPECT_EQ(table, expected);
    EXPECT_EQ(ActionInfo::Create("ActionDance"), nullptr);
    // No class of this name is in the table, yet GetName answers: the display name is worked out
    // from the text alone. The leading "Action" is dropped and each further capital gets its own
    // blank, so a run of capitals is spread out letter by letter.
    EXPECT_EQ(ActionInfo::GetName("ActionXMLReader"), "X M L Reader") << "a blank before every capital";
}

TEST(ActionInfo, AScriptReadsBackAsItWasWritten) {
    // The script is compared character by character after the round trip, so it is already in the
    // writer's own form: no blanks between elements, the attributes in the order they are written,
    // flags as 0 or 1. The two speeches cover the key and the text branch, and "&amp;" has to be
    // unescaped on reading and escaped again on writing.
    const std::string script =
        "<actions>"
        "<ActionAddBomb prefab=\"SimpleBomb\" slots=\"(1, 2);(-3, 4)\"/>"
        "<ActionCharacter prefab=\"Kes\" corner=\"1\" type=\"1\" pose=\"Wave\"/>"
        "<ActionDelay>2.5</ActionDelay>"
        "<ActionHelper slots=\"(0, 0)\" looping=\"2\" autohide=\"0\"/>"
        "<ActionHighlightSlots slots=\"(5, 5)\" autohide=\"1\"/>"
        "<ActionLimitInteraction slots=\"(1, 1);(2, 1)\" disable=\"0\"/>"
        "<ActionSay corner=\"1\" localized=\"1\" key=\"hello\"/>"
        "<ActionSay corner=\"0\" localized=\"0\" text=\"Hi &amp; bye\"/>"
        "<ActionSettings mBooster=\"0\" sBooster=\"1\" rollback=\"0\" hints=\"1\" keyPath=\"swap\"/>"
        "<ActionWaitNextMove skip=\"1\"/>"
        "</actions>";
    ActionInfo::Script read = ActionInfo::ParseScript(script);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(read.problems.empty()) << read.problems.front().message;
    // This has to be an ASSERT, because actions[2] is read below.
    ASSERT_EQ(read.actions.size(), 10u);
    EXPECT_EQ(ActionInfo::WriteScript(read.actions), script);
    const auto* delay = dynamic_cast<const ActionDelay*>(read.actions[2].get());
    ASSERT_NE(delay, nullptr);
    EXPECT_FLOAT_EQ(delay->duration, 2.5f);
}

TEST(ActionInfo, AbsentAttributesKeepTheDefaultsAndSayReadsOnlyItsOwnText) {
    // The root is <a> here and <actions> elsewhere, and both read: the actions are found whatever
    // the root is called.
    ActionInfo::Script read = ActionInfo::ParseScript(
        "<a><ActionSettings/><ActionDelay/><ActionSay key=\"k\" text=\"t\"/>"
        "<ActionSay localized=\"1\" key=\"k\" text=\"t\"/><ActionSay localized=\"true\" text=\"t\"/></a>");
    ASSERT_EQ(read.actions.size(), 5u);
    // A dynamic_cast to a reference throws std::bad_cast when the element became another class,
    // which fails the test without a null check.
    const auto& settings = dynamic_cast<const ActionSettings&>(*read.actions[0]);
    EXPECT_TRUE(settings.mBooster && settings.sBooster && settings.rollback && settings.hints);
    EXPECT_EQ(settings.keyPath, "untitled");
    EXPECT_FLOAT_EQ(dynamic_cast<const ActionDelay&>(*read.actions[1]).duration, 1.0f);
    const auto& plain = dynamic_cast<const ActionSay&>(*read.actions[2]);
    EXPECT_EQ(plain.text, "t");
    EXPECT_EQ(plain.key, "") << "the key is read only when localized";
    const auto& localized = dynamic_cast<const ActionSay&>(*read.actions[3]);
    EXPECT_EQ(localized.key, "k");
    EXPECT_EQ(localized.text, "") << "the text is read only when not localized";
    EXPECT_FALSE(dynamic_cast<const ActionSay&>(*read.actions[4]).localized) << "only \"1\" is true";
}

TEST(ActionInfo, ElementsThatDoNotReadAreLeftOutAndNamed) {
    struct Case {
        const char* element;
        const char* problem;
    };
    // Each text is a fragment looked for in the message, so the wording around it may change. Most
    // cases spoil one value just outside its range or form, such as corner 2 where 0 to 1 is
    // allowed, or a cell without its brackets.
    const Case cases[] = {
        {"<ActionDance/>", "<ActionDance> is no dialogue action"},
        {"<ActionSay corner=\"2\" text=\"x\"/>", "\"corner\" is \"2\", not a whole number from 0 to 1"},
        {"<ActionCharacter type=\"show\"/>", "\"type\" is \"show\""},
        {"<ActionHelper looping=\"3\"/>", "\"looping\" is \"3\""},
        {"<ActionHighlightSlots slots=\"(1, 2);oops\"/>", "\"oops\" is no cell"},
        {"<ActionAddBomb prefab=\"SimpleBomb\" slots=\"1, 2\"/>", "\"1, 2\" is no cell"},
        {"<ActionDelay>soon</ActionDelay>", "the duration \"soon\""},
        {"<ActionDelay>-1</ActionDelay>", "the duration \"-1\""},
    };
    for (const Case& c : cases) {
        // A good delay stands before the bad element to show that one failure does not cost its
        // neighbours. The line breaks check that the offset counts from the start of the whole
        // text: "<actions>" and its break take 10 characters, the delay and its break 29, so the
        // bad element's "<" is at 39 and its name at 40.
        const std::string script = std::string("<actions>\n<ActionDelay>1</ActionDelay>\n") + c.element + "\n</actions>";
        ActionInfo::Script read = ActionInfo::ParseScript(script);
        ASSERT_EQ(read.actions.size(), 1u) << c.element << ": the good action stays, the bad one goes";
        ASSERT_EQ(read.problems.size(), 1u) << c.element;
        EXPECT_NE(read.problems[0].message.find(c.problem), std::string::npos) << read.problems[0].message;
        // The offset is that of the element's name, just after its "<".
        EXPECT_EQ(static_cast<size_t>(read.problems[0].offset), script.find(c.element) + 1) << c.element;
    }
    // The delay itself is complete and only the root's end tag is absent, yet the delay is not
    // kept: a document that is not well formed gives nothing at all, unlike a bad element in a
    // good document.
    ActionInfo::Script broken = ActionInfo::ParseScript("<actions><ActionDelay>1</ActionDelay>");
    EXPECT_TRUE(broken.actions.empty()) << "text that is not XML gives no actions";
    ASSERT_EQ(broken.problems.size(), 1u);
    EXPECT_NE(broken.problems[0].message.find("not XML"), std::string::npos);
    EXPECT_TRUE(ActionInfo::ParseScript("  ").problems.empty()) << "an empty script is no problem";
}

TEST(ActionInfo, DetailsDescribeEachActionOnOneLine) {
    // Several rows rest on defaults: an absent corner reads as Left, an absent type as show, and
    // an absent autohide as on, which is why the helper's line ends with "autohide". A localized
    // speech shows its key behind "@" in place of its text.
    const std::pair<const char*, const char*> cases[] = {
        {"<ActionDelay>2.5</ActionDelay>", "2.50 sec."},
        {"<ActionAddBomb prefab=\"SimpleBomb\" slots=\"(1, 2);(3, 4)\"/>", "SimpleBomb x2"},
        {"<ActionAddBomb/>", "N/A x0"},
        {"<ActionSay corner=\"1\" text=\"Hello\"/>", "Right: Hello"},
        {"<ActionSay localized=\"1\" key=\"hello\"/>", "Left: @hello"},
        {"<ActionCharacter prefab=\"Kes\" pose=\"Wave\"/>", "Left: show Kes (Wave)"},
        {"<ActionLimitInteraction disable=\"1\"/>", "all cells"},
        {"<ActionHelper slots=\"(1, 1)\" looping=\"1\"/>", "(1, 1) (ping-pong, autohide)"},
        {"<ActionWaitNextMove skip=\"1\"/>", "the move only"},
    };
    for (const auto& [element, details] : cases) {
        ActionInfo::Script read = ActionInfo::ParseScript(std::string("<a>") + element + "</a>");
        ASSERT_EQ(read.actions.size(), 1u) << element;
        EXPECT_EQ(read.actions[0]->GetDetails(), details) << element;
    }
    ActionInfo::Script say = ActionInfo::ParseScript("<a><ActionSay localized=\"1\" key=\"k\"/></a>");
    // The state pairs a fixed label with the same line that GetDetails gives for a localized
    // speech, corner first and then the key.
    EXPECT_EQ(say.actions[0]->GetState(), (std::vector<ActionInfo::StatePair>{{"Last Speach", "Left: @k"}}));
}

}  // namespace
}  // namespace Kestrov::Dialogues
