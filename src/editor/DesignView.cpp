/*
 * Turns a level design into text for a terminal. Render writes the heading, goals and extensions,
 * then walks the field's area row by row and asks CellCode, WallAt and DesignTags::Top what to put
 * in each cell. CellCode and Render test the contents in the same order (block, multi-cell
 * content, chip), and the key is right only while both orders agree. The codes, tags and other
 * modifiers met on the way are collected and printed below the field.
 */
#include "editor/DesignView.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <set>

#include "app/PrototypeCatalogue.h"
#include "editor/DesignTags.h"
#include "engine/World.h"
#include "field/ISlotContent.h"
#include "kit/Content.h"
#include "level/ItemColorUtils.h"

namespace Kestrov::Editor {

namespace {
// The terminal colours of the six chip colours (ANSI foreground codes).
const char* ChipColorCode(int color) {
    // An index outside 0 to 5 gives null, which Render takes as "no colour".
    static const char* codes[] = {"31", "32", "34", "33", "35", "38;5;208"};
    return color >= 0 && color < 6 ? codes[color] : nullptr;
}

const char* ChipColorName(int color) {
    static const char* names[] = {"red", "green", "blue", "yellow", "purple", "orange"};
    return color >= 0 && color < 6 ? names[color] : "";
}

// The chip's colour as an index from 0 to 5. A missing parameter and a value outside that range
// both give -1, so callers need only one test.
int FixedColor(const Level::SlotContent& content) {
    const Level::LevelParameter* color = content.FindParameter("color");
    if (!color) return -1;
    const int value = static_cast<int>(color->ItemColor);
    return value >= 0 && value < 6 ? value : -1;
}

// Makes the text exactly two characters: "B" becomes "B " and "Box" becomes "Bo". The columns of
// the field, and Render's look at code[1], depend on this.
std::string Pad2(std::string text) {
    if (text.size() > 2) text.resize(2);
    while (text.size() < 2) text += ' ';
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The cells a multi-cell content covers.
std::vector<Kit::int2> BigCells(const Level::BigObjectSettings& big,
                                const App::PrototypeCatalogue& catalogue) {
    // Two by two cells unless the catalogue knows a size for the name. The position is the corner
    // with the lowest x and y: at (3, 1) this size covers (3, 1), (4, 1), (3, 2) and (4, 2).
    Kit::int2 size{2, 2};
    if (const auto* entry = catalogue.Find(big.content.name))
        if (auto bigSize = entry->BigSize()) size = *bigSize;
    std::vector<Kit::int2> cells;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) cells.push_back(Kit::int2{big.position.x + x, big.position.y + y});
    return cells;
}

const Level::BigObjectSettings* BigAt(const Level::LevelDesign& design, Kit::int2 cell,
                                      const App::PrototypeCatalogue& catalogue) {
    // Where two contents overlap, the one earlier in the list is found.
    for (const auto& big : *design.bigObjects)
        for (Kit::int2 covered : BigCells(big, catalogue))
            if (covered == cell) return &big;
    return nullptr;
}

const Level::SlotSettings* SlotAt(const Level::LevelDesign& design, Kit::int2 cell) {
    for (const auto& slot : design.slots)
        if (slot.position == cell) return &slot;
    return nullptr;
}

std::string ParameterText(const Level::LevelParameter& parameter) {
    std::string text = parameter.name;
    char number[32];
    // %g drops needless zeros, so 12.0 is written as "12" and 0.5 as "0.5".
    std::snprintf(number, sizeof number, " %g", static_cast<double>(parameter.Float));
    text += number;
    if (parameter.ItemColor != Level::ItemColor::Unknown) {
        const int color = static_cast<int>(parameter.ItemColor);
        // The string made by to_string lives until the end of this statement, so its characters
        // are still there when they are appended.
        text += std::string(" of ") + (color < 6 ? ChipColorName(color) : std::to_string(color).c_str());
    }
    if (!parameter.Text.empty()) text += " \"" + parameter.Text + "\"";
    return text;
}

// Whether a wall extension sets the key for this cell: Render asks with "v" for the left edge and
// "h" for the bottom edge. An entry that lacks the key or has it off does not end the search, as a
// later entry may still set it.
bool WallAt(const Level::LevelDesign& design, Kit::int2 cell, const char* key) {
    for (const auto& extension : design.extensions) {
        if (extension.type != "Wall") continue;
        for (const auto& entry : extension.slotParameters)
            if (entry.coord == cell)
                if (const auto* on = Level::LevelParameter::Find(entry.parameters, key); on && on->Bool())
                    return true;
    }
    return false;
}
}  // namespace

std::string DesignView::ShortName(const std::string& prototype) {
    // Prototypes can be looked up only with a current world and initialised content. Without them,
    // or without a short name, the name's capitals serve: "IngredientHolder" gives "IH".
    if (Engine::World::CurrentOrNull() && Kit::Content::IsInitialized())
        if (auto* content = Kit::Content::GetPrototype<Field::ISlotContent>(prototype);
            content && !content->shortName.empty())
            return content->shortName;
    std::string capitals;
    for (char c : prototype)
        if (std::isupper(static_cast<unsigned char>(c)) && capitals.size() < 2) capitals += c;
    // A name without capitals gives its first letter, and an empty name gives an empty text, which
    // CellCode pads to two spaces.
    if (capitals.empty() && !prototype.empty()) capitals = prototype.substr(0, 1);
    return capitals;
}

// The first kind of content found decides the code, so a block hides a multi-cell content, and
// either hides a chip.
std::string DesignView::CellCode(const Level::LevelDesign& design, Kit::int2 cell,
                                 const App::PrototypeCatalogue& catalogue) {
    const Level::SlotSettings* slot = SlotAt(design, cell);
    if (!slot) return "##";
    if (const Level::SlotContent* block = slot->block()) return Pad2(ShortName(block->name));
    if (const Level::BigObjectSettings* big = BigAt(design, cell, catalogue))
        return Pad2(Lower(ShortName(big->content.name)));
    if (const Level::SlotContent* chip = slot->chip()) {
        std::string code = ShortName(chip->name);
        const int color = FixedColor(*chip);
        // The digit fits only behind a one-letter name: "C" with colour 2 becomes "C2", while a
        // two-letter name keeps its letters and shows no colour number.
        if (code.size() == 1 && color >= 0) code += static_cast<char>('0' + color);
        return Pad2(code);
    }
    return ". ";
}

std::string DesignView::Render(const Level::LevelDesign& design, const App::PrototypeCatalogue& catalogue,
                               bool ansiColors) {
    std::string out;
    char line[512];
    // snprintf cuts a heading that is too long for the buffer. The bonus is added to the string
    // afterwards and has no such limit.
    std::snprintf(line, sizeof line, "number %d: %s, %d x %d%s, %d moves, %d colours, stars %d / %d / %d",
                  design.number, design.type.empty() ? "(no rule)" : design.type.c_str(), design.width(),
                  design.height(),
                  design.deep ? (" (deep, " + std::to_string(design.deepHeight) + " rows)").c_str() : "",
                  design.movesCount, design.colorCount, design.firstStarScore, design.secondStarScore,
                  design.thirdStarScore);
    out += line;
    if (!design.bonus.empty()) out += ", bonus " + design.bonus;
    out += "\n";
    for (const auto& goal : design.goals) {
        out += "goal: " + (goal.type.empty() ? std::string("(none)") : goal.type);
        for (size_t i = 0; i < goal.parameters.size(); ++i)
            out += (i == 0 ? ": " : ", ") + ParameterText(goal.parameters[i]);
        out += "\n";
    }
    for (const auto& extension : design.extensions)
        if (extension.type != "Wall") out += "extension: " + extension.type + "\n";

    const Kit::area area = design.area();
    // Column numbers.
    std::string header = "    ";
    for (int x = area.left(); x <= area.right(); ++x) {
        // Each column is four characters wide, like a cell below: wall, two of code, tag. The
        // leading space stands over the wall, so the number starts above the code.
        std::snprintf(line, sizeof line, " %-3d", x);
        header += line;
    }
    while (!header.empty() && header.back() == ' ') header.pop_back();
    out += header + "\n";
    // emplace keeps the first meaning entered, so when two prototypes share a code the key names
    // the one met first.
    std::map<std::string, std::string> codes;  // code -> what it stands for
    std::set<const Field::SlotTag*> tagsUsed;
    std::set<std::string> otherModifiers;
    // y grows upwards, so the loop counts down to print the top row first.
    for (int y = area.up(); y >= area.down(); --y) {
        std::snprintf(line, sizeof line, "%3d ", y);
        out += line;
        for (int x = area.left(); x <= area.right(); ++x) {
            const Kit::int2 cell{x, y};
            out += WallAt(design, cell, "v") ? '|' : ' ';
            const std::string code = CellCode(design, cell, catalogue);
            const Level::SlotSettings* slot = SlotAt(design, cell);
            int chipColor = -1;
            if (slot) {
                if (const Level::SlotContent* block = slot->block()) {
                    codes.emplace(code, block->name);
                } else if (const auto* big = BigAt(design, cell, catalogue)) {
                    codes.emplace(code, big->content.name + " (over several cells)");
                } else if (const Level::SlotContent* chip = slot->chip()) {
                    chipColor = FixedColor(*chip);
                    // The colour is named only if the code shows its digit: "C2" is explained with
                    // ", blue", a two-letter code by the prototype's name alone.
                    codes.emplace(
                        code, chip->name + (chipColor >= 0 && code[1] == static_cast<char>('0' + chipColor)
                                                ? std::string(", ") + ChipColorName(chipColor)
                                                : std::string()));
                }
                // The code of a block takes the colour of the chip in the same cell, if that
                // colour is fixed.
                if (slot->block())
                    if (const Level::SlotContent* chip = slot->chip()) chipColor = FixedColor(*chip);
            }
            const char* colorCode = ChipColorCode(chipColor);
            if (ansiColors && colorCode) out += std::string("\x1b[") + colorCode + "m";
            out += code;
            // Resets the terminal at once, so the colour does not run into the tag or the next
            // cell.
            if (ansiColors && colorCode) out += "\x1b[0m";
            char tagSymbol = ' ';
            const Field::SlotTag* tag = slot ? DesignTags::Top(*slot) : nullptr;
            if (tag) {
                tagSymbol = tag->symbol;
                tagsUsed.insert(tag);
            } else if (slot) {
                // Reached only when no declared tag is visible. All modifiers of the cell are
                // noted for the legend, but they share a single "+".
                for (const auto& content : slot->content)
                    if (content.type == Level::SlotContent::Type::Modifier) {
                        tagSymbol = '+';
                        otherModifiers.insert(content.name);
                    }
            }
            if (!slot) codes.emplace(code, "hole");
            if (code == ". ") codes.emplace(code, "(empty)");
            if (ansiColors && tag) {
                // The tag's colour is split into red, green and blue bytes for the background:
                // 0x3366CC gives 51;102;204.
                std::snprintf(line, sizeof line, "\x1b[48;2;%u;%u;%um%c\x1b[0m", (tag->color >> 16) & 0xFF,
                              (tag->color >> 8) & 0xFF, tag->color & 0xFF, tagSymbol);
                out += line;
            } else {
                out += tagSymbol;
            }
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += "\n";
        // Walls on the bottom edges of this row's cells.
        std::string walls = "    ";
        bool any = false;
        for (int x = area.left(); x <= area.right(); ++x) {
            const bool wall = WallAt(design, Kit::int2{x, y}, "h");
            any = any || wall;
            // Four characters for each cell, so the dashes come to lie under the two characters of
            // its code.
            walls += wall ? " -- " : "    ";
        }
        // Rows without such a wall get no extra line.
        if (any) {
            while (!walls.empty() && walls.back() == ' ') walls.pop_back();
            out += walls + "\n";
        }
    }
    out += "key:";
    // The map is ordered by code, so the same design gives the same key each time, which keeps
    // diffs small.
    for (const auto& [code, meaning] : codes) {
        std::string shown = code;
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        out += "  " + shown + " " + meaning;
    }
    out += "\n";
    if (!tagsUsed.empty() || !otherModifiers.empty()) {
        out += "tags:";
        // Walking the declared list prints the tags by priority; the set itself is ordered by
        // address, which can differ between runs.
        for (const auto& declared : DesignTags::All())
            if (tagsUsed.count(&declared.tag))
                out += std::string("  ") + declared.tag.symbol + " " + declared.tag.meaning;
        if (!otherModifiers.empty()) {
            out += "  + another cell modifier (";
            for (auto it = otherModifiers.begin(); it != otherModifiers.end(); ++it)
                out += (it == otherModifiers.begin() ? "" : ", ") + *it;
            out += ")";
        }
        out += "\n";
    }
    return out;
}

}  // namespace Kestrov::Editor
