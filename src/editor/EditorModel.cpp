/*
 * Holds the level being edited and carries out the changes made to it. The editing methods check
 * their input and pass a change to Step, which compares the written text before and after, records
 * an undo text and has the level checked again. Undo and Redo swap whole texts between two stacks
 * and load them through Restore, outside Step, so they do not clear the redo stack. Recheck lists
 * the checker's problems and uses the line numbers of the same text to find the cell each one is
 * about.
 */
#include "editor/EditorModel.h"

#include <algorithm>
#include <pugixml.hpp>

#include "app/CheckLevels.h"

namespace Kestrov::Editor {

namespace {
using Level::SlotContent;

// Gives nothing for kinds that are not put into a slot, such as goals and rules, which is how
// Paint refuses them.
std::optional<SlotContent::Type> TypeOfKind(App::PrototypeCatalogue::Kind kind) {
    switch (kind) {
        case App::PrototypeCatalogue::Kind::Chip:
            return SlotContent::Type::Chip;
        case App::PrototypeCatalogue::Kind::Block:
            return SlotContent::Type::Block;
        case App::PrototypeCatalogue::Kind::Modifier:
            return SlotContent::Type::Modifier;
        default:
            return std::nullopt;
    }
}

// The 1-based line of a byte offset.
int LineAt(const std::string& text, ptrdiff_t offset) {
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + std::min<ptrdiff_t>(offset, text.size()), '\n'));
}

// The lines an element takes in the written form: one a childless element, else its opening and
// closing lines and its children's.
int LinesOf(pugi::xml_node element) {
    int lines = 0;
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element) lines += LinesOf(child);
    // An element with two childless children takes 1 + 1 + 2 = 4 lines. This holds only for the
    // written form, with each tag on its own line.
    return lines == 0 ? 1 : lines + 2;
}

// The cell each line of the document is about: the lines of a "slot" of "slots", a "bigObject" or
// an extension's "slot" belong to its cell.
std::vector<std::pair<std::pair<int, int>, Kit::int2>> CellLines(const std::string& text) {
    std::vector<std::pair<std::pair<int, int>, Kit::int2>> ranges;
    pugi::xml_document document;
    // A text that does not parse gives no ranges, so its problems are still listed, only without a
    // cell.
    if (!document.load_buffer(text.data(), text.size())) return ranges;
    const pugi::xml_node root = document.document_element();
    auto add = [&](pugi::xml_node element, const char* attribute) {
        auto cell = Kit::int2::TryParse(element.attribute(attribute).value());
        if (!cell) return;
        const int first = LineAt(text, element.offset_debug());
        pugi::xml_node next = element.next_sibling();
        const int last = next ? LineAt(text, next.offset_debug()) - 1 : first + LinesOf(element) - 1;
        ranges.push_back({{first, std::max(first, last)}, cell.value()});
    };
    for (pugi::xml_node slot : root.child("slots").children("slot")) add(slot, "position");
    for (pugi::xml_node big : root.child("bigObjects").children("bigObject")) add(big, "position");
    for (pugi::xml_node extension : root.child("extensions").children("exten"))
        for (pugi::xml_node slot : extension.children("slot")) add(slot, "coord");
    return ranges;
}
}  // namespace

EditorModel::EditorModel(LevelDocument document, const App::PrototypeCatalogue& catalogue)
    : document_(std::move(document)), catalogue_(catalogue) {
    Recheck();
}

// The one way by which edits reach the document. The change may do nothing: the texts are then
// equal, no undo step is recorded and the answer is false. A real change stores the whole earlier
// text, drops the redo texts, which no longer follow from the present state, and raises the
// revision.
template <class Change>
bool EditorModel::Step(Change change) {
    const std::string before = document_.Text();
    change();
    if (document_.Text() == before) return false;
    undo_.push_back(before);
    redo_.clear();
    ++revision_;
    Recheck();
    return true;
}

// Replaces only the design, so the document keeps its file. If the text does not parse, the
// present design stays, but the revision is raised and the check run all the same.
void EditorModel::Restore(const std::string& text) {
    if (auto design = Level::LevelDesign::Parse(text)) document_.design = std::move(design).value();
    ++revision_;
    Recheck();
}

bool EditorModel::Undo() {
    if (undo_.empty()) return false;
    // The present text must be saved for Redo before Restore overwrites the design.
    redo_.push_back(document_.Text());
    const std::string text = std::move(undo_.back());
    undo_.pop_back();
    Restore(text);
    return true;
}

