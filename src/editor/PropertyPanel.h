#pragma once
// The editor's property panel: the values of a `PropertySheet` page (the level's attributes, a
// goal's parameters, a cell's contents' parameters) listed in the window's right column with their
// meanings, edited by mouse and keyboard.
//
// Mouse: the page buttons (level, goal, cell), "<" and ">" for the goal, a row starts typing its
// value ("ok" or Enter sets it, escape leaves it as it was), the last row adds a parameter
// ("NAME VALUE"). On the cell page a click on the field chooses the cell; a teleport's "pick"
// button makes the next field click its destination; a river's four arrows set its direction. The
// cell shown is ringed on the field, and so is where its teleport sends.
// The wheel over the panel scrolls its rows.
// Keyboard while open: 1, 2, 3 the pages, [ and ] choose a row, Enter types into it; while typing
// every key goes to the value (Backspace deletes).

#include <functional>
#include <string>

#include "editor/EditorLayout.h"
#include "editor/PropertySheet.h"
#include "editor/TextEntry.h"

namespace Kestrov::Editor {

class PropertyPanel {
public:
    // What the panel draws with (the editor scene's widgets).
    struct Painter {
        // A picture over a rectangle: "" a plain one, "Panel" a rounded one, "Ring" a ring.
        std::function<void(const EditorRect&, uint32_t color, const char* image)> box;
        std::function<void(float x, float y, const std::string& text, float size, uint32_t color, bool bold)>
            text;
        std::function<void(const EditorRect&, const std::string& label, bool on)> button;
    };

    PropertyPanel(EditorModel& model, const EditorLayout& layout) : sheet_(model), layout_(layout) {}

    bool open() const { return open_; }
    void Toggle();
    // A press in the window: true when the panel took it (the tools then leave it alone).
    bool Click(float px, float py);
    // Whether presses on the field are the panel's (the cell page chooses cells).
    bool TakesField() const { return open_ && sheet_.page == PropertySheet::Page::Cell; }
    // A key typed: true when the panel took it.
    bool Key(char key);
    // Moves the rows shown by `rows` (down is positive), within the page's rows.
    void Scroll(int rows);
    // The back key: leaves typing or picking.
    void Back();
    void Draw(const Painter& painter) const;
    // Everything drawn depends on, to know when to draw again.
    std::string StateKey() const;
    // `report` names: panel (closed, or page and cell/goal), properties (name=value; ...),
    // panel-message, typing, panel-rows (the first row shown, the rows shown, the page's rows).
    std::string Report(const std::string& name) const;

    PropertySheet& sheet() { return sheet_; }
    const std::string& message() const { return message_; }

    // Where things are, for the window and for scripts.
    static EditorRect PageButton(const EditorLayout& layout, size_t page);  // 0 level, 1 goal, 2 cell.
    static EditorRect GoalButton(const EditorLayout& layout, bool next);
    static EditorRect ScrollButton(const EditorLayout& layout, bool down);
    // Row i of those shown (row 0 is the first shown); its "ok" button while typing; a teleport's
    // "pick"; a river's arrows (0 right, 1 top, 2 left, 3 bottom).
    static EditorRect Row(const EditorLayout& layout, size_t shown);
    static EditorRect RowButton(const EditorLayout& layout, size_t shown);
    static EditorRect RowArrow(const EditorLayout& layout, size_t shown, size_t arrow);
    static size_t RowsShown(const EditorLayout& layout);

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    void StartTyping(size_t row);
    void Commit();
    void Report(const Engine::Result<bool>& result, const std::string& done);
    void ShowRow(size_t row);

    PropertySheet sheet_;
    const EditorLayout& layout_;
    bool open_ = false;
    size_t first_ = 0;       // The first row shown.
    size_t selected_ = 0;    // The keyboard's row.
    size_t typing_ = kNone;  // The row being typed into (the rows' count: the new parameter's).
    TextEntry entry_;
    size_t picking_ = kNone;  // The teleport row whose destination the next field click sets.
    std::string message_;
    bool refused_ = false;
};

}  // namespace Kestrov::Editor
