/*
 * Lists the values of a property sheet as rows in the editor's right column and turns presses and
 * keys into edits of that sheet. The static rectangle functions serve both Click and Draw, so a
 * control is hit where it is drawn. Typed text gathers in entry_ and reaches the sheet through
 * Commit, while arrows and picked cells call the sheet at once; the outcome of an edit lands in
 * message_. Rows are indices into the list the sheet builds anew on each request, plus one row
 * past its end that adds a parameter.
 */
#include "editor/PropertyPanel.h"

#include <algorithm>

namespace Kestrov::Editor {

namespace {
constexpr uint32_t kPanelBack = 0x241D36;
constexpr uint32_t kRowBack = 0x30284A;
constexpr uint32_t kRowChosen = 0x4A3F6B;
constexpr uint32_t kRowTyping = 0x2E5D34;
constexpr uint32_t kPanelText = 0xF3EEFF;
constexpr uint32_t kPanelDim = 0xB8AED6;
constexpr uint32_t kRefused = 0xFF6F60;
constexpr uint32_t kAccepted = 0x81C784;
constexpr uint32_t kChosenCell = 0x4FC3F7;
constexpr float kPanelPad = 6;
constexpr float kRingOutside = 5;
// Leaves room above the rows for the page buttons (6 to 30), the title and goal buttons (36 to 56)
// and the message line at 68.
constexpr float kRowsTop = 84;
constexpr float kRowH = 36;
// Indexed by the numeric value of PropertySheet::Page, so the order must follow that enum.
const char* const kPages[] = {"level", "goal", "cell"};
// The river's arrows: the sides they set.
constexpr int kArrowSides[] = {0, 2, 4, 6};
// Paired by index with kArrowSides: "^" is index 1 and sets side 2.
const char* const kArrowLabels[] = {">", "^", "<", "v"};

// The result has at most `most` characters, dots included: 50 characters cut to 38 keep 35 and
// gain "...". `most` must be at least 3, as the subtraction is unsigned.
std::string Shortened(const std::string& text, size_t most) {
    return text.size() <= most ? text : text.substr(0, most - 3) + "...";
}
}  // namespace

EditorRect PropertyPanel::PageButton(const EditorLayout& layout, size_t page) {
    const EditorRect r = layout.Right();
    return {r.x + kPanelPad + static_cast<float>(page) * 74, r.y + kPanelPad, 70, 24};
}

EditorRect PropertyPanel::ScrollButton(const EditorLayout& layout, bool down) {
    const EditorRect third = PageButton(layout, 2);
    return {third.x + third.w + 4 + (down ? 34.0f : 0.0f), third.y, 30, 24};
}

// Measured from the column's right edge: "<" starts 56 before it and ">" 30 before it, each 22
// wide with a gap of 4.
EditorRect PropertyPanel::GoalButton(const EditorLayout& layout, bool next) {
    const EditorRect r = layout.Right();
    return {r.x + r.w - kPanelPad - 50 + (next ? 26.0f : 0.0f), r.y + 36, 22, 20};
}

// `shown` counts from the top visible row; first_ has to be added to get the property's index.
// Rows are 36 apart but 34 high, so a press in the gap of 2 hits none.
EditorRect PropertyPanel::Row(const EditorLayout& layout, size_t shown) {
    const EditorRect r = layout.Right();
    return {r.x + kPanelPad, r.y + kRowsTop + static_cast<float>(shown) * kRowH, r.w - 2 * kPanelPad,
            kRowH - 2};
}

// One place for two buttons: "ok" is drawn on the row being typed into, "pick" only on a row that
// is not.
EditorRect PropertyPanel::RowButton(const EditorLayout& layout, size_t shown) {
    const EditorRect row = Row(layout, shown);
    return {row.x + row.w - 46, row.y + 5, 42, 24};
}

// Arrow 0 is the leftmost, starting 108 before the row's right edge; arrow 3 starts 30 before it.
EditorRect PropertyPanel::RowArrow(const EditorLayout& layout, size_t shown, size_t arrow) {
    const EditorRect row = Row(layout, shown);
    return {row.x + row.w - 4 - static_cast<float>(4 - arrow) * 26, row.y + 5, 24, 24};
}

// Whole rows only: a column 600 high leaves 510, and 510 / 36 gives 14. A column too short gives
// 0, since converting a negative float to size_t is undefined.
size_t PropertyPanel::RowsShown(const EditorLayout& layout) {
    const EditorRect r = layout.Right();
    const float room = r.h - kRowsTop - kPanelPad;
    return room > 0 ? static_cast<size_t>(room / kRowH) : 0;
}

// Opening or closing drops typing and picking without a Commit, so half-typed text never reaches
// the sheet.
void PropertyPanel::Toggle() {
    open_ = !open_;
    typing_ = picking_ = kNone;
}

// A row equal to the property count is the adding row and starts empty; anything beyond is
// ignored. A waiting pick is dropped, so the next field press chooses a cell again.
void PropertyPanel::StartTyping(size_t row) {
    const auto properties = sheet_.Properties();
    if (row > properties.size()) return;
    selected_ = row;
    typing_ = row;
    picking_ = kNone;
    entry_.Start(row < properties.size() ? properties[row].value : std::string());
    ShowRow(row);
}

// Scrolls just far enough: with 14 rows shown from 0, row 20 makes first_ 20 + 1 - 14 = 7.
// Counting at least one row keeps first_ no greater than the row asked for.
void PropertyPanel::ShowRow(size_t row) {
    const size_t shown = std::max<size_t>(1, RowsShown(layout_));
    if (row < first_) first_ = row;
    if (row >= first_ + shown) first_ = row + 1 - shown;
}

// Tells three outcomes apart: an error, true for a change made, and false for a value that was the
// same already.
void PropertyPanel::Report(const Engine::Result<bool>& result, const std::string& done) {
    refused_ = !result;
    message_ = result ? (result.value() ? done : "unchanged") : result.error();
}

// Typing ends before the sheet is asked, so after a refusal the row shows its stored value again
// and the reason stands in the message line. The entry's text is read after Stop.
void PropertyPanel::Commit() {
    const size_t row = typing_;
    typing_ = kNone;
    entry_.Stop();
    const std::string typed = entry_.text();
    const auto properties = sheet_.Properties();
    if (row == properties.size()) {
        Report(sheet_.Add(typed), "added " + typed);
    } else if (row < properties.size()) {
        Report(sheet_.Set(row, typed), "set " + properties[row].name + " " + typed);
    }
}

void PropertyPanel::Scroll(int rows) {
    // The page's rows and the one that adds a parameter.
    const size_t count = sheet_.Properties().size() + 1, shown = RowsShown(layout_);
    // With 20 properties there are 21 rows; if 14 fit, first_ may reach 7. The sum below is signed
    // because first_ 0 with rows -1 would wrap around in size_t.
    const size_t most = count > shown ? count - shown : 0;
    const long long first = static_cast<long long>(first_) + rows;
    first_ = static_cast<size_t>(std::clamp<long long>(first, 0, static_cast<long long>(most)));
}

void PropertyPanel::Back() {
    if (typing_ != kNone || picking_ != kNone) message_ = "left as it was";
    typing_ = picking_ = kNone;
    refused_ = false;
}

// The order of the tests matters. The "ok" button comes first, because any other press in the
// column drops the typing; then come the column's own controls, then the field, and what is left
// goes back to the tools.
bool PropertyPanel::Click(float px, float py) {
    if (!open_) return false;
    const auto properties = sheet_.Properties();
    // The row typed into may have been scrolled above the first one shown; without the test
    // against first_ the subtraction would wrap around.
    if (typing_ != kNone && typing_ >= first_ && RowButton(layout_, typing_ - first_).Contains(px, py)) {
        Commit();
        return true;
    }
    if (layout_.Right().Contains(px, py)) {
        typing_ = kNone;
        for (size_t page = 0; page < 3; ++page)
            if (PageButton(layout_, page).Contains(px, py)) {
                sheet_.page = static_cast<PropertySheet::Page>(page);
                first_ = selected_ = 0;
                picking_ = kNone;
                message_.clear();
                return true;
            }
        if (sheet_.page == PropertySheet::Page::Goal) {
            const size_t goals = sheet_.design().goals.size();
            if (GoalButton(layout_, false).Contains(px, py)) {
                if (sheet_.goal > 0) --sheet_.goal;
                first_ = selected_ = 0;
                return true;
            }
            if (GoalButton(layout_, true).Contains(px, py)) {
                // Adding to the goal, not subtracting from the count, keeps this right with no
                // goals, where goals - 1 would wrap around.
                if (sheet_.goal + 1 < goals) ++sheet_.goal;
                first_ = selected_ = 0;
                return true;
            }
        }
        if (ScrollButton(layout_, false).Contains(px, py)) {
            Scroll(-1);
            return true;
        }
        if (ScrollButton(layout_, true).Contains(px, py)) {
            Scroll(1);
            return true;
        }
        for (size_t shown = 0; shown < RowsShown(layout_); ++shown) {
            const size_t row = first_ + shown;
            // A row equal to the property count passes on purpose: it is the adding row, which has
            // no property and goes straight to StartTyping.
            if (row > properties.size() || !Row(layout_, shown).Contains(px, py)) continue;
            if (row < properties.size()) {
                const auto& property = properties[row];
                if (property.kind == PropertySheet::Kind::Side)
                    for (size_t arrow = 0; arrow < 4; ++arrow)
                        if (RowArrow(layout_, shown, arrow).Contains(px, py)) {
                            selected_ = row;
                            Report(sheet_.Set(row, std::to_string(kArrowSides[arrow])),
                                   "set " + property.name + " " + std::to_string(kArrowSides[arrow]));
                            return true;
                        }
                if (property.kind == PropertySheet::Kind::Cell &&
                    RowButton(layout_, shown).Contains(px, py)) {
                    selected_ = row;
                    // Only remembers the row; the value is set by a later press on the field,
                    // further down.
                    picking_ = row;
                    refused_ = false;
                    message_ = "click the cell " + property.name + " is to be";
                    return true;
                }
            }
            StartTyping(row);
            return true;
        }
        return true;  // The panel covers the column.
    }
    Kit::int2 cell;
    if (TakesField() && layout_.CellAt(sheet_.design().area().size, px, py, cell)) {
        // The list is rebuilt for each press, so the remembered row is checked against its present
        // length before use.
        if (picking_ != kNone && picking_ < properties.size()) {
            const size_t row = picking_;
            picking_ = kNone;
            const auto& property = properties[row];
            // Written as "x,y", the form the sheet reads for a typed cell, so a picked cell passes
            // the same checks as a typed one.
            const std::string text = std::to_string(cell.x) + "," + std::to_string(cell.y);
            Report(sheet_.Set(row, text), "set " + property.name + " " + text);
        } else {
            sheet_.cell = cell;
            first_ = selected_ = 0;
            message_.clear();
        }
        return true;
    }
    typing_ = kNone;
    return false;
}

bool PropertyPanel::Key(char key) {
    if (!open_) return false;
    if (typing_ != kNone) {
        // True from the entry means the text is finished. Until then digits and brackets are text
        // too, which is why this stands before the shortcuts below.
        if (entry_.Key(key)) Commit();
        return true;
    }
    const size_t rows = sheet_.Properties().size() + 1;
    switch (key) {
        case '1':
        case '2':
        case '3':
            sheet_.page = static_cast<PropertySheet::Page>(key - '1');
            first_ = selected_ = 0;
            picking_ = kNone;
            return true;
        case '[':
            if (selected_ > 0) --selected_;
            ShowRow(selected_);
            return true;
        case ']':
            // `rows` counts the adding row, so the keyboard can reach it.
            if (selected_ + 1 < rows) ++selected_;
            ShowRow(selected_);
            return true;
        case '\n':
        case '\r':
            // The list may have grown shorter since the row was selected; the last row is taken
            // then.
            StartTyping(std::min(selected_, rows - 1));
            return true;
        default:
            return false;
    }
}

// The separators keep neighbouring numbers apart: 1 and 12 must not read like 11 and 2. While
// closed the key is constant, so hidden state causes no redraw.
std::string PropertyPanel::StateKey() const {
    if (!open_) return "closed";
    return std::to_string(static_cast<int>(sheet_.page)) + "|" + std::to_string(sheet_.goal) + "|" +
           sheet_.cell.ToString() + "|" + std::to_string(first_) + "|" + std::to_string(selected_) + "|" +
           std::to_string(typing_) + "|" + entry_.text() + "|" + std::to_string(picking_) + "|" + message_;
}

void PropertyPanel::Draw(const Painter& painter) const {
    if (!open_) return;
    painter.box(layout_.Right(), kPanelBack, "");
    for (size_t page = 0; page < 3; ++page)
        painter.button(PageButton(layout_, page), kPages[page], static_cast<size_t>(sheet_.page) == page);
    painter.button(ScrollButton(layout_, false), "^", false);
    painter.button(ScrollButton(layout_, true), "v", false);
    const EditorRect right = layout_.Right();
    painter.text(right.x + kPanelPad, right.y + 46, Shortened(sheet_.Title(), 38), 13, kPanelText, true);
    if (sheet_.page == PropertySheet::Page::Goal) {
        painter.button(GoalButton(layout_, false), "<", false);
        painter.button(GoalButton(layout_, true), ">", false);
    }
    if (!message_.empty())
        painter.text(right.x + kPanelPad, right.y + 68, Shortened(message_, 52), 11,
                     refused_ ? kRefused : kAccepted, false);
    else if (sheet_.page == PropertySheet::Page::Cell)
        painter.text(right.x + kPanelPad, right.y + 68, "click a cell of the field to see its values", 11,
                     kPanelDim, false);

    const auto properties = sheet_.Properties();
    if (sheet_.page == PropertySheet::Page::Cell) {
        // The cell shown, and where its teleport sends.
        const Kit::int2 size = sheet_.design().area().size;
        // A cell outside the field is skipped, as a teleport's target need not lie within it.
        auto ring = [&](Kit::int2 cell, uint32_t color) {
            if (!sheet_.design().area().IsItInclude(cell)) return;
            const EditorRect rect = layout_.Cell(size, cell);
            painter.box({rect.x - kRingOutside, rect.y - kRingOutside, rect.w + 2 * kRingOutside,
                         rect.h + 2 * kRingOutside},
                        color, "Ring");
        };
        ring(sheet_.cell, kChosenCell);
        // Absent properties have no value to read. The value is kept as "3,4", while TryParse is
        // handed "(3,4)".
        for (const auto& property : properties)
            if (property.kind == PropertySheet::Kind::Cell && property.present)
                if (auto cell = Kit::int2::TryParse("(" + property.value + ")"))
                    ring(cell.value(), kAccepted);
    }
    for (size_t shown = 0; shown < RowsShown(layout_); ++shown) {
        const size_t row = first_ + shown;
        if (row > properties.size()) break;
        const EditorRect rect = Row(layout_, shown);
        const bool typing = typing_ == row;
        painter.box(rect, typing ? kRowTyping : (row == selected_ || picking_ == row ? kRowChosen : kRowBack),
                    "Panel");
        std::string line, meaning;
        if (row == properties.size()) {
            line = "+ parameter: " + (typing ? entry_.Shown() : std::string("NAME VALUE"));
            meaning = "adds a parameter to this " + std::string(kPages[static_cast<int>(sheet_.page)]);
        } else {
            const auto& property = properties[row];
            const std::string value = typing             ? entry_.Shown()
                                      : property.present ? property.value
                                                         : "(not set)";
            line = property.name + " = " + value;
            meaning = (property.content.empty() ? "" : property.content + ": ") + property.meaning + " [" +
                      PropertySheet::KindWord(property.kind) + "]";
            // The arrow whose side equals the value is lit: "2" lights "^", while an odd side or
            // an absent value lights none.
            if (!typing && property.kind == PropertySheet::Kind::Side)
                for (size_t arrow = 0; arrow < 4; ++arrow)
                    painter.button(RowArrow(layout_, shown, arrow), kArrowLabels[arrow],
                                   property.value == std::to_string(kArrowSides[arrow]));
            if (!typing && property.kind == PropertySheet::Kind::Cell)
                painter.button(RowButton(layout_, shown), "pick", picking_ == row);
        }
        if (typing) painter.button(RowButton(layout_, shown), "ok", true);
        painter.text(rect.x + 5, rect.y + 11, Shortened(line, 42), 12, kPanelText, true);
        painter.text(rect.x + 5, rect.y + 26, Shortened(meaning, 58), 10, kPanelDim, false);
    }
}

// Answers a script's question in plain text; an unknown name gives an empty one. For a level
// without extensions, a cell holding one chip of colour 2 gives "SimpleChip.color=2; Wall.v=-;
// Wall.h=-", where "-" marks a value that is not set.
std::string PropertyPanel::Report(const std::string& name) const {
    if (name == "panel") {
        if (!open_) return "closed";
        switch (sheet_.page) {
            case PropertySheet::Page::Level:
                return "level";
            case PropertySheet::Page::Goal:
                return "goal " + std::to_string(sheet_.goal);
            case PropertySheet::Page::Cell:
                return "cell " + std::to_string(sheet_.cell.x) + "," + std::to_string(sheet_.cell.y);
        }
    }
    if (name == "properties") {
        std::string out;
        for (const auto& property : sheet_.Properties())
            out += (out.empty() ? "" : "; ") + (property.content.empty() ? "" : property.content + ".") +
                   property.name + "=" + (property.present ? property.value : "-");
        return out.empty() ? "none" : out;
    }
    if (name == "panel-rows")
        return std::to_string(first_) + " " + std::to_string(RowsShown(layout_)) + " " +
               std::to_string(sheet_.Properties().size() + 1);
    if (name == "panel-message") return message_.empty() ? "none" : message_;
    if (name == "typing") return typing_ == kNone ? "none" : entry_.text();
    return "";
}

}  // namespace Kestrov::Editor