bool EditorModel::Redo() {
    if (redo_.empty()) return false;
    undo_.push_back(document_.Text());
    const std::string text = std::move(redo_.back());
    redo_.pop_back();
    Restore(text);
    return true;
}

// Null means the cell has no slot, which is a hole. The pointer is into the slots vector, so
// adding or erasing a slot makes it invalid.
Level::SlotSettings* EditorModel::SlotAt(Kit::int2 cell) {
    for (auto& slot : document_.design.slots)
        if (slot.position == cell) return &slot;
    return nullptr;
}

bool EditorModel::InField(Kit::int2 cell) const { return design().area().IsItInclude(cell); }

// Does what the chosen tool does at the cell; true means the document has changed.
bool EditorModel::Apply(Kit::int2 cell) {
    switch (tool) {
        case Tool::Paint:
            return Paint(cell, prototype, chipColor);
        case Tool::Erase:
            return Erase(cell);
        case Tool::Hole:
            return ToggleHole(cell);
        case Tool::WallLeft:
            return ToggleWall(cell, "v");
        case Tool::WallBottom:
            return ToggleWall(cell, "h");
    }
    return false;
}

// Refuses an unknown prototype, a cell outside the field and a kind that slots do not hold.
// Otherwise a chip or block takes the place of the one before, while modifiers gather in the slot.
bool EditorModel::Paint(Kit::int2 cell, const std::string& prototypeName, int color) {
    const App::PrototypeCatalogue::Entry* entry = catalogue_.Find(prototypeName);
    if (!entry || !InField(cell)) return false;
    const std::optional<SlotContent::Type> type = TypeOfKind(entry->kind);
    if (!type) return false;
    return Step([&] {
        Level::LevelDesign& design = document_.design;
        Level::SlotSettings* slot = SlotAt(cell);
        // Painting on a hole first makes a slot there. The pointer is taken after the insertion,
        // since growing the vector may move its elements.
        if (!slot) {
            design.slots.emplace_back(cell);
            slot = &design.slots.back();
        }
        if (entry->BigSize()) {
            // One multi-cell content of a kind at a cell: a new one replaces those it overlaps.
            const Kit::int2 size = *entry->BigSize();
            auto& bigs = *design.bigObjects;
            bigs.erase(std::remove_if(bigs.begin(), bigs.end(),
                                      [&](const Level::BigObjectSettings& big) {
                                          return big.position.x < cell.x + size.x &&
                                                 cell.x < big.position.x + size.x &&
                                                 big.position.y < cell.y + size.y &&
                                                 cell.y < big.position.y + size.y;
                                      }),
                       bigs.end());
            Level::BigObjectSettings big;
            big.position = cell;
            big.content = SlotContent(prototypeName, *type);
            bigs.push_back(std::move(big));
            return;
        }
        SlotContent content(prototypeName, *type);
        switch (*type) {
            case SlotContent::Type::Chip:
                // A negative colour writes no "color" parameter at all, which is not the same as
                // colour 0.
                if (color >= 0) {
                    content["color"].ItemColor = static_cast<Level::ItemColor>(color);
                }
                slot->SetChip(std::move(content));
                break;
            case SlotContent::Type::Block: {
                // Painting the same blocker again adds a layer, up to its most.
                int layer = 1;
                if (const SlotContent* block = slot->block(); block && block->name == prototypeName)
                    if (const auto* layers = block->FindParameter("layer")) layer = layers->Int() + 1;
                const auto* most = entry->Value("maxLayer");
                // Past the most, the count starts again: with a "maxLayer" of 3, repeated painting
                // gives 1, 2, 3, 1. A blocker with no "maxLayer" keeps growing.
                if (most && layer > most->Int()) layer = 1;
                content["layer"].SetInt(layer);
                slot->SetBlock(std::move(content));
                break;
            }
            default:
                // A slot holds such content once per name, so painting it again changes nothing
                // and Step returns false, except for "River".
                if (!slot->HasContent(prototypeName)) {
                    if (prototypeName == "River") content["direction"].SetInt(0);
                    slot->content.push_back(std::move(content));
                } else if (prototypeName == "River") {
                    // A river painted again turns a quarter: right, top, left, bottom.
                    Level::LevelParameter& direction = (*slot->GetSlotContent("River"))["direction"];
                    // Dividing and multiplying by 2 first brings an odd value down to an even one,
                    // so 3 becomes 2 and then 4; the remainder takes 6 back to 0.
                    direction.SetInt((direction.Int() / 2 * 2 + 2) % 8);
                }
                break;
        }
    });
}

