/*
 * Lays the dialogue editor out as a column of equal rows and turns presses on them into edits.
 * Widgets and Click work out the same rectangles from the area they are given, so both need the
 * same area or presses miss what is drawn. The script is read from the editor on each call; the
 * panel itself holds only the class to add, the selection, the attribute being picked or typed,
 * and the last status. The selection counts from 1, with 0 for none, so each call to the editor
 * passes one less.
 */
#include "editor/DialoguePanel.h"

#include <algorithm>
#include <cstdlib>

#include "editor/EditorModel.h"

namespace Kestrov::Editor {

namespace {
using Kind = DialogueEditor::Kind;

constexpr size_t kTitleRow = 0;
constexpr size_t kAddRow = 1;
constexpr size_t kListRow = 2;
// The list keeps its kListRows rows however few actions there are, so the buttons and parameters
// below it stay in place.
constexpr size_t kOrderRow = kListRow + DialoguePanel::kListRows;
constexpr size_t kParameterRow = kOrderRow + 1;
constexpr float kSmall = 22;
constexpr float kWide = 54;
constexpr size_t kProblemsShown = 4;

// The dots count towards the limit: ten characters cut to 8 leave five and "...". The limit must
// be at least 3, or the unsigned subtraction wraps.
std::string ClipText(const std::string& text, size_t most) {
    return text.size() <= most ? text : text.substr(0, most - 3) + "...";
}

// Steps through the game's own registry of action classes, so the order is that container's. The
// remainder keeps any index inside it; the registry must not be empty.
std::string ClassAt(size_t index) {
    const auto& types = Dialogues::ActionInfo::types();
    auto it = types.begin();
    std::advance(it, static_cast<ptrdiff_t>(index % types.size()));
    return it->first;
}

// A parameter's value as the row shows it.
std::string Shown(const DialogueEditor::Parameter& parameter, const std::string& value) {
    switch (parameter.kind) {
        case Kind::Bool:
            return value == "1" ? "on" : "off";
        case Kind::Choice: {
            // A negative number becomes a huge size_t, fails the range check and is shown as it is
            // written, like any number without a name.
            const size_t at = static_cast<size_t>(std::atoi(value.c_str()));
            return at < parameter.choices.size() ? parameter.choices[at] : value;
        }
        case Kind::Seconds:
            return value + " sec.";
        case Kind::Cells:
            return value.empty() ? "no cells" : value;
        case Kind::Key:
            return value.empty() ? "(none)" : "@" + value;
        default:
            return value.empty() ? "(none)" : "\"" + value + "\"";
    }
}
}  // namespace

EditorRect DialoguePanel::Row(const EditorRect& area, size_t row) {
    // Rows are kRow apart but 2 shorter, which leaves a gap between neighbours.
    return {area.x, area.y + static_cast<float>(row) * kRow, area.w, kRow - 2};
}

EditorRect DialoguePanel::Part(const EditorRect& row, int place, float width) {
    // Places are counted from the left with a gap of 2. At width 54, place 0 starts at 0 and place
    // 1 at 56.
    return {row.x + static_cast<float>(place) * (width + 2), row.y, width, row.h};
}

EditorRect DialoguePanel::AddButton(const EditorRect& area) {
    const EditorRect row = Row(area, kAddRow);
    return {row.x + row.w - kWide, row.y, kWide, row.h};
}

EditorRect DialoguePanel::ActionRow(const EditorRect& area, size_t action) const {
    // The shown window starts at FirstShown, so an action's row depends on the selection. Actions
    // outside the window get an empty rectangle.
    const size_t first = FirstShown();
    if (action < first || action >= first + kListRows) return {};
    return Row(area, kListRow + action - first);
}

EditorRect DialoguePanel::UpButton(const EditorRect& area) { return Part(Row(area, kOrderRow), 0, kWide); }
EditorRect DialoguePanel::DownButton(const EditorRect& area) { return Part(Row(area, kOrderRow), 1, kWide); }
EditorRect DialoguePanel::RemoveButton(const EditorRect& area) {
    const EditorRect row = Row(area, kOrderRow);
    return {row.x + row.w - kWide - 10, row.y, kWide + 10, row.h};
}

EditorRect DialoguePanel::ParameterPrevious(const EditorRect& area, size_t parameter) {
    const EditorRect row = Row(area, kParameterRow + parameter);
    // Leaves room for the next button and a gap of 2 on its right. In a row 200 wide this button
    // covers 154 to 176 and the next one 178 to 200.
    return {row.x + row.w - 2 * kSmall - 2, row.y, kSmall, row.h};
}

EditorRect DialoguePanel::ParameterNext(const EditorRect& area, size_t parameter) {
    const EditorRect row = Row(area, kParameterRow + parameter);
    return {row.x + row.w - kSmall, row.y, kSmall, row.h};
}

EditorRect DialoguePanel::PickButton(const EditorRect& area, size_t parameter) {
    const EditorRect row = Row(area, kParameterRow + parameter);
    return {row.x + row.w - kWide, row.y, kWide, row.h};
}

// The panel takes the space from the entry position numbered entries down to just above the bottom
// bar. The height stops at zero when the entries leave no room.
EditorRect DialoguePanel::Area(const EditorLayout& layout, size_t entries) {
    const EditorRect top = layout.Entry(entries);
    const float bottom = layout.height() - EditorLayout::kBottomBar - 4;
    return {top.x, top.y + 4, top.w, std::max(0.0f, bottom - top.y - 4)};
}

std::string DialoguePanel::addClass() const { return ClassAt(addClass_); }

size_t DialoguePanel::ActionCount() const { return editor_.Read().actions.size(); }

// Scrolls just far enough to put the selected action on the last row of the list. With selected_
// at kListRows + 2 the first index shown is 2, and the selected index, kListRows + 1, is the last.
size_t DialoguePanel::FirstShown() const { return selected_ > kListRows ? selected_ - kListRows : 0; }

// The position in this list is the parameter's row, for drawing and for presses alike, so both
// must use this list and not the full table. A selection past the end of the script, or a class
// without known parameters, gives no rows.
std::vector<DialogueEditor::Parameter> DialoguePanel::SelectedParameters() const {
    std::vector<DialogueEditor::Parameter> shown;
    const auto script = editor_.Read();
    if (selected_ == 0 || selected_ > script.actions.size()) return shown;
    auto parameters = DialogueEditor::Parameters(script.actions[selected_ - 1]->ClassName());
    if (!parameters) return shown;
    // What the action writes now, and the lists it may leave empty (cells, a prototype).
    for (const auto& parameter : parameters.value())
        if (editor_.Writes(selected_ - 1, parameter.attribute) || parameter.kind == Kind::Cells ||
            parameter.kind == Kind::Chip || parameter.kind == Kind::Character)
            shown.push_back(parameter);
    return shown;
}

std::vector<DialoguePanel::Widget> DialoguePanel::Widgets(const EditorRect& area) const {
    std::vector<Widget> widgets;
    const auto script = editor_.Read();
    const size_t count = script.actions.size();
    widgets.push_back({Row(area, kTitleRow),
                       editor_.HasDialogue() ? "dialogue: " + std::to_string(count) + " actions"
                                             : "dialogue: none (add makes one)",
                       Widget::Style::Dim});
    widgets.push_back({AddPrevious(area), "<", Widget::Style::Button});
    widgets.push_back({AddNext(area), ">", Widget::Style::Button});
    const EditorRect addRow = Row(area, kAddRow);
    widgets.push_back({{addRow.x + 2 * (24 + 2) + 2, addRow.y, addRow.w, addRow.h},
                       ClipText(addClass(), 22),
                       Widget::Style::Text});
    widgets.push_back({AddButton(area), "add", Widget::Style::Button});

    // The checker's problems about the script, by line.
    const std::vector<int> lines = editor_.ActionLines();
    // Problems of the dialogue are told from others by the start of their message. All of them are
    // collected for the list at the bottom, even when no action row can be marked.
    std::vector<std::string> problems;
    std::vector<bool> faulty(count, false);
    for (const auto& problem : model_.problems()) {
        if (problem.problem.message.rfind("dialogue: ", 0) != 0) continue;
        problems.push_back(problem.problem.message);
        if (!script.problems.empty()) continue;  // The lines do not match the actions read.
        // Several actions may stand on one line; a problem there marks them all.
        for (size_t i = 0; i < lines.size() && i < count; ++i)
            if (lines[i] == problem.problem.line) faulty[i] = true;
    }

    const size_t first = FirstShown();
    for (size_t i = first; i < count && i < first + kListRows; ++i) {
        const auto& action = *script.actions[i];
        const std::string details = action.GetDetails();
        // Drops the leading "Action" of the class name, so the third action, an ActionSay, is
        // labelled "3 Say" and then its details. Class names must have at least six characters, or
        // substr throws.
        const std::string label = std::to_string(i + 1) + " " + std::string(action.ClassName()).substr(6) +
                                  (details.empty() ? "" : ": " + details);
        // The error style comes before the selected one, so a faulty action keeps its mark while
        // it is selected.
        widgets.push_back({ActionRow(area, i), ClipText(label, 34),
                           faulty[i]            ? Widget::Style::Error
                           : i + 1 == selected_ ? Widget::Style::Selected
                                                : Widget::Style::Row});
    }
    if (selected_ > 0 && selected_ <= count) {
        widgets.push_back({UpButton(area), "up", Widget::Style::Button});
        widgets.push_back({DownButton(area), "down", Widget::Style::Button});
        widgets.push_back({RemoveButton(area), "remove", Widget::Style::Button});
        const auto parameters = SelectedParameters();
        for (size_t p = 0; p < parameters.size(); ++p) {
            const auto& parameter = parameters[p];
            const EditorRect row = Row(area, kParameterRow + p);
            const std::string name = parameter.attribute.empty() ? "seconds" : parameter.attribute;
            // The typed attribute is compared too, so only the row being typed into shows the
            // unfinished text.
            const bool typing =
                parameter.kind == Kind::Text && entry_.active() && typed_ == parameter.attribute;
            if (typing) {
                // The end of the text, where the cursor is.
                std::string shown = entry_.Shown();
                // Keeps the last 19 characters less the name's length. For "text" with 30 typed
                // characters that is the final 15, after the dots. The check on the name's length
                // keeps the start of the cut within the string.
                if (shown.size() + name.size() > 22 && name.size() < 19)
                    shown = "..." + shown.substr(shown.size() + name.size() - 19);
                widgets.push_back({row, name + ": " + shown, Widget::Style::Text});
            } else {
                widgets.push_back(
                    {row,
                     ClipText(
                         name + ": " + Shown(parameter, editor_.Value(selected_ - 1, parameter.attribute)),
                         27),
                     Widget::Style::Text});
            }
            // The controls follow the kind of parameter: a text is typed, cells are picked on the
            // field, and the rest step back and forth. Click branches on the same kinds and must
            // stay in line with this.
            if (parameter.kind == Kind::Text) {
                widgets.push_back({TypeButton(area, p), typing ? "ok" : "type",
                                   typing ? Widget::Style::ButtonOn : Widget::Style::Button});
            } else if (parameter.kind == Kind::Cells) {
                const bool on = picking_ && *picking_ == parameter.attribute;
                widgets.push_back({PickButton(area, p), on ? "done" : "pick",
                                   on ? Widget::Style::ButtonOn : Widget::Style::Button});
            } else {
                widgets.push_back({ParameterPrevious(area, p), "<", Widget::Style::Button});
                widgets.push_back({ParameterNext(area, p), ">", Widget::Style::Button});
            }
        }
    }
    // A fixed place below the parameters, so the status does not jump with the selection. The
    // longest parameter list, that of ActionSettings, has five entries and ends above this row.
    size_t row = kParameterRow + 6;
    if (!status_.empty()) widgets.push_back({Row(area, row++), ClipText(status_, 36), Widget::Style::Dim});
    // Without a status the problems start one row higher. Those beyond kProblemsShown are left
    // out.
    for (size_t i = 0; i < problems.size() && i < kProblemsShown; ++i)
        widgets.push_back({Row(area, row++), ClipText(problems[i], 36), Widget::Style::Error});
    return widgets;
}

void DialoguePanel::Report(const Engine::Result<void>& result, const std::string& done) {
    status_ = result ? done : result.error();
}

// Needs a selected action, since selected_ - 1 would wrap at 0. Typing starts from the present
// value, and the script stays unchanged until SetTyped.
void DialoguePanel::StartTyping(const std::string& attribute) {
    typed_ = attribute;
    entry_.Start(editor_.Value(selected_ - 1, attribute));
    status_ = "type the " + attribute + ", Enter sets it";
}

void DialoguePanel::SetTyped() {
    // Typing ends whether or not the editor takes the value; a refusal shows in the status. The
    // text is read from entry_ after the stop.
    entry_.Stop();
    if (selected_ == 0) return;
    Report(editor_.Set(selected_ - 1, typed_, entry_.text()), "set " + typed_);
}

// While a text is being typed every key is taken, so none reaches the caller's other uses;
// otherwise the key is passed up by returning false.
bool DialoguePanel::Key(char key) {
    if (!entry_.active()) return false;
    if (entry_.Key(key)) SetTyped();
    return true;
}

void DialoguePanel::Back() {
    if (!entry_.active()) return;
    entry_.Stop();
    status_ = typed_ + " left as it was";
}

// Returns false only for a press outside the area. Inside it the press counts as taken even where
// nothing is hit. An open text entry is dealt with first, then the add row, the list, and last the
// controls of the selected action.
bool DialoguePanel::Click(const EditorRect& area, float px, float py) {
    if (!area.Contains(px, py)) return false;
    if (entry_.active()) {
        // "ok" sets the text; any other press leaves it, and acts as it would.
        const auto parameters = SelectedParameters();
        for (size_t p = 0; p < parameters.size(); ++p)
            if (parameters[p].attribute == typed_ && Row(area, kParameterRow + p).Contains(px, py)) {
                if (TypeButton(area, p).Contains(px, py)) SetTyped();
                return true;  // On its own row it goes on typing.
            }
        // From here on no entry is open, which the text branch further down relies on.
        Back();
    }
    const size_t classes = Dialogues::ActionInfo::types().size();
    if (AddPrevious(area).Contains(px, py)) {
        // Adding classes before taking away 1 keeps the unsigned value from wrapping: with ten
        // classes, 0 steps back to 9.
        addClass_ = (addClass_ + classes - 1) % classes;
        return true;
    }
    if (AddNext(area).Contains(px, py)) {
        addClass_ = (addClass_ + 1) % classes;
        return true;
    }
    if (AddButton(area).Contains(px, py)) {
        // After the selected action, else at the end.
        const size_t at = selected_ > 0 ? selected_ : ActionCount();
        const auto added = editor_.Add(addClass(), at);
        Report(added, "added " + addClass());
        if (added) selected_ = at + 1;
        picking_.reset();
        return true;
    }
    const size_t count = ActionCount();
    for (size_t i = FirstShown(); i < count && i < FirstShown() + kListRows; ++i)
        if (ActionRow(area, i).Contains(px, py)) {
            selected_ = i + 1;
            // Only the attribute's name is kept for picking, not its action. Left set, it would
            // send clicks on the field to the newly selected action.
            picking_.reset();
            return true;
        }
    if (selected_ == 0 || selected_ > count) return true;
    const size_t index = selected_ - 1;
    if (UpButton(area).Contains(px, py)) {
        const auto moved = editor_.Move(index, -1);
        Report(moved, "moved up");
        // The selection moves along with the action, so pressing again moves the same one further.
        // Picking can stay on, as it still concerns that action.
        if (moved) --selected_;
        return true;
    }
    if (DownButton(area).Contains(px, py)) {
        const auto moved = editor_.Move(index, 1);
        Report(moved, "moved down");
        if (moved) ++selected_;
        return true;
    }
    if (RemoveButton(area).Contains(px, py)) {
        const auto removed = editor_.Remove(index);
        Report(removed, "removed");
        // The count was taken before the removal, so count - 1 is the new number of actions.
        // Removing the last of three selects the second, removing the second selects the one that
        // followed it, and removing the only one leaves 0, no selection.
        if (removed) selected_ = std::min(selected_, count - 1);
        picking_.reset();
        return true;
    }
    const auto parameters = SelectedParameters();
    for (size_t p = 0; p < parameters.size(); ++p) {
        const auto& parameter = parameters[p];
        const EditorRect next = ParameterNext(area, p);
        if (parameter.kind == Kind::Text) {
            // The whole row starts the typing, not just its button. An active entry on the next
            // line can only be the one begun here, as any earlier one has been closed.
            if (Row(area, kParameterRow + p).Contains(px, py)) StartTyping(parameter.attribute);
            if (entry_.active()) return true;
            continue;
        }
        if (parameter.kind == Kind::Cells) {
            if (PickButton(area, p).Contains(px, py)) {
                // The button switches picking on and off. Each cell is set as it is clicked, so
                // ending the picking has nothing left to write.
                if (picking_ && *picking_ == parameter.attribute) {
                    picking_.reset();
                    status_ = "cells picked";
                } else {
                    picking_ = parameter.attribute;
                    status_ = "click cells on the field";
                }
                return true;
            }
            continue;
        }
        const bool previous = ParameterPrevious(area, p).Contains(px, py);
        if (previous || next.Contains(px, py)) {
            const std::string name = parameter.attribute.empty() ? "seconds" : parameter.attribute;
            Report(editor_.Step(index, parameter, previous ? -1 : 1), "set " + name);
            return true;
        }
    }
    return true;
}

// Returns false when no cells are being picked, so the caller can use the press otherwise. Picking
// stays on after a click, and each cell is an edit of its own.
bool DialoguePanel::FieldClick(Kit::int2 cell) {
    if (!picking_ || selected_ == 0) return false;
    Report(editor_.ToggleCell(selected_ - 1, *picking_, cell), "cell " + cell.ToString());
    return true;
}

std::vector<Kit::int2> DialoguePanel::SelectedCells() const {
    if (selected_ == 0) return {};
    const auto script = editor_.Read();
    // The selection is checked against the script as it reads now, which may have fewer actions
    // than when the selection was made.
    if (selected_ > script.actions.size()) return {};
    return script.actions[selected_ - 1]->Cells();
}

// Joins the panel's own state into one string, for example "0,2,slots,click cells on the field",
// with "-" when nothing is being picked. The typed text is part of it only while typing, so each
// change of that text gives a different string.
std::string DialoguePanel::Key() const {
    return std::to_string(addClass_) + "," + std::to_string(selected_) + "," + picking_.value_or("-") + "," +
           status_ + (entry_.active() ? "," + typed_ + "=" + entry_.text() : std::string());
}

}  // namespace Kestrov::Editor
