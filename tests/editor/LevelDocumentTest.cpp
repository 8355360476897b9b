/*
 * Checks that opening a level file and saving it loses and reformats nothing. One test runs over
 * the level files in the content folder and compares each saved copy with its source on disk. The
 * other builds level text in memory, with names the game does not know, and takes it through open,
 * text and save. Both compare whole strings, so a change in attribute order, spacing or
 * indentation fails them just as a lost value does.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../engine/TempFolder.h"
#include "BuildPaths.h"
#include "editor/LevelDocument.h"
#include "engine/Resources.h"

using Kestrov::Editor::LevelDocument;
namespace fs = std::filesystem;

// Every shipped level, opened and saved unchanged, is the same file byte for byte.
TEST(LevelDocument, ShippedLevelsSaveByteForByte) {
    Kestrov::Engine::Testing::TempFolder folder;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(KESTROV_CONTENT_DIR) / "levels")) {
        if (entry.path().extension() != ".xml") continue;
        SCOPED_TRACE(entry.path().string());
        auto document = LevelDocument::Open(entry.path());
        // An assertion ends the whole test at the first level that fails to open, while the
        // expectations below let the loop go on to the next level.
        ASSERT_TRUE(document) << document.error();
        EXPECT_TRUE(document.value().ReadsBackExactly());
        EXPECT_FALSE(document.value().Modified());
        // The copy goes to the temporary folder under the same file name, so the content folder is
        // only read.
        const fs::path copy = folder.path() / entry.path().filename();
        ASSERT_TRUE(document.value().SaveAs(copy));
        EXPECT_EQ(Kestrov::Engine::Resources::ReadFile(copy).value(),
                  Kestrov::Engine::Resources::ReadFile(entry.path()).value());
        ++count;
    }
    // Without this, a folder holding no .xml file would pass, since the loop would check nothing.
    EXPECT_GT(count, 0);
}

// Parameters the game reads nowhere, on a content, a goal, an extension cell and the level, are
// written back with the rest.
TEST(LevelDocument, KeepsParametersTheGameDoesNotRead) {
    Kestrov::Engine::Testing::TempFolder folder;
    // The tabs, line ends and the space before "/>" matter here, because the saved file must equal
    // this string exactly.
    const std::string text =
        "<level type=\"MatchThreeSwapRule\" bonus=\"\" number=\"4\" deep=\"0\" deepHeight=\"12\" color=\"4\" "
        "r_colors=\"1\" size=\"(4, 4)\" star1=\"1\" star2=\"2\" star3=\"3\" moves=\"9\" path=\"\" "
        "physic=\"\" "
        "mask=\"\">\n"
        "\t<parameters>\n\t\t<param name=\"designerNote\" value=\"0\" color=\"100\">ask "
        "Ana</param>\n\t</parameters>\n"
        "\t<goals>\n\t\t<goal type=\"CollectSimpleChip\">\n"
        "\t\t\t<param name=\"count\" value=\"5\" color=\"100\" />\n"
        "\t\t\t<param name=\"futureWeight\" value=\"2.5\" coord=\"(1, 2)\" color=\"3\" />\n"
        "\t\t</goal>\n\t</goals>\n"
        "\t<extensions>\n\t\t<exten type=\"FutureExtension\">\n\t\t\t<slot coord=\"(1, 1)\">\n"
        "\t\t\t\t<param name=\"strength\" value=\"7\" color=\"100\" "
        "/>\n\t\t\t</slot>\n\t\t</exten>\n\t</extensions>\n"
        "\t<slots>\n\t\t<slot position=\"(0, 0)\">\n\t\t\t<c name=\"SimpleChip\" type=\"0\">\n"
        "\t\t\t\t<p name=\"sparkle\" value=\"1\" color=\"100\" />\n\t\t\t</c>\n\t\t</slot>\n\t</slots>\n"
        "\t<bigObjects />\n</level>\n";
    // The same with a root attribute of a newer game and "physic" and "mask" left out.
    std::string newer = text;
    const std::string optional = " physic=\"\" mask=\"\"";
    // The leading space in both strings keeps the attributes separated, giving path=""
    // season="winter"> at the end of the tag. If the text above no longer held the sought string,
    // find would give npos and replace would throw.
    newer.replace(newer.find(optional), optional.size(), " season=\"winter\"");
    const std::string bigObjects = "\t<bigObjects />\n";
    newer.erase(newer.find(bigObjects), bigObjects.size());
    const fs::path file = folder.Write("future.xml", text);
    auto document = LevelDocument::Open(file);
    ASSERT_TRUE(document) << document.error();
    EXPECT_TRUE(document.value().ReadsBackExactly()) << document.value().Text();
    ASSERT_TRUE(document.value().Save());
    EXPECT_EQ(Kestrov::Engine::Resources::ReadFile(file).value(), text);

    const fs::path newerFile = folder.Write("newer.xml", newer);
    auto newerDocument = LevelDocument::Open(newerFile);
    ASSERT_TRUE(newerDocument) << newerDocument.error();
    // Attributes and the bigObjects element absent from the file must stay absent, not come back
    // as empty ones.
    EXPECT_EQ(newerDocument.value().Text(), newer);
    // An edit that gives an optional attribute a value writes it.
    newerDocument.value().design.chipPhysic = "RealisticChipPhysic";
    // The attribute newly given a value is expected straight after the unknown one.
    EXPECT_NE(newerDocument.value().Text().find(" season=\"winter\" physic=\"RealisticChipPhysic\""),
              std::string::npos)
        << newerDocument.value().Text();
}
