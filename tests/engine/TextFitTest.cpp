// Texts are fitted as the draw list is built: wrapped to a label's box, shrunk when a word or the
// lines still do not fit, and kept inside the window. A measure of 10 pixels a character at a line
// height of 20 (half the height per character) makes the widths easy to follow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/TextLabel.h"
#include "engine/World.h"

using namespace Kestrov::Engine;

namespace {

struct FitCase {
    const char* name;
    std::string text;
    float x = 0;        // Scene units from the centre (60 pixels a unit, the window 540 wide).
    Vector2 box{0, 0};  // Scene units.
    TextLabel::Alignment alignment = TextLabel::Alignment::Center;
    std::string drawn;     // The text drawn, lines at '\n'.
    float lineHeight = 0;  // Pixels.
};

class TextFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFitTest, IsWrappedAndShrunkToItsBoxAndTheWindow) {
    const FitCase& c = GetParam();
    World world{1};
    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->orthographicSize = 8;  // 16 units on 960 pixels.
    auto* object = GameObject::Create("Text");
    object->localPosition = {c.x, 0, 0};
    auto* label = object->AddComponent<TextLabel>();
    label->text = c.text;
    label->fontSize = 1.0f / 3;  // 20 pixels.
    label->box = c.box;
    label->alignment = c.alignment;
    DrawList list;
    list.measureText = [](std::string_view line, float lineHeight, bool) {
        return static_cast<float>(line.size()) * lineHeight / 2;
    };
    list.Build(world, {540, 960});
    ASSERT_EQ(list.Count(DrawCommand::Kind::Text), 1u);
    const DrawCommand& command = list.commands.back();
    EXPECT_EQ(std::string(command.text), c.drawn);
    EXPECT_NEAR(command.size.y, c.lineHeight, 0.01f);
    EXPECT_NEAR(command.size.x, c.lineHeight, 0.01f);
    // The label's own text is left as it was set.
    EXPECT_EQ(label->text, c.text);
}

// 0.92 and its powers: the shrinking steps.
constexpr float k92 = 20 * 0.92f, k92x2 = 20 * 0.92f * 0.92f;

INSTANTIATE_TEST_SUITE_P(
    Texts, TextFitTest,
    ::testing::Values(
        FitCase{"AShortTextIsLeftAlone", "Play", 0, {0, 0}, TextLabel::Alignment::Center, "Play", 20},
        // A box of 2 units (120 pixels, 12 characters at full size) wraps at the spaces.
        FitCase{"ABoxWrapsAtSpaces",
                "Level complete! Well done",
                0,
                {2, 0},
                TextLabel::Alignment::Center,
                "Level\ncomplete!\nWell done",
                20},
        // Two lines (40 pixels) do not fit a box 0.62 units (37.2 pixels) high; one step smaller
        // (36.8) does.
        FitCase{"TooManyLinesShrink",
                "Level complete!",
                0,
                {1.5f, 0.62f},
                TextLabel::Alignment::Center,
                "Level\ncomplete!",
                k92},
        // At 0.6 units (36 pixels) it takes two steps (33.9).
        FitCase{"FewerPixelsTakeMoreSteps",
                "Level complete!",
                0,
                {1.5f, 0.6f},
                TextLabel::Alignment::Center,
                "Level\ncomplete!",
                k92x2},
        // "Wonderful" (9 characters, 90 pixels) in a box of 1.4 units (84 pixels): one step (82.8).
        FitCase{"AWordWiderThanItsBoxShrinks",
                "Wonderful",
                0,
                {1.4f, 0},
                TextLabel::Alignment::Center,
                "Wonderful",
                k92},
        // Without a box a text is not wrapped, but shrinks rather than cross the window's edges:
        // 60 characters are 600 pixels; the window leaves 540 less 2 % each side (518.4).
        FitCase{"ATextWiderThanTheWindowShrinks",
                std::string(60, 'x'),
                0,
                {0, 0},
                TextLabel::Alignment::Center,
                std::string(60, 'x'),
                k92x2},
        // Anchored 3 units right of the centre (450 pixels), a left-aligned text has 79 pixels left.
        FitCase{"ALeftAlignedTextNearTheRightEdge",
                "12345678",
                3,
                {0, 0},
                TextLabel::Alignment::Left,
                "12345678",
                k92},
        // The same text aligned to the right of that point has 440 pixels: it fits.
        FitCase{"ARightAlignedTextThereFits",
                "12345678",
                3,
                {0, 0},
                TextLabel::Alignment::Right,
                "12345678",
                20}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