// Takes away one thing per call, from the top down: the block with all its layers, else a
// multi-cell object covering the cell, else the last modifier, else the chip. The slot itself
// stays, so erasing never makes a hole.
bool EditorModel::Erase(Kit::int2 cell) {
    return Step([&] {
        Level::LevelDesign& design = document_.design;
        Level::SlotSettings* slot = SlotAt(cell);
        if (slot && slot->block()) {
            slot->SetBlock(std::nullopt);
            return;
        }
        auto& bigs = *design.bigObjects;
        for (auto it = bigs.begin(); it != bigs.end(); ++it) {
            // An object the catalogue does not know, or has no size for, is taken as 2 x 2, so it
            // can still be erased by a click on those cells.
            Kit::int2 size{2, 2};
            if (const auto* entry = catalogue_.Find(it->content.name))
                if (auto bigSize = entry->BigSize()) size = *bigSize;
            if (cell.x >= it->position.x && cell.x < it->position.x + size.x && cell.y >= it->position.y &&
                cell.y < it->position.y + size.y) {
                // The loop must end here, as erasing makes its iterator invalid.
                bigs.erase(it);
                return;
            }
        }
        if (!slot) return;
        // Goes backwards to find the modifier added last.
        for (auto it = slot->content.rbegin(); it != slot->content.rend(); ++it)
            if (it->type == SlotContent::Type::Modifier) {
                // A reverse iterator's base is one element further on, so it is advanced once
                // first: for the last element, base() would be end(), which cannot be erased.
                slot->content.erase(std::next(it).base());
                return;
            }
        slot->SetChip(std::nullopt);
    });
}

// A hole is a cell with no slot, so making one drops all the slot held. Toggling back gives a
// plain "SimpleChip", not the old content; only Undo brings that back.
bool EditorModel::ToggleHole(Kit::int2 cell) {
    if (!InField(cell)) return false;
    return Step([&] {
        auto& slots = document_.design.slots;
        auto found =
            std::find_if(slots.begin(), slots.end(), [&](const auto& slot) { return slot.position == cell; });
        if (found != slots.end()) {
            slots.erase(found);
        } else {
            Level::SlotSettings slot(cell);
            slot.content.emplace_back("SimpleChip", SlotContent::Type::Chip);
            slots.push_back(std::move(slot));
        }
    });
}

// The edge is the name of the parameter to flip for the cell: "v" or "h", as Apply passes them.
bool EditorModel::ToggleWall(Kit::int2 cell, const char* edge) {
    if (!InField(cell)) return false;
    return Step([&] {
        auto& extensions = document_.design.extensions;
        auto wall = std::find_if(extensions.begin(), extensions.end(),
                                 [](const auto& extension) { return extension.type == "Wall"; });
        if (wall == extensions.end()) {
            extensions.emplace_back("Wall");
            // Adding an extension may move the vector's elements, so the iterator is taken anew.
            wall = std::prev(extensions.end());
        }
        Level::SlotExtension* entry = wall->At(cell, Level::LevelExtensionInfo::CreateIfNeeded::Yes);
        Level::LevelParameter& on = (*entry)[edge];
        on.SetBool(!on.Bool());
        // Switching off a cell's last wall removes its entry too, so no empty entries pile up in
        // the saved level. The entry pointer must not be used after this call.
        TidyWalls(document_.design, cell);
    });
}

void EditorModel::TidyWalls(Level::LevelDesign& design, Kit::int2 cell) {
    auto& extensions = design.extensions;
    auto wall = std::find_if(extensions.begin(), extensions.end(),
                             [](const auto& extension) { return extension.type == "Wall"; });
    if (wall == extensions.end()) return;
    const Level::SlotExtension* entry = wall->GetSlot(cell);
    if (!entry) return;
    const bool any = std::any_of(entry->parameters.begin(), entry->parameters.end(),
                                 [](const auto& parameter) { return parameter.Bool(); });
    // One edge still on is enough to keep the entry, with "v" on and "h" off for instance.
    if (any) return;
    auto& cells = wall->slotParameters;
    cells.erase(std::remove_if(cells.begin(), cells.end(), [&](const auto& c) { return c.coord == cell; }),
                cells.end());
    wall->Refresh();
    // The extension itself goes once no cell is left, unless it has level parameters of its own.
    if (cells.empty() && wall->levelParameters.empty()) extensions.erase(wall);
}

