/*
 * Computes the rectangle of each control from the window's size and fixed measures, with no stored
 * state but that size. The places are chained: tools hang below the tabs, colours below the tools,
 * entries below the colours, and the buttons of a row start from the row's own rectangle, so
 * moving one block moves what follows it. The field takes the room left between the bars and side
 * panels, and Cell and CellAt convert between cells and pixels in opposite directions. Indexes are
 * not checked against the lists they belong to.
 */
#include "editor/EditorLayout.h"

#include <algorithm>
#include <cmath>

#include "app/PrototypeCatalogue.h"

namespace Kestrov::Editor {

namespace {
constexpr float kPad = 6;
constexpr float kTabW = 56, kTabH = 24;
constexpr float kToolH = 26;
constexpr float kEntryH = 28;
constexpr float kGoalH = 26;
}  // namespace

const std::vector<std::string>& EditorLayout::Tabs() {
    static const std::vector<std::string> tabs = {"chips", "blocks", "modifiers", "big",
                                                  "goals", "rules",  "bonuses",   "extras"};
    return tabs;
}

const std::vector<std::string>& EditorLayout::Tools() {
    static const std::vector<std::string> tools = {"erase", "hole", "wall|", "wall_"};
    return tools;
}

const std::vector<std::string>& EditorLayout::Attributes() {
    static const std::vector<std::string> attributes = {"width", "height", "moves", "colours",
                                                        "star1", "star2",  "star3"};
    return attributes;
}

const std::vector<EditorLayout::Command>& EditorLayout::Commands() {
    static const std::vector<Command> commands = {{"undo", 'z'}, {"redo", 'y'}, {"save", 's'},
                                                  {"sim", 'r'},  {"stop", 'x'}, {"play", 'p'},
                                                  {"auto", 'a'}, {"props", 'i'}};
    return commands;
}

// Tabs stand four to a row: index 5 is column 1 of row 1, at x = 6 + 58 = 64 and y = 44 + 6 + 26 =
// 76.
EditorRect EditorLayout::Tab(size_t index) const {
    const float x = kPad + static_cast<float>(index % 4) * (kTabW + 2);
    const float y = kTopBar + kPad + static_cast<float>(index / 4) * (kTabH + 2);
    return {x, y, kTabW, kTabH};
}

EditorRect EditorLayout::Tool(size_t index) const {
    // Tab 7 stands for the lowest row of tabs; a third row would need a higher index here, or the
    // tools would cover it.
    const float y = Tab(7).y + kTabH + kPad;
    return {kPad + static_cast<float>(index) * (kTabW + 2), y, kTabW, kToolH};
}

EditorRect EditorLayout::Color(size_t index) const {
    const float y = Tool(0).y + kToolH + kPad;
    // The palette's inner width is shared by seven swatches, (240 - 12) / 7, or about 32.6 pixels
    // each with a gap of 2.
    const float w = (kPalette - 2 * kPad) / 7;
    return {kPad + static_cast<float>(index) * w, y, w - 2, kToolH};
}

EditorRect EditorLayout::Entry(size_t index) const {
    const float y = Color(0).y + kToolH + kPad + static_cast<float>(index) * kEntryH;
    return {kPad, y, kPalette - 2 * kPad, kEntryH - 2};
}

size_t EditorLayout::EntriesShown() const {
    const float top = Entry(0).y;
    const float bottom = height_ - kBottomBar - kPad;
    // Only whole rows count: in a window 760 high, (704 - 170) / 28 = 19.07 gives 19. A window too
    // low for the list gives 0, as a negative number must not be cast to size_t.
    return bottom > top ? static_cast<size_t>((bottom - top) / kEntryH) : 0;
}

EditorRect EditorLayout::AttributeLabel(size_t index) const {
    // At a width of 1100 each of the seven values gets 152 pixels: 100 for the label and 52 for
    // its two buttons, which use 46 and leave a gap.
    const float w = (width_ - 2 * kPad - 24) / static_cast<float>(Attributes().size());
    return {kPad + static_cast<float>(index) * w, kPad, w - 52, kTopBar - 2 * kPad};
}

EditorRect EditorLayout::AttributeMinus(size_t index) const {
    const EditorRect label = AttributeLabel(index);
    return {label.x + label.w, label.y + 2, 22, label.h - 4};
}

EditorRect EditorLayout::AttributePlus(size_t index) const {
    const EditorRect minus = AttributeMinus(index);
    return {minus.x + 24, minus.y, 22, minus.h};
}

EditorRect EditorLayout::CommandButton(size_t index) const {
    return {kPad + static_cast<float>(index) * 78, height_ - kBottomBar + kPad, 74, kBottomBar - 2 * kPad};
}

EditorRect EditorLayout::Status() const {
    const EditorRect last = CommandButton(Commands().size() - 1);
    // The status takes what is left after the last command button, so a new command narrows it.
    const float x = last.x + last.w + kPad;
    return {x, last.y, width_ - x - kPad, last.h};
}

EditorRect EditorLayout::Right() const {
    return {width_ - kRight, kTopBar, kRight, height_ - kTopBar - kBottomBar};
}

EditorRect EditorLayout::GoalRow(size_t index) const {
    const EditorRect right = Right();
    // The 72 pixels kept free on the right hold exactly the three buttons: a gap of 2, two steps
    // of 24 and a last width of 22.
    return {right.x + kPad, right.y + kPad + 20 + static_cast<float>(index) * kGoalH, right.w - 2 * kPad - 72,
            kGoalH - 2};
}

EditorRect EditorLayout::GoalMinus(size_t index) const {
    const EditorRect row = GoalRow(index);
    return {row.x + row.w + 2, row.y, 22, row.h};
}

EditorRect EditorLayout::GoalPlus(size_t index) const {
    const EditorRect minus = GoalMinus(index);
    return {minus.x + 24, minus.y, 22, minus.h};
}

EditorRect EditorLayout::GoalRemove(size_t index) const {
    const EditorRect plus = GoalPlus(index);
    return {plus.x + 24, plus.y, 22, plus.h};
}

EditorRect EditorLayout::ProblemsTop() const {
    const EditorRect right = Right();
    // Room for five goal rows is kept, so the problems do not move as goals are added or removed.
    return {right.x + kPad, right.y + kPad + 20 + 5 * kGoalH + 8, right.w - 2 * kPad, 20};
}

EditorRect EditorLayout::SimulationTop() const {
    const EditorRect right = Right();
    return {right.x + kPad, right.y + right.h - 230, right.w - 2 * kPad, 20};
}

EditorRect EditorLayout::FieldArea() const {
    return {kPalette + kPad, kTopBar + kPad, width_ - kPalette - kRight - 2 * kPad,
            height_ - kTopBar - kBottomBar - 2 * kPad};
}

// Rounded down to whole pixels so cells stay equal and the field fits: at 1100 x 760 the area is
// 528 x 654, so a 7 x 7 field gets floor(75.4) = 75. The lower limit of 1 guards the division
// against an empty field.
float EditorLayout::CellPixels(Kit::int2 size) const {
    const EditorRect area = FieldArea();
    const float cells = std::max(1, size.x);
    const float rows = std::max(1, size.y);
    return std::floor(std::min(area.w / cells, area.h / rows));
}

EditorRect EditorLayout::Cell(Kit::int2 size, Kit::int2 cell) const {
    const EditorRect area = FieldArea();
    const float pixels = CellPixels(size);
    const float left = area.x + std::floor((area.w - pixels * static_cast<float>(size.x)) / 2);
    const float top = area.y + std::floor((area.h - pixels * static_cast<float>(size.y)) / 2);
    // Row 0 is the bottom row.
    return {left + static_cast<float>(cell.x) * pixels,
            top + static_cast<float>(size.y - 1 - cell.y) * pixels, pixels, pixels};
}

bool EditorLayout::CellAt(Kit::int2 size, float px, float py, Kit::int2& cell) const {
    // With that same 7 x 7 field the origin is (247, 114), so pixel (400, 600) is column 2 of
    // drawn row 6, which is cell (2, 0).
    const EditorRect origin = Cell(size, Kit::int2{0, size.y - 1});  // The top-left cell.
    const float pixels = CellPixels(size);
    if (pixels <= 0) return false;
    // Rounding down, not towards zero, gives -1 just left of the field; a plain cast would give 0
    // and take the click for the first column. The output cell is left untouched when the answer
    // is false.
    const int x = static_cast<int>(std::floor((px - origin.x) / pixels));
    const int row = static_cast<int>(std::floor((py - origin.y) / pixels));
    if (x < 0 || x >= size.x || row < 0 || row >= size.y) return false;
    cell = Kit::int2{x, size.y - 1 - row};
    return true;
}

// The tab index must be a valid index into Tabs. A multi-cell block or modifier is listed under
// "big" instead of its own kind, and "Wall" is left out of the extras, as the two wall tools place
// it.
std::vector<std::string> EditorLayout::Entries(const App::PrototypeCatalogue& catalogue, size_t tabIndex) {
    std::vector<std::string> names;
    const std::string& tab = Tabs()[tabIndex];
    for (const auto& entry : catalogue.entries()) {
        const bool big = entry.BigSize().has_value();
        bool shown = false;
        if (tab == "chips") shown = entry.kind == App::PrototypeCatalogue::Kind::Chip;
        if (tab == "blocks") shown = entry.kind == App::PrototypeCatalogue::Kind::Block && !big;
        if (tab == "modifiers") shown = entry.kind == App::PrototypeCatalogue::Kind::Modifier && !big;
        if (tab == "big") shown = big;
        if (tab == "goals") shown = entry.kind == App::PrototypeCatalogue::Kind::Goal;
        if (tab == "rules") shown = entry.kind == App::PrototypeCatalogue::Kind::Rule;
        if (tab == "bonuses") shown = entry.kind == App::PrototypeCatalogue::Kind::Bonus;
        if (tab == "extras")
            shown = entry.kind == App::PrototypeCatalogue::Kind::Extension && entry.name != "Wall";
        if (shown) names.push_back(entry.name);
    }
    return names;
}

}  // namespace Kestrov::Editor
