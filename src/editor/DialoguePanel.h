#pragma once
// The editor's panel for the tutorial's actions (under the extras tab): the class to add (stepped
// with "<" and ">") and "add", the actions by class and details (a click selects one), "up",
// "down" and "remove" for the selected one, and its parameters, each with its controls: "<" and
// ">" step a value, "pick" makes clicks on the field toggle cells of its list until "done", "type"
// (or a click on the row) types a text (a speech that is no phrase key): Enter or "ok" sets it,
// escape or a click elsewhere leaves it as it was. The
// checker's problems with the script are shown on the rows of the actions they are about, and the
// selected action's cells are ringed on the field.
//
// The panel describes itself as widgets (a pure function of the model and its own state), which
// the editor's scene draws; a test (or a script) finds every control where the window draws it.

#include <optional>
#include <string>
#include <vector>

#include "editor/DialogueEditor.h"
#include "editor/EditorLayout.h"
#include "editor/TextEntry.h"

namespace Kestrov::Editor {

class EditorModel;

class DialoguePanel {
public:
    struct Widget {
        enum class Style { Button, ButtonOn, Text, Dim, Error, Row, Selected };  // Row: an action's.
        EditorRect rect;
        std::string label;
        Style style = Style::Text;
    };

    DialoguePanel(EditorModel& model, DialogueEditor& editor) : model_(model), editor_(editor) {}

    // Rows of the panel in `area` (the palette below the extras tab's entries).
    std::vector<Widget> Widgets(const EditorRect& area) const;
    // A click in the panel (taken, on a control or not); false when it was outside it.
    bool Click(const EditorRect& area, float px, float py);
    // While a cell list is picked, a click on the field toggles the cell; false otherwise.
    bool FieldClick(Kit::int2 cell);
    // The cells to ring on the field: the selected action's.
    std::vector<Kit::int2> SelectedCells() const;
    bool picking() const { return picking_.has_value(); }
    // While a text is typed every key is the panel's (true); Enter sets the text.
    bool Key(char key);
    // Leaves the text being typed as it was.
    void Back();
    bool typing() const { return entry_.active(); }

    // Where the controls are (for tests and scripts).
    static constexpr float kRow = 22;
    static EditorRect Row(const EditorRect& area, size_t row);
    static EditorRect AddPrevious(const EditorRect& area) { return Part(Row(area, 1), 0, 24); }
    static EditorRect AddNext(const EditorRect& area) { return Part(Row(area, 1), 1, 24); }
    static EditorRect AddButton(const EditorRect& area);
    EditorRect ActionRow(const EditorRect& area, size_t action) const;
    static EditorRect UpButton(const EditorRect& area);
    static EditorRect DownButton(const EditorRect& area);
    static EditorRect RemoveButton(const EditorRect& area);
    // The controls of the selected action's parameter rows: "<" and ">", or "pick" for cells.
    static EditorRect ParameterPrevious(const EditorRect& area, size_t parameter);
    static EditorRect ParameterNext(const EditorRect& area, size_t parameter);
    static EditorRect PickButton(const EditorRect& area, size_t parameter);
    // A text's "type" button (its "ok" while typing), where a list's "pick" is.
    static EditorRect TypeButton(const EditorRect& area, size_t parameter) {
        return PickButton(area, parameter);
    }
    // The panel's place: the palette below the extras tab's `entries` entries.
    static EditorRect Area(const EditorLayout& layout, size_t entries);
    static constexpr size_t kListRows = 8;

    // What `report` reads: the class to add, the selected action (1-based, 0 none), the status.
    std::string addClass() const;
    size_t selected() const { return selected_; }
    const std::string& status() const { return status_; }
    // Drawn state, to know when to draw again.
    std::string Key() const;

private:
    static EditorRect Part(const EditorRect& row, int place, float width);
    size_t FirstShown() const;
    size_t ActionCount() const;
    std::vector<DialogueEditor::Parameter> SelectedParameters() const;
    void Report(const Engine::Result<void>& result, const std::string& done);
    void StartTyping(const std::string& attribute);
    void SetTyped();

    EditorModel& model_;
    DialogueEditor& editor_;
    size_t addClass_ = 0;
    size_t selected_ = 0;  // 1-based; 0: none.
    std::optional<std::string> picking_;
    std::string status_;
    TextEntry entry_;
    std::string typed_;  // The attribute being typed.
};

}  // namespace Kestrov::Editor