// Sizes out of range are brought to the nearest limit, not refused. Cells that fall outside are
// dropped with their content, and cells gained are filled with "SimpleChip".
bool EditorModel::SetSize(int width, int height) {
    width = std::clamp(width, 1, Level::LevelDesign::maxSize);
    height = std::clamp(height, 1, Level::LevelDesign::maxSize);
    return Step([&] {
        Level::LevelDesign& design = document_.design;
        const Kit::int2 old = design.fieldSize;
        // Read before the new size is set, as FitRows needs the old number of rows to find the old
        // top row.
        const int oldRows = design.area().size.y;
        design.fieldSize = Kit::int2{width, height};
        FitRows(design, oldRows);  // The generators go with the top row.
        auto& slots = design.slots;
        slots.erase(
            std::remove_if(slots.begin(), slots.end(),
                           [&](const auto& slot) { return !design.area().IsItInclude(slot.position); }),
            slots.end());
        for (int y = 0; y < (design.deep ? design.deepHeight : height); ++y)
            for (int x = 0; x < width; ++x)
                if (x >= old.x || y >= old.y) {
                    // Only cells beyond the old size get here, so holes inside the old field stay
                    // holes: from 7 x 7 to 8 x 7, only column 7 is filled.
                    Level::SlotSettings slot(Kit::int2{x, y});
                    slot.content.emplace_back("SimpleChip", SlotContent::Type::Chip);
                    // FitRows may already have filled the new rows; without this test their cells
                    // would get two slots.
                    if (!SlotAt(slot.position)) slots.push_back(std::move(slot));
                }
    });
}

// Expects the design to have its new size already. Going from 7 rows to 9 fills rows 7 and 8 and
// moves the generators from y = 6 to y = 8, so they stay on the top row.
void EditorModel::FitRows(Level::LevelDesign& design, int oldRows) const {
    const int rows = design.area().size.y;
    if (rows == oldRows || rows < 1 || oldRows < 1) return;
    auto& slots = design.slots;
    // Searches the design passed in. As with SlotAt, the result does not outlive a change to the
    // slots.
    auto slotAt = [&](Kit::int2 cell) -> Level::SlotSettings* {
        for (auto& slot : slots)
            if (slot.position == cell) return &slot;
        return nullptr;
    };
    // Known by the catalogue's class, not by name, so several prototypes may count; content
    // missing from the catalogue never does.
    auto isGenerator = [&](const SlotContent& content) {
        const auto* entry = catalogue_.Find(content.name);
        return entry && entry->className == "SlotGenerator";
    };
    // The old top row's generators, by column, taken off their cells.
    std::vector<std::vector<SlotContent>> generators(static_cast<size_t>(design.width()));
    for (int x = 0; x < design.width(); ++x)
        if (Level::SlotSettings* top = slotAt(Kit::int2{x, oldRows - 1})) {
            auto& content = top->content;
            for (auto it = content.begin(); it != content.end();)
                if (isGenerator(*it)) {
                    generators[static_cast<size_t>(x)].push_back(std::move(*it));
                    // Erasing gives the next element, so the iterator moves on only in the other
                    // branch; moving it here too would skip one.
                    it = content.erase(it);
                } else {
                    ++it;
                }
        }
    // Must follow the collecting above: going from 7 rows to 5 deletes the old top row, and its
    // generators would go with it.
    slots.erase(
        std::remove_if(slots.begin(), slots.end(), [&](const auto& slot) { return slot.position.y >= rows; }),
        slots.end());
    for (int y = oldRows; y < rows; ++y)
        for (int x = 0; x < design.width(); ++x)
            if (!slotAt(Kit::int2{x, y})) {
                Level::SlotSettings slot(Kit::int2{x, y});
                slot.content.emplace_back("SimpleChip", SlotContent::Type::Chip);
                slots.push_back(std::move(slot));
            }
    for (int x = 0; x < design.width(); ++x) {
        Level::SlotSettings* top = slotAt(Kit::int2{x, rows - 1});
        auto& moved = generators[static_cast<size_t>(x)];
        if (!top) {
            // The column's new top is a hole: they stay where they were, if that cell is still there.
            top = slotAt(Kit::int2{x, oldRows - 1});
            if (!top) continue;
        }
        for (auto& generator : moved)
            if (std::none_of(top->content.begin(), top->content.end(),
                             [&](const SlotContent& c) { return c.name == generator.name; }))
                top->content.push_back(std::move(generator));
    }
}

