#pragma once
// Where the editor's window puts things, in window pixels from the top-left: the attribute bar on
// top, the palette on the left (kind tabs, tools, chip colours, the prototypes of the kind), the
// field in the middle, goals, problems and simulator figures on the right, the command buttons at
// the bottom. A pure function of the window's size and the field's size, so a test (or a script)
// finds every control where the window draws it.

#include <string>
#include <vector>

#include "kit/int2.h"

namespace Kestrov::App {
class PrototypeCatalogue;
}

namespace Kestrov::Editor {

struct EditorRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    float cx() const { return x + w / 2; }
    float cy() const { return y + h / 2; }
};

class EditorLayout {
public:
    // The palette's kinds, in tab order.
    static const std::vector<std::string>& Tabs();
    // The tools' buttons after the tabs: paint is chosen by picking a prototype.
    static const std::vector<std::string>& Tools();
    // The attribute bar's values, each with a "-" and a "+".
    static const std::vector<std::string>& Attributes();
    // The command buttons at the bottom, with their keys.
    struct Command {
        std::string name;
        char key;
    };
    static const std::vector<Command>& Commands();
    // The prototypes a tab lists, in the catalogue's order.
    static std::vector<std::string> Entries(const App::PrototypeCatalogue& catalogue, size_t tab);

    EditorLayout(float width, float height) : width_(width), height_(height) {}

    EditorRect Tab(size_t index) const;
    EditorRect Tool(size_t index) const;
    // Chip colours: 0 is "any colour", 1 to 6 the colours 0 to 5.
    EditorRect Color(size_t index) const;
    EditorRect Entry(size_t index) const;
    size_t EntriesShown() const;
    EditorRect AttributeLabel(size_t index) const;
    EditorRect AttributeMinus(size_t index) const;
    EditorRect AttributePlus(size_t index) const;
    EditorRect CommandButton(size_t index) const;
    EditorRect Status() const;
    EditorRect Right() const;
    // Goal rows in the right panel, with their "-", "+" and remove buttons.
    EditorRect GoalRow(size_t index) const;
    EditorRect GoalMinus(size_t index) const;
    EditorRect GoalPlus(size_t index) const;
    EditorRect GoalRemove(size_t index) const;
    EditorRect ProblemsTop() const;
    EditorRect SimulationTop() const;

    // The field's area, and the cells of a field of `size` cells inside it (square cells, centred).
    EditorRect FieldArea() const;
    float CellPixels(Kit::int2 size) const;
    EditorRect Cell(Kit::int2 size, Kit::int2 cell) const;
    // The cell under a pixel, or false outside the field.
    bool CellAt(Kit::int2 size, float px, float py, Kit::int2& cell) const;

    float width() const { return width_; }
    float height() const { return height_; }

    static constexpr float kTopBar = 44;
    static constexpr float kBottomBar = 50;
    static constexpr float kPalette = 240;
    static constexpr float kRight = 320;

private:
    float width_;
    float height_;
};

}  // namespace Kestrov::Editor
