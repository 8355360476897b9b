/*
 * Checks how level documents are read, written and copied. A full parse turns text into a design
 * or into an error that names the faulty part, while a preload takes the number and stars from the
 * opening tag and keeps the raw text, from which a later load builds the full design. Writing is
 * checked against the same format, down to the exact text of shipped levels. The copy tests show
 * which lists a clone shares with its source, and the last tests cover the lookups in cells and
 * extensions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/World.h"
#include "level/LevelDesign.h"

using namespace Kestrov;
using Level::ItemColor;
using Level::LevelDesign;
using Level::LevelParameter;
using Level::SlotContent;

namespace {

// A document whose root carries the required attributes, with `root` replacing any of them by
// name (an empty value in `drop` removes it) and `extra` appended to the tag.
struct Root {
    // The tag is written in this order. The list parses without "physic", "mask" or "r_colors", so
    // those are the optional attributes, while dropping one of these makes the parse fail.
    std::vector<std::pair<std::string, std::string>> attributes = {{"type", "MatchThreeSwapRule"},
                                                                   {"bonus", ""},
                                                                   {"number", "3"},
                                                                   {"deep", "0"},
                                                                   {"deepHeight", "12"},
                                                                   {"color", "5"},
                                                                   {"size", "(7, 8)"},
                                                                   {"star1", "1000"},
                                                                   {"star2", "2000"},
                                                                   {"star3", "3000"},
                                                                   {"moves", "25"},
                                                                   {"path", ""}};
    // Replaces a value in place, so the attribute keeps its position, or appends a new attribute.
    // Values are not escaped: a '>' or an entity reaches the reader exactly as given.
    Root& Set(const std::string& name, const std::string& value) {
        for (auto& [n, v] : attributes)
            if (n == name) {
                v = value;
                return *this;
            }
        attributes.emplace_back(name, value);
        return *this;
    }
    // Dropping a name that is not present changes nothing. Returning the object lets calls be
    // chained on a temporary.
    Root& Drop(const std::string& name) {
        std::erase_if(attributes, [&](const auto& a) { return a.first == name; });
        return *this;
    }
    // The default children are the four lists that a document must have, each empty. The text
    // starts directly with "<level", which preloading depends on.
    std::string Text(const std::string& children = "<parameters/><goals/><extensions/><slots/>") const {
        std::string text = "<level";
        for (const auto& [n, v] : attributes) text += " " + n + "=\"" + v + "\"";
        return text + ">" + children + "</level>";
    }
};

class LevelDesignTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Log lines collect here so that a test can tell whether a preload used the opening tag
        // alone or fell back to a full parse, which logs one line.
        logged = world.log().Subscribe(
            [this](Engine::LogType, const std::string& text) { lines.push_back(text); });
    }
    Engine::World world{1};
    Engine::ScopedConnection logged;
    std::vector<std::string> lines;
};

TEST_F(LevelDesignTest, ReadsTheRootAttributes) {
    auto design = LevelDesign::Parse(Root().Set("physic", "RealisticChipPhysic").Text());
    ASSERT_TRUE(design.ok()) << design.error();
    EXPECT_EQ(design->type, "MatchThreeSwapRule");
    EXPECT_EQ(design->bonus, "");
    EXPECT_EQ(design->number, 3);
    EXPECT_EQ(design->colorCount, 5);
    EXPECT_EQ(design->fieldSize, (Kit::int2{7, 8}));
    EXPECT_EQ(design->firstStarScore, 1000);
    EXPECT_EQ(design->secondStarScore, 2000);
    EXPECT_EQ(design->thirdStarScore, 3000);
    EXPECT_EQ(design->movesCount, 25);
    EXPECT_EQ(design->chipPhysic, "RealisticChipPhysic");
    EXPECT_TRUE(design->randomizeColors);
    EXPECT_FALSE(design->deep);
    // The mask is reached through a pointer, and an absent attribute gives an empty list, not a
    // null pointer.
    EXPECT_TRUE(design->mask->empty());
    EXPECT_TRUE(design->IsLoaded());
    EXPECT_TRUE(design->bigObjects->empty()) << "an absent <bigObjects> means none";
}

TEST_F(LevelDesignTest, FlagsAreTrueOnlyForTheTextOne) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: attribute absent.
        bool deep;
        bool randomizeColors;
    };
    const Case cases[] = {
        {"r_colors absent keeps randomisation on", nullptr, false, true},
        {"r_colors 0 turns it off", "0", false, false},
        {"r_colors 1", "1", false, true},
        {"true is not 1", "true", false, false},
    };
    for (const auto& c : cases) {
        Root root;
        // One text feeds both flags. When it is null, "r_colors" is missing and defaults to on,
        // while "deep" keeps the "0" that Root gives it.
        if (c.text) root.Set("r_colors", c.text).Set("deep", c.text);
        auto design = LevelDesign::Parse(root.Text());
        ASSERT_TRUE(design.ok()) << c.name << ": " << design.error();
        EXPECT_EQ(design->randomizeColors, c.randomizeColors) << c.name;
        // Only the exact text "1" counts as true, so "true" switches both flags off without an
        // error.
        EXPECT_EQ(design->deep, c.text && std::string(c.text) == "1") << c.name;
    }
}

// The mask is a comma-separated list of colour numbers. Spaces around a number are ignored, and
// repeats are kept: "3,3" gives Yellow twice. An empty attribute means the same as an absent one.
TEST_F(LevelDesignTest, ReadsTheColourMask) {
    struct Case {
        const char* mask;  // nullptr: attribute absent.
        std::vector<ItemColor> colors;
    };
    const Case cases[] = {
        {nullptr, {}},
        {"", {}},
        {"0,2, 4", {ItemColor::Red, ItemColor::Blue, ItemColor::Purple}},
        {" 5 ", {ItemColor::Orange}},
        {"3,3", {ItemColor::Yellow, ItemColor::Yellow}},
    };
    for (const auto& c : cases) {
        Root root;
        if (c.mask) root.Set("mask", c.mask);
        auto design = LevelDesign::Parse(root.Text());
        ASSERT_TRUE(design.ok()) << (c.mask ? c.mask : "absent") << ": " << design.error();
        EXPECT_EQ(*design->mask, c.colors) << (c.mask ? c.mask : "absent");
    }
}

// Each case pairs a broken document with a piece of the expected error. Only that piece is
// searched for, so the line number in front of it and any further wording may vary.
TEST_F(LevelDesignTest, AMissingOrBadRequiredValueStopsTheLoadNamingIt) {
    struct Case {
        std::string text;
        std::string message;  // Expected part of the error.
    };
    std::vector<Case> cases;
    // Even "bonus" and "path", which may be empty, must be present. An absent attribute is an
    // error, not an empty value.
    for (const char* name : {"type", "bonus", "number", "deep", "deepHeight", "color", "size", "star1",
                             "star2", "star3", "moves", "path"})
        cases.push_back({Root().Drop(name).Text(), std::string("<level> has no \"") + name + "\" attribute"});
    for (const char* list : {"parameters", "goals", "extensions", "slots"}) {
        std::string children = "<parameters/><goals/><extensions/><slots/>";
        const std::string tag = std::string("<") + list + "/>";
        // The tag is built exactly as it stands in the string, so the search succeeds and erase
        // removes that one list.
        children.erase(children.find(tag), tag.size());
        cases.push_back({Root().Text(children), std::string("<level> has no <") + list + "> element"});
    }
    cases.push_back({Root().Set("moves", "many").Text(), "\"moves\" of <level>: \"many\" is not an integer"});
    // The whole text has to be an integer: "12.5" is refused, not cut down to 12.
    cases.push_back({Root().Set("star2", "12.5").Text(), "\"star2\" of <level>: \"12.5\" is not an integer"});
    cases.push_back({Root().Set("size", "7x8").Text(), "Can't to parse \"7x8\""});
    // The message quotes just the bad entry "red", not the whole mask.
    cases.push_back({Root().Set("mask", "0,red").Text(), "\"mask\" of <level>: \"red\" is not an integer"});
    cases.push_back(
        {Root().Text("<parameters/><goals/><extensions/><slots><slot position=\"(1 2)\"/></slots>"),
         "\"position\" of <slot>"});
    cases.push_back({Root().Text("<parameters/><goals/><extensions/><slots><slot/></slots>"),
                     "<slot> has no \"position\" attribute"});
    cases.push_back({Root().Text("<parameters/><goals/><extensions/><slots><slot position=\"(1, 2)\"><c "
                                 "name=\"Ice\"/></slot></slots>"),
                     "<c> has no \"type\" attribute"});
    // Numbers take a point as the decimal mark. "1,5" is refused instead of being read as 1 up to
    // the comma.
    cases.push_back(
        {Root().Text(
             "<parameters><param name=\"a\" value=\"1,5\"/></parameters><goals/><extensions/><slots/>"),
         "\"value\" of <param>: \"1,5\" is not a number"});
    cases.push_back({Root().Text("<parameters/><goals/><extensions/><slots/><bigObjects><bigObject "
                                 "position=\"(0, 0)\"/></bigObjects>"),
                     "<bigObject> has no <c> element"});
    // These two bypass Root, because the fault lies in the XML itself or in the name of the root
    // element.
    cases.push_back({"<level", "the XML does not parse"});
    cases.push_back({"<levels/>", "the root element is <levels>, not <level>"});
    for (const auto& c : cases) {
        auto design = LevelDesign::Parse(c.text);
        ASSERT_FALSE(design.ok()) << c.text;
        EXPECT_NE(design.error().find(c.message), std::string::npos)
            << c.text << "\n  gave: " << design.error();
    }
}

TEST_F(LevelDesignTest, ErrorsNameTheLineOfTheElement) {
    auto design = LevelDesign::Parse(
        Root().Text("\n<parameters/>\n<goals/>\n<extensions/>\n<slots>\n<slot position=\"?\"/></slots>"));
    ASSERT_FALSE(design.ok());
    EXPECT_EQ(design.error().rfind("line 6: ", 0), 0u) << design.error();
}

TEST_F(LevelDesignTest, ReadsParametersAttributesInAnyOrder) {
    // The first parameter has its attributes shuffled and an unknown one added, which is ignored.
    // The second has only a name and the third only a value, to show the defaults.
    const std::string children =
        "<parameters>"
        "<param color=\"3\" coord=\"(2, -1)\" value=\"2.5\" name=\"a\" extra=\"ignored\">some text</param>"
        "<param name=\"b\"/>"
        "<param value=\"7\"/>"
        "</parameters><goals/><extensions/><slots/>";
    auto design = LevelDesign::Parse(Root().Text(children));
    ASSERT_TRUE(design.ok()) << design.error();
    const auto& parameters = *design->parameters;
    ASSERT_EQ(parameters.size(), 3u);
    EXPECT_EQ(parameters[0].name, "a");
    EXPECT_FLOAT_EQ(parameters[0].Float, 2.5f);
    EXPECT_EQ(parameters[0].Coordinate, (Kit::int2{2, -1}));
    EXPECT_EQ(parameters[0].ItemColor, ItemColor::Yellow);
    EXPECT_EQ(parameters[0].Text, "some text");
    EXPECT_EQ(parameters[1].Coordinate, (Kit::int2{0, 0})) << "no coord reads as (0, 0)";
    EXPECT_EQ(parameters[1].ItemColor, ItemColor::Unknown) << "no color reads as Unknown";
    EXPECT_EQ(parameters[1].Float, 0.0f);
    EXPECT_EQ(parameters[2].name, "");
    // Indexing by name looks the parameter up and appends a new one when nothing is found, so
    // merely reading a wrong name would make the list grow. The size is checked after both kinds
    // of access.
    EXPECT_EQ(design.value()["b"].name, "b");
    EXPECT_EQ(design->parameters->size(), 3u) << "an existing parameter is found";
    design.value()["new"].SetInt(4);
    ASSERT_EQ(design->parameters->size(), 4u) << "a missing one is created and appended";
    EXPECT_FLOAT_EQ(design->parameters->back().Float, 4.0f);
}

TEST_F(LevelDesignTest, ParameterViews) {
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Rounding halves away from zero
    // would give 3 for the first and fail.
    const std::pair<float, int> rounding[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4},
                                              {2.4f, 2}, {2.6f, 3}, {0.5f, 0},   {1.5f, 2}};
    for (auto [value, expected] : rounding) {
        LevelParameter parameter;
        parameter.Float = value;
        EXPECT_EQ(parameter.Int(), expected) << value << " rounds to the nearest, ties to even";
    }
    // Only exactly 1.0 is true. Neither 0.99, which rounds to 1, nor 2.0 counts, so the flag is
    // not simply "nonzero".
    const std::pair<float, bool> flags[] = {{1.0f, true}, {0.99f, false}, {2.0f, false}, {0.0f, false}};
    for (auto [value, expected] : flags) {
        LevelParameter parameter;
        parameter.Float = value;
        EXPECT_EQ(parameter.Bool(), expected) << value;
    }
    LevelParameter parameter;
    parameter.SetBool(true);
    EXPECT_EQ(parameter.Float, 1.0f);
    parameter.SetBool(false);
    EXPECT_EQ(parameter.Float, 0.0f);
}

TEST_F(LevelDesignTest, WritesParametersAsDocumentsExpect) {
    // The document owns the nodes and their strings, so it has to live as long as the nodes taken
    // from it below.
    pugi::xml_document document;
    LevelParameter bare;
    bare.Serialize(document.append_child("p"));
    LevelParameter full("layer");
    full.Float = 0.25f;
    full.Coordinate = {3, 4};
    full.ItemColor = ItemColor::Green;
    full.Text = "hello";
    full.Serialize(document.append_child("p"));
    pugi::xml_node first = document.first_child();
    std::vector<std::string> names;
    for (auto attribute : first.attributes()) names.push_back(attribute.name());
    // The comparison covers order as well as presence. A parameter without a name or with the
    // coordinate (0, 0) loses nothing, since reading gives those defaults back.
    EXPECT_EQ(names, (std::vector<std::string>{"value", "color"})) << "no name, no coord when (0, 0)";
    EXPECT_STREQ(first.attribute("color").value(), "100") << "an unset colour is written as 100";
    EXPECT_STREQ(first.text().get(), "");
    pugi::xml_node second = first.next_sibling();
    names.clear();
    for (auto attribute : second.attributes()) names.push_back(attribute.name());
    EXPECT_EQ(names, (std::vector<std::string>{"name", "value", "coord", "color"}));
    EXPECT_STREQ(second.attribute("value").value(), "0.25");
    EXPECT_STREQ(second.attribute("coord").value(), "(3, 4)");
    EXPECT_STREQ(second.attribute("color").value(), "1");
    EXPECT_STREQ(second.text().get(), "hello");
}

TEST_F(LevelDesignTest, WritesTheRootAttributesAndListsInTheirOrder) {
    LevelDesign design;
    design.type = "MatchThreeSwapRule";
    // A name and a mask are set on an otherwise default design, so the other values checked below,
    // such as the size (5, 5), are its defaults.
    design.mask->assign({ItemColor::Red, ItemColor::Blue, ItemColor::Purple});
    pugi::xml_document document;
    pugi::xml_node root = design.Serialize(document, "level");
    std::vector<std::string> names;
    for (auto attribute : root.attributes()) names.push_back(attribute.name());
    // The order is part of the written form: the shipped levels are compared with it as text, so
    // moving an attribute here would break that comparison.
    EXPECT_EQ(names, (std::vector<std::string>{"type", "bonus", "number", "deep", "deepHeight", "color",
                                               "r_colors", "size", "star1", "star2", "star3", "moves", "path",
                                               "physic", "mask"}));
    // The mask is written without spaces, although reading also accepts them.
    EXPECT_STREQ(root.attribute("mask").value(), "0,2,4");
    EXPECT_STREQ(root.attribute("size").value(), "(5, 5)");
    EXPECT_STREQ(root.attribute("deep").value(), "0");
    EXPECT_STREQ(root.attribute("r_colors").value(), "1");
    std::vector<std::string> children;
    for (auto child : root.children()) children.push_back(child.name());
    EXPECT_EQ(children,
              (std::vector<std::string>{"parameters", "goals", "extensions", "slots", "bigObjects"}));
}

// A design using every record, for the round trip.
LevelDesign EveryRecord() {
    // Several values differ from the defaults, such as 12 moves against 30, the size (9, 7)
    // against (5, 5) and colour randomisation turned off. A field that was not written or not read
    // would therefore come back changed.
    LevelDesign design;
    design.type = "MatchThreeSwapRule";
    design.bonus = "BombsBonus";
    design.chipPhysic = "StraightChipPhysic";
    design.randomizeColors = false;
    design.mask->assign({ItemColor::Orange, ItemColor::Red});
    design.number = 17;
    design.deep = true;
    design.deepHeight = 30;
    design.colorCount = 6;
    design.firstStarScore = 10;
    design.secondStarScore = 20;
    design.thirdStarScore = 40;
    design.movesCount = 12;
    design.fieldSize = {9, 7};
    design.path = "chapter 2/forest";
    design["timer"].Float = 90.5f;
    Level::LevelGoalInfo goal;
    goal.type = "ColorCollectionGoal";
    goal["count"].SetInt(1);
    goal["count_0"].SetInt(12);
    design.goals.push_back(goal);
    Level::LevelExtensionInfo wall("Wall");
    (*wall.At({2, 3}, Level::LevelExtensionInfo::CreateIfNeeded::Yes))["h"].SetBool(true);
    wall["note"].Text = "left edge";
    design.extensions.push_back(wall);
    Level::SlotSettings cell({2, 3});
    SlotContent chip("SimpleChip", SlotContent::Type::Chip);
    chip["color"].ItemColor = ItemColor::Blue;
    cell.content.push_back(chip);
    SlotContent ice("Ice", SlotContent::Type::Block);
    ice["layer"].SetInt(2);
    cell.content.push_back(ice);
    cell.content.emplace_back("Generator", SlotContent::Type::Modifier);
    design.slots.push_back(cell);
    // A cell with no content and a negative coordinate must survive the round trip as well.
    design.slots.emplace_back(Kit::int2{-1, 0});
    Level::BigObjectSettings bear;
    bear.position = {4, 4};
    bear.content = SlotContent("GummyBear", SlotContent::Type::Modifier);
    design.bigObjects->push_back(bear);
    return design;
}

TEST_F(LevelDesignTest, WritingAndReadingBackGivesTheSameDesign) {
    // The source is checked twice, by value and by text. The text comparison would also notice a
    // difference in form that equality does not look at.
    const LevelDesign design = EveryRecord();
    auto read = LevelDesign::Parse(design.ToXml());
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_TRUE(read.value() == design) << design.ToXml() << "\n---\n" << read->ToXml();
    EXPECT_EQ(read->ToXml(), design.ToXml());
}

TEST_F(LevelDesignTest, AnAbsentPhysicReadsBackAsEmptyText) {
    // Once read, an absent "physic" cannot be told from an empty one. The first writing adds the
    // empty attribute, and the design still compares equal afterwards.
    auto design = LevelDesign::Parse(Root().Text());
    ASSERT_TRUE(design.ok());
    EXPECT_EQ(design->chipPhysic, "");
    auto again = LevelDesign::Parse(design->ToXml());
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again.value() == design.value());
    EXPECT_NE(design->ToXml().find("physic=\"\""), std::string::npos);
}

TEST_F(LevelDesignTest, EveryShippedLevelSurvivesARoundTrip) {
    Engine::Resources resources;
    const auto documents = resources.LoadAllTexts("Levels");
    // The lower limit keeps the test from passing with an empty or wrong folder, where the loop
    // would check nothing.
    ASSERT_GE(documents.size(), 20u);
    int withoutPhysic = 0;
    for (const auto& document : documents) {
        auto design = LevelDesign::Parse(document.text);
        ASSERT_TRUE(design.ok()) << document.file << ": " << design.error();
        EXPECT_TRUE(design.value().type == "MatchThreeSwapRule" || design.value().type == "MatchClickRule" ||
                    design.value().type == "MatchChainRule")
            << document.file << ": " << design.value().type;
        const std::string written = design.value().ToXml();
        // Reading the written text again separates two kinds of failure: a lost value shows here,
        // while a mere change of form shows only in the comparison of the texts below.
        auto again = LevelDesign::Parse(written);
        ASSERT_TRUE(again.ok()) << document.file << ": " << again.error();
        EXPECT_TRUE(again.value() == design.value()) << document.file;
        // The shipped documents are in the written form, so writing one gives back its text, except
        // that an absent "physic" is written as an empty one.
        std::string expected = document.text;
        if (expected.find(" physic=\"") == std::string::npos) {
            ++withoutPhysic;
            // The empty attribute goes where the writer puts it, just before the mask. This relies
            // on such a document having a mask: without one, find returns npos and insert throws.
            expected.insert(expected.find(" mask=\""), " physic=\"\"");
            EXPECT_EQ(again.value().chipPhysic, "");
        }
        EXPECT_EQ(written, expected) << document.file;
    }
    // At least one such document has to exist, or the branch above would never have run.
    EXPECT_GT(withoutPhysic, 0) << "some shipped documents leave the physic out";
}

TEST_F(LevelDesignTest, PreloadReadsOnlyTheNumberAndStars) {
    const std::string text =
        Root()
            .Set("number", "42")
            .Set("moves", "7")
            .Text("<parameters/><goals/><extensions/><slots><slot position=\"(1, 1)\"/></slots>");
    // The slot and the 7 moves lie outside what a preload reads, so the design still shows the
    // default 30 and an empty slot list.
    auto preloaded = LevelDesign::Preload(text);
    ASSERT_TRUE(preloaded.ok()) << preloaded.error();
    EXPECT_FALSE(preloaded->IsLoaded());
    EXPECT_EQ(preloaded->number, 42);
    EXPECT_EQ(preloaded->thirdStarScore, 3000);
    EXPECT_EQ(preloaded->movesCount, 30) << "everything else keeps its default";
    EXPECT_TRUE(preloaded->slots.empty());
    // The full text has to be kept, because Load parses it later.
    EXPECT_EQ(preloaded->raw, text);
    // A temporary copy is handed over, so the preload may take its buffer while the local text
    // stays intact for the comparison.
    auto handedOver = LevelDesign::Preload(std::string(text));
    ASSERT_TRUE(handedOver.ok());
    EXPECT_EQ(handedOver->raw, text) << "a text handed over is kept whole";
    // An empty log proves that the short way was taken and no full parse happened.
    EXPECT_TRUE(lines.empty());

    // Load builds a new design from the kept text. The preloaded one does not change, so other
    // holders of it see no sudden switch.
    auto loaded = preloaded->Load();
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_TRUE(loaded->IsLoaded());
    EXPECT_EQ(loaded->movesCount, 7);
    EXPECT_EQ(loaded->slots.size(), 1u);
    EXPECT_FALSE(preloaded->IsLoaded()) << "the preloaded design is left as it was";
    EXPECT_EQ(preloaded->movesCount, 30);
    // Loading twice is harmless: a design that is already loaded is returned with equal content.
    auto same = loaded->Load();
    ASSERT_TRUE(same.ok());
    EXPECT_TRUE(same.value() == loaded.value()) << "loading a loaded design gives the design itself";
}

TEST_F(LevelDesignTest, ADocumentThatDoesNotOpenWithItsRootIsParsedFullyWithALogLine) {
    const std::string body = Root().Set("moves", "9").Text();
    // A declaration, leading spaces or a line break in front of the root is enough to rule out the
    // short way. The result is then complete, with the real 9 moves in place of the default.
    const std::string texts[] = {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body, "  " + body,
                                 "\n" + body};
    for (const auto& text : texts) {
        // The lines gather over the loop, so they are cleared to let each text prove its own
        // single message.
        lines.clear();
        auto design = LevelDesign::Preload(text);
        ASSERT_TRUE(design.ok()) << design.error();
        EXPECT_TRUE(design->IsLoaded()) << text;
        EXPECT_EQ(design->movesCount, 9);
        EXPECT_EQ(lines, std::vector<std::string>{"This level can't be preloaded!"});
    }
}

TEST_F(LevelDesignTest, PreloadHandlesOddOpeningTags) {
    // A '>' inside an attribute value ends the pattern early: the cut tag does not parse, so the
    // whole document is read instead of failing.
    auto arrow = LevelDesign::Preload(Root().Set("path", "a>b").Text());
    ASSERT_TRUE(arrow.ok()) << arrow.error();
    EXPECT_EQ(arrow->path, "a>b");
    EXPECT_EQ(lines, std::vector<std::string>{"This level can't be preloaded!"});
    // A root with no attributes does not match the pattern either.
    lines.clear();
    // Here the fallback fails too, as the required attributes are missing. The log line is still
    // written before the error is returned.
    EXPECT_FALSE(LevelDesign::Preload("<level></level>").ok());
    EXPECT_EQ(lines.size(), 1u);
    // A root that closes itself keeps working.
    auto closed = LevelDesign::Preload("<level number=\"4\" star1=\"1\" star2=\"2\" star3=\"3\"/>");
    ASSERT_TRUE(closed.ok()) << closed.error();
    EXPECT_EQ(closed->number, 4);
    // The opening tag lacks a star: the preload fails, naming it.
    auto missing = LevelDesign::Preload(Root().Drop("star3").Text());
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("\"star3\""), std::string::npos);
}

TEST_F(LevelDesignTest, PreloadReadsTheTagAsTheXmlReaderWould) {
    struct Case {
        std::string tag;  // Replaces the opening tag of a valid document.
        bool preloads;    // False: the whole document is parsed, after the log line.
        int number;       // 0: the document does not load at all.
    };
    // Holds all the other required attributes, so a document that falls back to the full parse can
    // succeed. A case then fails only because of how its own tag is written.
    const std::string rest =
        " star1=\"1\" star2=\"2\" star3=\"3\" type=\"MatchThreeSwapRule\" bonus=\"\" deep=\"0\" "
        "deepHeight=\"12\" color=\"4\" size=\"(6, 6)\" moves=\"9\" path=\"\"";
    // The entity &#55; stands for the character 7, so the short way cannot read it as digits and
    // the full parse yields 7. Line breaks, tabs and single quotes are no obstacle to the short
    // way.
    const Case cases[] = {
        {"<level number=\"5\"" + rest + ">", true, 5},
        {"<level\n\tnumber = '6'" + rest + "\n>", true, 6},
        {"<level number=\"&#55;\"" + rest + ">", false, 7},  // Only the reader decodes entities.
        {"<level number=\"5\" number=\"6\"" + rest + ">", true,
         5},                                         // Repeated: the first counts, as with the reader.
        {"<level number=5" + rest + ">", false, 0},  // Unquoted: not XML.
        {"<level number=\"5\"" + rest + "/x>", false, 0},
    };
    for (const auto& c : cases) {
        lines.clear();
        const std::string text = c.tag + "<parameters/><goals/><extensions/><slots/></level>";
        auto design = LevelDesign::Preload(text);
        // The number of log lines shows which way was taken, and this is checked before the
        // result, so it holds for the failing documents too.
        EXPECT_EQ(lines.size(), c.preloads ? 0u : 1u) << c.tag;
        if (c.number == 0) {
            EXPECT_FALSE(design.ok()) << c.tag;
            continue;
        }
        ASSERT_TRUE(design.ok()) << c.tag << ": " << design.error();
        EXPECT_EQ(design.value().number, c.number) << c.tag;
        // The fallback returns a complete design, so being loaded is exactly the opposite of
        // having been preloaded.
        EXPECT_EQ(design.value().IsLoaded(), !c.preloads) << c.tag;
    }
    // Every shipped document preloads to the values a full parse gives.
    for (const auto& document : Engine::Resources().LoadAllTexts("Levels")) {
        auto preloaded = LevelDesign::Preload(document.text);
        auto full = LevelDesign::Parse(document.text);
        ASSERT_TRUE(preloaded.ok() && full.ok()) << document.file;
        EXPECT_FALSE(preloaded.value().IsLoaded()) << document.file;
        EXPECT_EQ(preloaded.value().number, full.value().number);
        EXPECT_EQ(preloaded.value().firstStarScore, full.value().firstStarScore);
        EXPECT_EQ(preloaded.value().secondStarScore, full.value().secondStarScore);
        EXPECT_EQ(preloaded.value().thirdStarScore, full.value().thirdStarScore);
    }
}

TEST_F(LevelDesignTest, DerivedAreas) {
    // The deep height of 20 counts only once the flag is on: the area then grows from 7 by 8 to 7
    // by 20, while the active area stays at the field size.
    LevelDesign design;
    design.fieldSize = {7, 8};
    design.deepHeight = 20;
    EXPECT_EQ(design.area(), (Kit::area({0, 0}, {7, 8})));
    design.deep = true;
    EXPECT_EQ(design.area(), (Kit::area({0, 0}, {7, 20})));
    EXPECT_EQ(design.activeArea(), (Kit::area({0, 0}, {7, 8})));
    design.SetWidth(9);
    EXPECT_EQ(design.width(), 9);
}

// A clone has its own cells, goals and extensions, but its parameters, mask and big objects are
// the same lists as in the source. Changes to those pass through even though the source is const.
TEST_F(LevelDesignTest, CloneCopiesCellsGoalsAndExtensionsButSharesTheRest) {
    const LevelDesign source = EveryRecord();
    LevelDesign copy = source.Clone();
    copy.slots[0].content.clear();
    copy.goals[0]["count_0"].SetInt(1);
    copy.extensions[0].ClearSlots();
    EXPECT_EQ(source.slots[0].content.size(), 3u);
    EXPECT_EQ(source.goals[0].FindParameter("count_0")->Int(), 12);
    EXPECT_EQ(source.extensions[0].slotParameters.size(), 1u);
    // The timer was 90.5 and the mask had two colours. After these lines the source itself reads 5
    // and three colours, and its big objects are gone.
    copy["timer"].SetInt(5);
    copy.mask->push_back(ItemColor::Green);
    copy.bigObjects->clear();
    EXPECT_EQ(LevelParameter::Find(*source.parameters, "timer")->Int(), 5) << "parameters are shared";
    EXPECT_EQ(source.mask->size(), 3u) << "the mask is shared";
    EXPECT_TRUE(source.bigObjects->empty()) << "big objects are shared";
}

TEST_F(LevelDesignTest, AnUnsharedCopyEqualsItsSourceAndKeepsEveryChangeToItself) {
    const LevelDesign source = EveryRecord();
    // The reference copy has to be unshared too. A clone would share lists with the source and
    // change along with it, so the final comparison could not notice the damage.
    const LevelDesign before = source.Unshared();
    LevelDesign copy = source.Unshared();
    EXPECT_EQ(copy, source);
    copy.slots[0].content.clear();
    copy.goals[0]["count_0"].SetInt(1);
    copy.extensions[0].ClearSlots();
    copy["timer"].SetInt(5);
    copy.mask->push_back(ItemColor::Green);
    // The changes touch the cells, goals and extensions and also the three lists that a clone
    // would share, so a list left shared by mistake makes the source differ from the reference.
    copy.bigObjects->emplace_back();
    EXPECT_EQ(source, before) << "no list of the source changed";
    EXPECT_NE(copy, source);
}

// Chip and block are views on one content list: each looks for the first entry of its type and
// gives null if there is none.
TEST(SlotSettingsTest, ChipAndBlockViews) {
    Level::SlotSettings cell({1, 1});
    cell.content.emplace_back("Ice", SlotContent::Type::Block);
    cell.content.emplace_back("SimpleChip", SlotContent::Type::Chip);
    cell.content.emplace_back("StoneChip", SlotContent::Type::Chip);
    ASSERT_NE(cell.chip(), nullptr);
    EXPECT_EQ(cell.chip()->name, "SimpleChip") << "the first chip";
    EXPECT_EQ(cell.block()->name, "Ice");
    // Setting the chip removes both existing chips and puts the new one at the end, so Ice and
    // Pearl remain.
    cell.SetChip(SlotContent("Pearl", SlotContent::Type::Chip));
    ASSERT_EQ(cell.content.size(), 2u) << "every chip was replaced by the one new chip";
    EXPECT_EQ(cell.content.back().name, "Pearl");
    // An empty optional means removal without a replacement, and the chip is left alone.
    cell.SetBlock(std::nullopt);
    EXPECT_EQ(cell.block(), nullptr);
    EXPECT_EQ(cell.content.size(), 1u);
    EXPECT_TRUE(cell.HasContent("Pearl"));
    EXPECT_FALSE(cell.HasContent("Ice"));
}

// Lookup must reflect the list as it is now, even when the list is changed directly. An index that
// was not refreshed after such a change would fail here.
TEST(LevelExtensionInfoTest, CellLookupFollowsTheList) {
    Level::LevelExtensionInfo info("AntiGravitation");
    using Create = Level::LevelExtensionInfo::CreateIfNeeded;
    // With No, a lookup that finds nothing leaves the list as it was and returns null.
    EXPECT_EQ(info.At({1, 2}, Create::No), nullptr);
    (*info.At({1, 2}, Create::Yes))["Top"].SetBool(true);
    EXPECT_EQ(info.At({1, 2}, Create::Yes), info.GetSlot({1, 2})) << "found, not created twice";
    EXPECT_EQ(info.slotParameters.size(), 1u);
    info.slotParameters.emplace_back(Kit::int2{5, 5});  // Appended directly.
    EXPECT_NE(info.GetSlot({5, 5}), nullptr);
    // Changing a coordinate through the list has to count for both keys: the old one stops
    // matching and the new one starts.
    info.slotParameters[1].coord = {6, 6};  // Moved in place.
    EXPECT_EQ(info.GetSlot({5, 5}), nullptr);
    EXPECT_NE(info.GetSlot({6, 6}), nullptr);
    EXPECT_TRUE(info.ContainsSlot([](const Level::SlotExtension& s) { return s.HasParameter("Top"); }));
    int count = 0;
    // The x values are 1 and, after the move, 6, which makes 7. An entry visited twice or skipped
    // would change the sum.
    for (const auto& slot : info) count += slot.coord.x;
    EXPECT_EQ(count, 7);
    info.ClearSlots();
    EXPECT_EQ(info.GetSlot({1, 2}), nullptr);
}

TEST(LevelExtensionInfoTest, KeepsItsInfoInsideAnotherElement) {
    Level::LevelExtensionInfo info("Dialogue");
    // The text looks like markup on purpose: it has to come back as plain text and not turn into a
    // child element.
    info["actions"].Text = "<say/>";
    (*info.At({3, 0}, Level::LevelExtensionInfo::CreateIfNeeded::Yes))["v"].SetInt(1);
    pugi::xml_document document;
    pugi::xml_node record = document.append_child("extension");
    info.SerializeInfo(record);
    // The data sits one level deeper, in an "info" child, with the cells and the general
    // parameters in separate elements, so it does not mix with the host element's own content.
    ASSERT_TRUE(record.child("info").child("slot"));
    ASSERT_TRUE(record.child("info").child("level"));
    // The type is given again here, so that the comparison with the original starts from the same
    // type.
    Level::LevelExtensionInfo back("Dialogue");
    Level::LevelXmlReader reader;
    back.DeserializeInfo(record, reader);
    // Faults are collected in the reader instead of being returned by the call, so its state must
    // be checked before the result is used.
    ASSERT_TRUE(reader.ok());
    EXPECT_TRUE(back == info);
    EXPECT_NE(back.GetSlot({3, 0}), nullptr);
}

TEST(LevelExtensionInfoTest, AnExtensionWithoutTypeYieldsNothing) {
    pugi::xml_document document;
    // The element has a valid cell but no type. An empty optional comes back, not an extension
    // with a blank type.
    document.load_string("<exten><slot coord=\"(1, 1)\"/></exten>");
    Level::LevelXmlReader reader;
    EXPECT_FALSE(Level::LevelExtensionInfo::CteateAndDeserialize(document.first_child(), reader).has_value());
}

}  // namespace