bool EditorModel::SetMoves(int moves) {
    return Step([&] { document_.design.movesCount = std::max(1, moves); });
}

bool EditorModel::SetColors(int colors) {
    // The count is held between 2 and 6, so asking for 9 gives 6.
    return Step([&] { document_.design.colorCount = std::clamp(colors, 2, 6); });
}

bool EditorModel::SetStar(int which, int score) {
    return Step([&] {
        Level::LevelDesign& design = document_.design;
        // 1 and 2 choose the first two stars, and any other number the third. Scores below 0
        // become 0.
        int* star = which == 1   ? &design.firstStarScore
                    : which == 2 ? &design.secondStarScore
                                 : &design.thirdStarScore;
        *star = std::max(0, score);
    });
}

bool EditorModel::SetRule(const std::string& rule) {
    return Step([&] { document_.design.type = rule; });
}

bool EditorModel::SetBonus(const std::string& bonus) {
    // Choosing the bonus already set takes it off, leaving an empty name.
    return Step([&] { document_.design.bonus = document_.design.bonus == bonus ? "" : bonus; });
}

// A new goal starts with a count of 10. Nothing stops the same goal being added twice; later calls
// tell them apart by index.
bool EditorModel::AddGoal(const std::string& goal) {
    return Step([&] {
        Level::LevelGoalInfo info;
        info.type = goal;
        info["count"].SetInt(10);
        document_.design.goals.push_back(std::move(info));
    });
}

// An index past the end is refused. The count stops at 1, so lowering it never removes the goal;
// RemoveGoal does that.
bool EditorModel::SetGoalCount(size_t goal, int count) {
    if (goal >= design().goals.size()) return false;
    return Step([&] { document_.design.goals[goal]["count"].SetInt(std::max(1, count)); });
}

bool EditorModel::RemoveGoal(size_t goal) {
    if (goal >= design().goals.size()) return false;
    return Step(
        [&] { document_.design.goals.erase(document_.design.goals.begin() + static_cast<ptrdiff_t>(goal)); });
}

// Switching an extension off deletes its parameters with it, and switching it on again starts with
// none.
bool EditorModel::ToggleExtension(const std::string& extension) {
    return Step([&] {
        auto& extensions = document_.design.extensions;
        auto found = std::find_if(extensions.begin(), extensions.end(),
                                  [&](const auto& info) { return info.type == extension; });
        if (found != extensions.end()) {
            extensions.erase(found);
        } else {
            extensions.emplace_back(extension);
        }
    });
}

// Lets code outside the class edit the design with the same undo and checking. All that one call
// changes is a single undo step.
bool EditorModel::ChangeDesign(const std::function<void(Level::LevelDesign&)>& change) {
    return Step([&] { change(document_.design); });
}

// Problems of other severities are listed but not counted.
int EditorModel::errorCount() const {
    return static_cast<int>(std::count_if(problems_.begin(), problems_.end(), [](const Problem& p) {
        return p.problem.severity == App::CheckProblem::Severity::Error;
    }));
}

// Writes the text once and uses it for both the cell lines and the checker, since a problem's line
// only fits ranges taken from the same text.
void EditorModel::Recheck() {
    App::CheckLevels checker(catalogue_);
    // The checker keeps its own test unless one has been given to the model.
    if (isBuilt) checker.isBuilt = isBuilt;
    const std::string text = document_.Text();
    const std::string name = document_.file.empty() ? std::string("(new level)") : document_.file.string();
    const auto lines = CellLines(text);
    problems_.clear();
    for (auto& problem : checker.CheckText(text, name)) {
        Problem located{std::move(problem), std::nullopt};
        for (const auto& [range, cell] : lines)
            if (located.problem.line >= range.first && located.problem.line <= range.second) {
                located.cell = cell;
                break;
            }
        problems_.push_back(std::move(located));
    }
}

}  // namespace Kestrov::Editor
