/*
 * Runs the editor's show command on level documents written to a temporary folder and checks what
 * it prints. Each test fills in the command's fields, then calls Run with an output stream, an
 * error stream and a flag that says whether the output is a terminal. Run returns 0 and draws the
 * field as text, or returns 1 and names the file on the error stream. The first two tests draw the
 * same document, once without colours and once with them, so a change to it touches both.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "../engine/TempFolder.h"
#include "BuildPaths.h"
#include "editor/ShowCommand.h"

namespace {

// A 4 x 3 field: a hole, a red and a blue chip, ice over a chip, a gummy bear over four cells,
// generators on top, a river and glass (an untagged modifier), a wall on a left edge and one on a
// bottom edge.
const char* kDocument =
    R"xml(<level type="MatchThreeSwapRule" bonus="" number="7" deep="0" deepHeight="12" color="4" r_colors="1" size="(4, 3)" star1="10" star2="20" star3="30" moves="12" path="" physic="" mask="">
	<parameters />
	<goals>
		<goal type="CollectIce">
			<param name="count" value="1" color="100" />
		</goal>
	</goals>
	<extensions>
		<exten type="Wall">
			<slot coord="(2, 2)">
				<param name="v" value="1" color="100" />
			</slot>
			<slot coord="(1, 1)">
				<param name="h" value="1" color="100" />
			</slot>
		</exten>
	</extensions>
	<slots>
		<slot position="(1, 2)">
			<c name="SimpleChip" type="0"><p name="color" value="0" color="0" /></c>
			<c name="Generator" type="2" />
		</slot>
		<slot position="(2, 2)">
			<c name="SimpleChip" type="0"><p name="color" value="0" color="2" /></c>
			<c name="Generator" type="2" />
		</slot>
		<slot position="(3, 2)">
			<c name="SimpleChip" type="0" />
			<c name="Ice" type="1"><p name="layer" value="1" color="100" /></c>
		</slot>
		<slot position="(0, 1)"><c name="SimpleChip" type="0" /></slot>
		<slot position="(1, 1)"><c name="SimpleChip" type="0" /></slot>
		<slot position="(2, 1)"><c name="SimpleChip" type="0" /></slot>
		<slot position="(3, 1)"><c name="River" type="2"><p name="direction" value="4" color="100" /></c></slot>
		<slot position="(0, 0)"><c name="SimpleChip" type="0" /></slot>
		<slot position="(1, 0)"><c name="SimpleChip" type="0" /></slot>
		<slot position="(2, 0)"><c name="SimpleChip" type="0" /></slot>
		<slot position="(3, 0)"><c name="SimpleChip" type="0" /><c name="Glass" type="2"><p name="layer" value="1" color="100" /></c></slot>
	</slots>
	<bigObjects>
		<bigObject position="(1, 0)">
			<c name="GummyBear" type="2" />
		</bigObject>
	</bigObjects>
</level>
)xml";

}  // namespace

TEST(DesignView, ShowsEveryKindOfCellWallsAndTheKey) {
    Kestrov::Engine::Testing::TempFolder folder;
    Kestrov::Editor::ShowCommand show;
    show.files = {folder.Write("seven.xml", kDocument).string()};
    show.prototypes = std::string(KESTROV_CONTENT_DIR) + "/prototypes.xml";
    // The run below is told that it writes to a terminal, so "never" is needed to keep colour
    // codes out of the compared text.
    show.color = "never";
    std::ostringstream out, err;
    ASSERT_EQ(show.Run(out, err, true), 0) << err.str();
    // Rows are printed from the top down, so y = 2 comes first. Cell (0, 2) has no slot and shows
    // as a hole, while (3, 1) has a slot with only a river and shows as empty with its tag. The
    // bear at (1, 0) covers columns 1 and 2 of rows 0 and 1 and hides the chips there. The wall on
    // the left edge of (2, 2) is the bar between C0g and C2g, and the one under (1, 1) is the
    // dashes below it.
    EXPECT_EQ(out.str(),
              "number 7: MatchThreeSwapRule, 4 x 3, 12 moves, 4 colours, stars 10 / 20 / 30\n"
              "goal: CollectIce: count 1\n"
              "     0   1   2   3\n"
              "  2  ##  C0g|C2g I\n"
              "  1  C   gb  gb  . r\n"
              "         --\n"
              "  0  C   gb  gb  C +\n"
              "key:  ## hole  . (empty)  C SimpleChip  C0 SimpleChip, red  C2 SimpleChip, blue  I Ice  "
              "gb GummyBear (over several cells)\n"
              "tags:  r river  g generator  + another cell modifier (Glass)\n");
}

TEST(DesignView, ColoursChipsAndTagsOnATerminal) {
    Kestrov::Engine::Testing::TempFolder folder;
    Kestrov::Editor::ShowCommand show;
    show.files = {folder.Write("seven.xml", kDocument).string()};
    show.prototypes = std::string(KESTROV_CONTENT_DIR) + "/prototypes.xml";
    std::ostringstream out, err;
    ASSERT_EQ(show.Run(out, err, true), 0) << err.str();
    // Red chip code, the generator's green behind its tag.
    EXPECT_NE(out.str().find("\x1b[31mC0\x1b[0m\x1b[48;2;46;125;50mg\x1b[0m"), std::string::npos)
        << out.str();
    std::ostringstream plain;
    show.color = "auto";
    // With "auto" the last argument decides: for output that is no terminal, not one escape
    // character may appear.
    ASSERT_EQ(show.Run(plain, err, false), 0);
    EXPECT_EQ(plain.str().find('\x1b'), std::string::npos);
}

TEST(DesignView, ADocumentThatDoesNotReadIsNamed) {
    Kestrov::Engine::Testing::TempFolder folder;
    Kestrov::Editor::ShowCommand show;
    // The level element is never closed, so the document fails as XML before its content matters.
    show.files = {folder.Write("broken.xml", "<level type=\"MatchThreeSwapRule\">").string()};
    show.prototypes = std::string(KESTROV_CONTENT_DIR) + "/prototypes.xml";
    std::ostringstream out, err;
    EXPECT_EQ(show.Run(out, err, false), 1);
    EXPECT_NE(err.str().find("broken.xml"), std::string::npos) << err.str();
}
