#pragma once
// The values of a level document a designer edits beside its cells, without a window: the level's
// attributes and its own parameters, one goal's parameters, and the parameters of the contents of
// one cell (a generator's chances and conditions, a teleport's destination, a river's direction, a
// blocker's layers, a chip's colour) and the level extensions' parameters of the level and of the
// cell (its walls, its gravity directions), each with its meaning. A page lists what the document holds,
// the parameters it does not know included (kept as they are), and the known parameters it leaves
// out (set, they are added).
//
// Setting a value reads the text by the value's kind, refuses a value outside its range, and
// refuses a value that would give the document an error of the level checker it did not have; a
// refused value gets a message naming the value and what was wrong, and nothing changes. A value
// set is one step of the model's undo history.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditorModel.h"
#include "engine/Result.h"
#include "kit/int2.h"

namespace Kestrov::Editor {

class PropertySheet {
public:
    enum class Page { Level, Goal, Cell };
    // How a value is typed: a whole number, 0 or 1, any number, a chance from 0 to 1, free text,
    // colour numbers split by ",", a cell "x,y", a side number (0 right, 2 top, 4 left, 6 bottom),
    // one colour number (or "any").
    enum class Kind { Int, Bool, Number, Chance, Text, Colors, Cell, Side, Color };

    struct Property {
        std::string name;   // The attribute's or parameter's name in the document.
        std::string value;  // As shown and typed back; empty for a parameter not in the document.
        std::string meaning;
        Kind kind = Kind::Int;
        int low = std::numeric_limits<int>::min();  // Whole numbers: the range taken.
        int high = std::numeric_limits<int>::max();
        // Level page: a parameter of the level's own list (not a root attribute). Cell page: the
        // content it belongs to, by name and place in the cell.
        // A level extension's parameter (its level parameters on the level page, its cell entry's
        // on the cell page): the extension's name, also shown as the content.
        bool levelParameter = false;
        std::string extension;
        std::string content;
        size_t contentIndex = 0;
        bool present = true;
    };

    explicit PropertySheet(EditorModel& model) : model_(model) {}
    const Level::LevelDesign& design() const { return model_.design(); }

    Page page = Page::Level;
    size_t goal = 0;       // The goal page's goal.
    Kit::int2 cell{0, 0};  // The cell page's cell.

    // The page's values, in the document's order.
    std::vector<Property> Properties() const;
    // The index of a property by name (and content, on the cell page), or npos.
    size_t Find(std::string_view name, std::string_view content = {}) const;
    static constexpr size_t npos = static_cast<size_t>(-1);

    // Sets a property of the page from its typed text. True when the document changed; an error
    // (naming the property) when the text is refused.
    Engine::Result<bool> Set(size_t index, std::string_view text);
    // Adds a parameter the page does not list from "NAME VALUE" (a number, a cell "x,y" or a text):
    // to the level's parameters, the goal, or the cell's last content.
    Engine::Result<bool> Add(std::string_view text);

    // A page's title line ("level 12", "goal 1 of 2: CollectIce", "cell (3, 4): Generator, ...").
    std::string Title() const;
    static const char* KindWord(Kind kind);

private:
    std::vector<Property> LevelProperties() const;
    std::vector<Property> GoalProperties() const;
    std::vector<Property> CellProperties() const;
    // The extensions' parameters: the level's (level page) or the cell's entries (cell page).
    void AddExtensionProperties(std::vector<Property>& out, bool level) const;
    // Applies a change when the checker finds no new error in the document it gives.
    Engine::Result<bool> Apply(const std::string& what,
                               const std::function<void(Level::LevelDesign&)>& change);

    EditorModel& model_;
};

}  // namespace Kestrov::Editor
