#pragma once
// What the level editor does to a document, without a window: the tools that change cells (paint
// a prototype, erase, make and remove holes, walls on a cell's left or bottom edge, multi-cell
// contents), the level's attributes, goals, the rule and the bonus, undo and redo, saving, and the
// level checker's problems with the cells they are about.
//
// Painting a blocker on itself adds a layer (up to its most, then back to one); painting a river on
// itself turns it a quarter.
//
// Every change is one step of the undo history (the document's text before it); a change that
// changes nothing is not a step.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/CheckProblem.h"
#include "app/PrototypeCatalogue.h"
#include "editor/LevelDocument.h"

namespace Kestrov::Editor {

class EditorModel {
public:
    enum class Tool { Paint, Erase, Hole, WallLeft, WallBottom };

    // A problem of the checker, with the cell it is about when its line lies in a cell's element
    // (a slot, a multi-cell content, an extension's cell).
    struct Problem {
        App::CheckProblem problem;
        std::optional<Kit::int2> cell;
    };

    EditorModel(LevelDocument document, const App::PrototypeCatalogue& catalogue);

    LevelDocument& document() { return document_; }
    const LevelDocument& document() const { return document_; }
    const Level::LevelDesign& design() const { return document_.design; }
    const App::PrototypeCatalogue& catalogue() const { return catalogue_; }

    // The tool and the prototype it paints; a chip's colour (-1: any colour, chosen in play).
    Tool tool = Tool::Paint;
    std::string prototype = "SimpleChip";
    int chipColor = -1;

    // Applies the tool to a cell of the field; false when nothing changed.
    bool Apply(Kit::int2 cell);
    // The single changes the tools make.
    bool Paint(Kit::int2 cell, const std::string& prototypeName, int color = -1);
    bool Erase(Kit::int2 cell);
    bool ToggleHole(Kit::int2 cell);
    bool ToggleWall(Kit::int2 cell, const char* edge);  // "v": left edge, "h": bottom edge.

    // Level attributes. Size: cells beyond the new size go, new cells get a plain chip, the top
    // row's generators move to the new top row.
    bool SetSize(int width, int height);
    bool SetMoves(int moves);
    bool SetColors(int colors);
    bool SetStar(int which, int score);  // which: 1 to 3.
    bool SetRule(const std::string& rule);
    bool SetBonus(const std::string& bonus);
    // Goals: added with a count of 10; a goal's count changed; a goal removed.
    bool AddGoal(const std::string& goal);
    bool SetGoalCount(size_t goal, int count);
    bool RemoveGoal(size_t goal);
    // An extension of the level (a dialogue, anti-gravitation): added when missing, else removed.
    bool ToggleExtension(const std::string& extension);
    // After the field's rows changed from `oldRows` (a deep level turned on or off, its deepHeight
    // changed): rows the field gained are made cells with a plain chip, rows it lost go, and the
    // generators of the old top row move to the new top row, where the game makes new chips.
    void FitRows(Level::LevelDesign& design, int oldRows) const;
    // A cell's wall entry without any wall left goes, and so does a wall list left empty.
    static void TidyWalls(Level::LevelDesign& design, Kit::int2 cell);
    // Any other change of the design (a panel's edit) as one step of the history.
    bool ChangeDesign(const std::function<void(Level::LevelDesign&)>& change);

    bool Undo();
    bool Redo();
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }

    // The checker's problems of the document as it is now (computed again after every change).
    const std::vector<Problem>& problems() const { return problems_; }
    int errorCount() const;
    // Which name this build can make (the checker's test); unset: the catalogue decides.
    std::function<bool(std::string_view)> isBuilt;
    void Recheck();
    // Bumped on every change, undo and redo, so views know when to redraw.
    int revision() const { return revision_; }

    Engine::Result<void> Save() { return document_.Save(); }
    Engine::Result<void> SaveAs(const std::filesystem::path& file) { return document_.SaveAs(file); }

private:
    // Runs a change as one step of the history.
    template <class Change>
    bool Step(Change change);
    void Restore(const std::string& text);
    Level::SlotSettings* SlotAt(Kit::int2 cell);
    bool InField(Kit::int2 cell) const;

    LevelDocument document_;
    const App::PrototypeCatalogue& catalogue_;
    std::vector<std::string> undo_;
    std::vector<std::string> redo_;
    std::vector<Problem> problems_;
    int revision_ = 0;
};

}  // namespace Kestrov::Editor
