/*
 * Presents one page of a level's design (the level, a goal or a cell) as a flat list of named
 * values and writes typed text back into it. Properties builds the list from the design on each
 * call, so an index holds only while page, goal, cell and design stay the same. Set and Add turn
 * text into a value and wrap the write in a function that Apply first tries on a separate copy,
 * run through the level checker, and then hands to the model. That function can therefore run
 * twice, on two designs, and must work only on the one it is given.
 */
#include "editor/PropertySheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "app/CheckLevels.h"
#include "field/IGeneratedWithCondition.h"
#include "field/IGeneratedWithProbability.h"
#include "field/ISlotContent.h"
#include "kit/Content.h"
#include "level/ItemColorUtils.h"

namespace Kestrov::Editor {

namespace {
using SheetKind = PropertySheet::Kind;
using SheetProperty = PropertySheet::Property;

// Indexed by colour number: 0 is red, 5 is orange.
const char* const kColorWords[] = {"red", "green", "blue", "yellow", "purple", "orange"};
// Also the length of the word list above, so the loops and checks bound by it stay inside that
// list.
constexpr int kColorCount = 6;

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // The view still points into the caller's text, so it must not outlive that text.
    return text;
}

// The whole text has to be the number: "12" and " +12 " give 12, while "12a", "1.5" and an empty
// text give nothing. A "+" is taken off first because from_chars does not accept one. A number too
// large for int comes back as an error and is refused too.
std::optional<int> WholeNumberOf(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> NumberOf(std::string_view text) {
    // strtof needs a terminated string, which a view does not promise.
    const std::string copy(TrimBlanks(text));
    if (copy.empty()) return std::nullopt;
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    // The first test refuses text left over, as in "3x"; the second refuses "inf", "nan" and
    // numbers too large for a float, which strtof returns as infinity.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "x,y", "x y" or "(x, y)".
std::optional<Kit::int2> CellOf(std::string_view text) {
    std::string words(TrimBlanks(text));
    if (words.size() >= 2 && words.front() == '(' && words.back() == ')')
        words = words.substr(1, words.size() - 2);
    // Commas become blanks, so the three forms read alike: "(3, 4)" loses its brackets, then its
    // comma, and splits into "3" and "4".
    std::replace(words.begin(), words.end(), ',', ' ');
    std::istringstream in(words);
    std::string x, y, rest;
    // Exactly two words are wanted: "5" fails for lack of a second and "1,2,3" because of the
    // third.
    if (!(in >> x >> y) || (in >> rest)) return std::nullopt;
    auto cx = WholeNumberOf(x), cy = WholeNumberOf(y);
    if (!cx || !cy) return std::nullopt;
    return Kit::int2{*cx, *cy};
}

// "%g" gives up to six significant digits without trailing zeros: 3 shows as "3" and 0.25 as
// "0.25".
std::string NumberText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string CellText(Kit::int2 cell) { return std::to_string(cell.x) + "," + std::to_string(cell.y); }

// Any colour outside 0 to 5 shows as "any", the word ParseValue accepts for Unknown.
std::string ColorText(Level::ItemColor color) {
    const int number = static_cast<int>(color);
    return number >= 0 && number < kColorCount ? std::to_string(number) : "any";
}

// Gives "0,2,5" for colours 0, 2 and 5, the same form ParseValue reads for a list; an empty mask
// gives an empty text.
std::string MaskText(const std::vector<Level::ItemColor>& mask) {
    std::string text;
    for (Level::ItemColor color : mask)
        text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(color));
    return text;
}

// The value a parameter shows for its kind.
std::string ParameterText(const Level::LevelParameter& parameter, SheetKind kind) {
    switch (kind) {
        case SheetKind::Int:
        case SheetKind::Bool:
        case SheetKind::Side:
            return std::to_string(parameter.Int());
        case SheetKind::Text:
            return parameter.Text;
        case SheetKind::Cell:
            return CellText(parameter.Coordinate);
        case SheetKind::Color:
            return ColorText(parameter.ItemColor);
        // Number and Chance end here. Colors has no case, since the mask is an attribute of the
        // level and goes through MaskText.
        default:
            return NumberText(parameter.Float);
    }
}

// The kind of a parameter no page knows, by what it holds.
SheetKind GuessedKind(const Level::LevelParameter& parameter) {
    // The order decides: any text wins, then a coordinate other than 0,0, then the name "color".
    // What is left, such as a plain 5, counts as a number.
    if (!parameter.Text.empty()) return SheetKind::Text;
    if (!(parameter.Coordinate == Kit::int2{0, 0})) return SheetKind::Cell;
    if (parameter.name == "color") return SheetKind::Color;
    return SheetKind::Number;
}

// Both bounds are inclusive and are tested only when a new value is typed; a value already in the
// design is listed even if it lies outside them.
SheetProperty Whole(std::string name, int value, int low, int high, std::string meaning) {
    SheetProperty property;
    property.name = std::move(name);
    property.value = std::to_string(value);
    property.kind = SheetKind::Int;
    property.low = low;
    property.high = high;
    property.meaning = std::move(meaning);
    return property;
}

SheetProperty Typed(std::string name, std::string value, SheetKind kind, std::string meaning) {
    SheetProperty property;
    property.name = std::move(name);
    property.value = std::move(value);
    property.kind = kind;
    property.meaning = std::move(meaning);
    // ParseValue tests Bool and Side against low and high as it does Int, so these two kinds get
    // their fixed ranges here.
    if (kind == SheetKind::Bool) property.low = 0, property.high = 1;
    if (kind == SheetKind::Side) property.low = 0, property.high = 7;
    return property;
}

// A known parameter of a list: its value when present, else listed as absent.
SheetProperty Known(const std::vector<Level::LevelParameter>& parameters, std::string name, SheetKind kind,
                    int low, int high, std::string meaning) {
    SheetProperty property = Typed(name, "", kind, std::move(meaning));
    // The bounds passed in count for Int only; for other kinds the callers' numbers are ignored
    // and Typed has set what is needed.
    if (kind == SheetKind::Int) property.low = low, property.high = high;
    // A missing parameter still gets its row, marked as not present, so that Set can be called on
    // it and add it.
    if (const auto* parameter = Level::LevelParameter::Find(parameters, name))
        property.value = ParameterText(*parameter, kind);
    else
        property.present = false;
    return property;
}

// The rest of a list: the parameters no known property covered, as they are.
void AddOthers(std::vector<SheetProperty>& out, size_t firstKnown,
               const std::vector<Level::LevelParameter>& parameters) {
    // Names are compared only with the rows from firstKnown on, those of this same list. A "color"
    // row of an earlier content therefore does not hide a "color" of this one, while a name
    // occurring twice in this list gets a single row.
    for (const auto& parameter : parameters) {
        const bool listed = std::any_of(out.begin() + static_cast<ptrdiff_t>(firstKnown), out.end(),
                                        [&](const SheetProperty& p) { return p.name == parameter.name; });
        if (listed) continue;
        const SheetKind kind = GuessedKind(parameter);
        out.push_back(Typed(parameter.name, ParameterText(parameter, kind), kind, "kept as it is"));
    }
}

// The value a text gives for a property, or the reason it is refused.
struct Parsed {
    // The property's kind says which field holds the value: number for whole numbers, switches,
    // sides, plain numbers and chances, and the field of its own type for the others. The rest
    // keep their defaults, and Unknown is the colour meaning "any".
    float number = 0;
    std::string text;
    Kit::int2 cell;
    Level::ItemColor color = Level::ItemColor::Unknown;
    std::vector<Level::ItemColor> colors;
};

// Judges the text by the property's kind and bounds alone, without looking at the design; whether
// the value suits the level is left to Apply. The errors name the property and mostly repeat the
// trimmed text.
Engine::Result<Parsed> ParseValue(const SheetProperty& property, std::string_view typed) {
    const std::string quoted = "\"" + std::string(TrimBlanks(typed)) + "\"";
    const std::string name = property.name;
    Parsed parsed;
    switch (property.kind) {
        case SheetKind::Int:
        case SheetKind::Bool:
        case SheetKind::Side: {
            auto value = WholeNumberOf(typed);
            if (!value) return Engine::Error{name + " takes a whole number, not " + quoted};
            if (*value < property.low || *value > property.high)
                return Engine::Error{name + " takes " + std::to_string(property.low) + " to " +
                                     std::to_string(property.high) + ", not " + std::to_string(*value)};
            parsed.number = static_cast<float>(*value);
            return parsed;
        }
        case SheetKind::Number:
        case SheetKind::Chance: {
            auto value = NumberOf(typed);
            if (!value) return Engine::Error{name + " takes a number, not " + quoted};
            if (property.kind == SheetKind::Chance && (*value < 0 || *value > 1))
                return Engine::Error{name + " is a chance from 0 to 1, not " + quoted};
            parsed.number = *value;
            return parsed;
        }
        case SheetKind::Text:
            // Any text will do, the empty one included, which is how "physic" goes back to its
            // default.
            parsed.text = std::string(TrimBlanks(typed));
            return parsed;
        case SheetKind::Cell: {
            auto cell = CellOf(typed);
            if (!cell) return Engine::Error{name + " takes a cell as x,y, not " + quoted};
            parsed.cell = *cell;
            return parsed;
        }
        case SheetKind::Color: {
            const std::string_view text = TrimBlanks(typed);
            // Returns with the colour still Unknown, so clearing the field and typing "any" mean
            // the same.
            if (text.empty() || text == "any") return parsed;
            auto value = WholeNumberOf(text);
            if (!value || *value < 0 || *value >= kColorCount)
                return Engine::Error{name + " takes a colour 0 to 5 or any, not " + quoted};
            parsed.color = static_cast<Level::ItemColor>(*value);
            return parsed;
        }
        case SheetKind::Colors: {
            std::string_view rest = TrimBlanks(typed);
            // Takes one piece up to the next comma per round: "0, 2,5" gives "0", " 2" and "5",
            // blanks being trimmed when the number is read. A trailing comma ends the loop
            // quietly, but "0,,2" has an empty piece and is refused. A blank text gives an empty
            // list.
            while (!rest.empty()) {
                const size_t comma = rest.find(',');
                const std::string_view piece = rest.substr(0, comma);
                auto value = WholeNumberOf(piece);
                if (!value || *value < 0 || *value >= kColorCount)
                    return Engine::Error{name + " takes colours 0 to 5 split by \",\"; \"" +
                                         std::string(TrimBlanks(piece)) + "\" is none"};
                const auto color = static_cast<Level::ItemColor>(*value);
                // A colour may stand in the list only once, so "1,1" is refused.
                if (std::find(parsed.colors.begin(), parsed.colors.end(), color) != parsed.colors.end())
                    return Engine::Error{name + " names colour " + std::to_string(*value) + " twice"};
                parsed.colors.push_back(color);
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
            return parsed;
        }
    }
    return parsed;
}

// Writes a parsed value into a parameter by the property's kind.
void StoreValue(Level::LevelParameter& parameter, SheetKind kind, const Parsed& value) {
    // Writes just the one field that belongs to the kind and leaves the parameter's others as they
    // were. The kinds that hold a number share Float.
    switch (kind) {
        case SheetKind::Text:
            parameter.Text = value.text;
            break;
        case SheetKind::Cell:
            parameter.Coordinate = value.cell;
            break;
        case SheetKind::Color:
            parameter.ItemColor = value.color;
            break;
        default:
            parameter.Float = value.number;
            break;
    }
}

// Null means the design has no slot there, a hole. The pointer leads into design.slots and lasts
// only until that list is changed.
Level::SlotSettings* SheetSlotAt(Level::LevelDesign& design, Kit::int2 cell) {
    for (auto& slot : design.slots)
        if (slot.position == cell) return &slot;
    return nullptr;
}

// Shares the search above by casting const away; the search writes nothing, and the result is
// const again.
const Level::SlotSettings* SheetSlotAt(const Level::LevelDesign& design, Kit::int2 cell) {
    return SheetSlotAt(const_cast<Level::LevelDesign&>(design), cell);
}

// A level-wide list changed without touching the copies that share it (the field on screen).
std::vector<Level::LevelParameter>& OwnParameters(Level::LevelDesign& design) {
    design.parameters = std::make_shared<std::vector<Level::LevelParameter>>(*design.parameters);
    return *design.parameters;
}
}  // namespace

const char* PropertySheet::KindWord(Kind kind) {
    switch (kind) {
        case SheetKind::Int:
            return "whole number";
        case SheetKind::Bool:
            return "0 or 1";
        case SheetKind::Number:
            return "number";
        case SheetKind::Chance:
            return "chance 0 to 1";
        case SheetKind::Text:
            return "text";
        case SheetKind::Colors:
            return "colours";
        case SheetKind::Cell:
            return "cell x,y";
        case SheetKind::Side:
            return "side";
        case SheetKind::Color:
            return "colour";
    }
    return "";
}

std::vector<SheetProperty> PropertySheet::Properties() const {
    switch (page) {
        case Page::Level:
            return LevelProperties();
        case Page::Goal:
            return GoalProperties();
        case Page::Cell:
            return CellProperties();
    }
    return {};
}

// Gives the first row of that name. On a cell two contents may list the same name, and then
// `content` is needed to reach the second; an empty `content` matches every row.
size_t PropertySheet::Find(std::string_view name, std::string_view content) const {
    const auto properties = Properties();
    for (size_t i = 0; i < properties.size(); ++i)
        if (properties[i].name == name && (content.empty() || properties[i].content == content)) return i;
    return npos;
}

std::string PropertySheet::Title() const {
    const Level::LevelDesign& design = model_.design();
    switch (page) {
        case Page::Level:
            return "level " + std::to_string(design.number) + ": attributes";
        case Page::Goal:
            // The chosen index can outlast the goal it pointed to, so it is checked here. Below,
            // goals are counted from 1 for the reader though stored from 0.
            if (goal >= design.goals.size()) return "no goal (the goals tab adds one)";
            return "goal " + std::to_string(goal + 1) + " of " + std::to_string(design.goals.size()) + ": " +
                   design.goals[goal].type;
        case Page::Cell: {
            std::string title = "cell " + CellText(cell);
            const Level::SlotSettings* slot = SheetSlotAt(design, cell);
            if (!slot) return title + ": a hole";
            for (size_t i = 0; i < slot->content.size(); ++i)
                title += (i ? ", " : ": ") + slot->content[i].name;
            return title;
        }
    }
    return "";
}

std::vector<SheetProperty> PropertySheet::LevelProperties() const {
    const Level::LevelDesign& d = model_.design();
    std::string physics;
    for (const auto& entry : model_.catalogue().entries())
        if (entry.kind == App::PrototypeCatalogue::Kind::Physic)
            physics += (physics.empty() ? "" : ", ") + entry.name;
    // A deep level may not be set lower than height(). While "deep" is off the bound is 1, and Set
    // makes the comparison when "deep" is switched on.
    const int deepLow = d.deep ? d.height() : 1;
    std::vector<SheetProperty> out = {
        Whole("number", d.number, 0, 100000, "the level's number on the map"),
        Typed("deep", d.deep ? "1" : "0", SheetKind::Bool,
              "1: the field is taller than the window and scrolls"),
        Whole("deepHeight", d.deepHeight, deepLow, Level::LevelDesign::maxDeepHeight,
              "all rows of a deep level, the window's included"),
        Whole("color", d.colorCount, 2, kColorCount, "how many chip colours are in play"),
        Typed("r_colors", d.randomizeColors ? "1" : "0", SheetKind::Bool,
              "1: placed chips change colours each start; 0: as placed"),
        Whole("star1", d.firstStarScore, 0, std::numeric_limits<int>::max(), "score for one star"),
        Whole("star2", d.secondStarScore, 0, std::numeric_limits<int>::max(), "score for two stars"),
        Whole("star3", d.thirdStarScore, 0, std::numeric_limits<int>::max(), "score for three stars"),
        Whole("moves", d.movesCount, 1, 999, "moves the player has"),
        Typed("path", d.path, SheetKind::Text, "free text kept with the level"),
        Typed("physic", d.chipPhysic, SheetKind::Text,
              "how chips fall (" + physics + "); empty: the default"),
        Typed("mask", MaskText(*d.mask), SheetKind::Colors,
              "colours in play, in order (0 red 1 green 2 blue 3 yellow 4 purple 5 orange); empty: the first "
              "\"color\""),
    };
    for (const auto& parameter : *d.parameters) {
        const SheetKind kind = GuessedKind(parameter);
        SheetProperty property =
            Typed(parameter.name, ParameterText(parameter, kind), kind, "the level's parameter");
        // Tells Set to write into the parameter list and not to one of the fixed attributes above,
        // even if the two share a name.
        property.levelParameter = true;
        out.push_back(std::move(property));
    }
    AddExtensionProperties(out, true);
    return out;
}

// Adds the rows of the level's extensions: their level-wide parameters when `level` is true,
// otherwise what they hold for the chosen cell. Each row carries the extension's type, by which
// Set finds its way back.
void PropertySheet::AddExtensionProperties(std::vector<SheetProperty>& out, bool level) const {
    const Level::LevelDesign& d = model_.design();
    static const std::vector<Level::LevelParameter> none;
    bool walls = false;
    // Run once a group of rows is complete, from its first row on. `extension` steers Set, while
    // `content` is the name shown and the one Find compares.
    auto mark = [&](size_t first, const std::string& type) {
        for (size_t p = first; p < out.size(); ++p) out[p].extension = out[p].content = type;
    };
    for (const auto& extension : d.extensions) {
        const auto* entry = model_.catalogue().Find(extension.type);
        // A type the catalogue does not list leaves `kind` empty; its parameters are still shown,
        // only without the special rows.
        const std::string kind = entry ? entry->className : std::string();
        const size_t first = out.size();
        if (level) {
            for (const auto& parameter : extension.levelParameters) {
                const SheetKind guessed = GuessedKind(parameter);
                out.push_back(Typed(parameter.name, ParameterText(parameter, guessed), guessed,
                                    kind == "Dialogue" ? "the tutorial's script (the extras tab edits it)"
                                                       : "the extension's parameter"));
            }
        } else {
            const Level::SlotExtension* cellEntry = extension.GetSlot(cell);
            // A cell without an entry is read through the empty list, so the known values still
            // appear, as not set.
            const auto& parameters = cellEntry ? cellEntry->parameters : none;
            if (kind == "Wall") {
                // Keeps the fallback below from listing "v" and "h" a second time.
                walls = true;
                out.push_back(
                    Known(parameters, "v", SheetKind::Bool, 0, 1, "1: a wall on the cell's left edge"));
                out.push_back(Known(parameters, "h", SheetKind::Bool, 0, 1, "1: a wall under the cell"));
            } else if (kind == "AntiGravitation") {
                for (const char* side : {"Right", "Top", "Left", "Bottom"})
                    out.push_back(Known(
                        parameters, side, SheetKind::Bool, 0, 1,
                        std::string("1: chips here fall to the ") + side + " (a cell with none stays put)"));
            }
            AddOthers(out, first, parameters);
        }
        mark(first, extension.type);
    }
    if (!level && !walls) {
        // Walls are offered on every cell; the first one set adds the level's wall list.
        const size_t first = out.size();
        out.push_back(Known(none, "v", SheetKind::Bool, 0, 1, "1: a wall on the cell's left edge"));
        out.push_back(Known(none, "h", SheetKind::Bool, 0, 1, "1: a wall under the cell"));
        // "Wall" is the type Set will look for, and add to the level if no extension has it.
        mark(first, "Wall");
    }
}

std::vector<SheetProperty> PropertySheet::GoalProperties() const {
    const Level::LevelDesign& d = model_.design();
    std::vector<SheetProperty> out;
    // No goal, or an index past the last one, gives an empty page.
    if (goal >= d.goals.size()) return out;
    const Level::LevelGoalInfo& info = d.goals[goal];
    const auto* entry = model_.catalogue().Find(info.type);
    const std::string kind = entry ? entry->className : std::string();
    const int most = std::numeric_limits<int>::max();
    if (kind == "CollectionGoal") {
        // `entry` cannot be null here: `kind` is only filled from it, and an empty kind matches no
        // branch.
        const auto* all = entry->Value("toDestroyAllTargets");
        out.push_back(Known(info.parameters, "count", SheetKind::Int, 1, most,
                            all && all->Bool() ? "not read: this goal takes every target on the field"
                                               : "how many to destroy"));
    } else if (kind == "ColorCollectionGoal") {
        out.push_back(Known(info.parameters, "count", SheetKind::Int, 1, kColorCount,
                            "how many colours have a count (count_0 ...)"));
        const auto* colours = info.FindParameter("count");
        // A missing count is taken as 0, and the clamp keeps the index below inside the colour
        // words. A count of 3 lists count_0 to count_2, for red, green and blue, so changing
        // "count" also changes how many rows follow it.
        const int n = std::clamp(colours ? colours->Int() : 0, 0, kColorCount);
        for (int i = 0; i < n; ++i)
            out.push_back(
                Known(info.parameters, "count_" + std::to_string(i), SheetKind::Int, 0, most,
                      std::string(kColorWords[i]) + " chips to destroy (colour " + std::to_string(i) + ")"));
    } else if (kind == "FloodGoal") {
        out.push_back(
            Known(info.parameters, "count", SheetKind::Int, 0, most, "the flood's starting level, rows"));
    } else if (kind == "IngredientsGoal") {
        out.push_back(Known(info.parameters, "target", SheetKind::Int, 1, most, "ingredients to bring down"));
        out.push_back(Known(info.parameters, "active", SheetKind::Int, 1, most,
                            "most ingredients on the field at once"));
    } else if (kind == "TimerGoal") {
        out.push_back(
            Known(info.parameters, "timer", SheetKind::Int, 1, most, "seconds to reach the other goals"));
    }
    // The list holds nothing but this goal's rows, hence the 0. A count_2 left over while "count"
    // is 2 shows up here, as kept.
    AddOthers(out, 0, info.parameters);
    return out;
}

std::vector<SheetProperty> PropertySheet::CellProperties() const {
    const Level::LevelDesign& d = model_.design();
    std::vector<SheetProperty> out;
    const Level::SlotSettings* slot = SheetSlotAt(d, cell);
    // A hole has no rows at all, not even the wall rows that other cells get.
    if (!slot) return out;
    for (size_t i = 0; i < slot->content.size(); ++i) {
        const Level::SlotContent& content = slot->content[i];
        const auto* entry = model_.catalogue().Find(content.name);
        const std::string kind = entry ? entry->className : std::string();
        // Where this content's rows begin; AddOthers and the tagging loop below both work from
        // here.
        const size_t first = out.size();
        const auto& parameters = content.parameters;
        // The content's type picks the rows for chips and blocks, and the catalogue's class name
        // picks those further down, so one content may get both sorts.
        if (content.type == Level::SlotContent::Type::Chip) {
            out.push_back(Known(parameters, "color", SheetKind::Color, 0, 0,
                                "the chip's colour 0 to 5; any: chosen in play"));
        } else if (content.type == Level::SlotContent::Type::Block) {
            // The catalogue's "maxLayer" is the upper bound; without it the bound is 99.
            const auto* most = entry ? entry->Value("maxLayer") : nullptr;
            out.push_back(
                Known(parameters, "layer", SheetKind::Int, 1, most ? most->Int() : 99, "layers to break"));
        }
        if (kind == "SlotGenerator") {
            // The special chips a generator makes: by chance, or when their own condition holds.
            for (const auto& chip : model_.catalogue().entries()) {
                if (chip.kind != App::PrototypeCatalogue::Kind::Chip) continue;
                // dynamic_cast turns a null pointer into null, so a chip with no prototype just
                // adds no rows. The two interfaces are tested separately: a chip with both gets a
                // chance row and a condition row.
                auto* prototype = Kit::Content::GetPrototype<Field::ISlotContent>(chip.name);
                if (dynamic_cast<Field::IGeneratedWithProbability*>(prototype))
                    out.push_back(Known(parameters, "probability_" + chip.name, SheetKind::Chance, 0, 0,
                                        "chance that a new chip here is a " + chip.name));
                if (dynamic_cast<Field::IGeneratedWithCondition*>(prototype))
                    out.push_back(Known(parameters, "condition_" + chip.name, SheetKind::Bool, 0, 1,
                                        "1: makes " + chip.name + " when the level needs one"));
            }
        } else if (kind == "Teleport") {
            out.push_back(Known(parameters, "target", SheetKind::Cell, 0, 0, "the cell its chip is sent to"));
        } else if (kind == "River") {
            out.push_back(Known(parameters, "direction", SheetKind::Side, 0, 7,
                                "where it flows: 0 right 2 top 4 left 6 bottom"));
        }
        AddOthers(out, first, parameters);
        // After AddOthers, so that its rows are tagged as well. The index is kept beside the name
        // because two contents of a cell may bear the same name, and Set goes by the index.
        for (size_t p = first; p < out.size(); ++p) {
            out[p].content = content.name;
            out[p].contentIndex = i;
        }
    }
    AddExtensionProperties(out, false);
    return out;
}

// Returns an error if the change would bring the level a new error; otherwise the answer is the
// model's own, whose bool the panel words as done or "unchanged".
Engine::Result<bool> PropertySheet::Apply(const std::string& what,
                                          const std::function<void(Level::LevelDesign&)>& change) {
    // The change tried on a copy of its own first, as the checker would read the saved file.
    LevelDocument candidate = model_.document();
    // Reading the text back gives a design that shares no list with the model's, whereas a plain
    // copy would share those held by pointer, such as the parameters and the mask.
    auto fresh = Level::LevelDesign::Parse(candidate.Text());
    if (!fresh) return Engine::Error{what + ": " + fresh.error()};
    candidate.design = std::move(fresh).value();
    change(candidate.design);
    App::CheckLevels checker(model_.catalogue());
    if (model_.isBuilt) checker.isBuilt = model_.isBuilt;
    // Errors the level already has are known by their message and do not block an edit, so a
    // faulty level can be mended step by step. Only an error with a new message refuses the
    // change; lesser problems never do.
    std::set<std::string> known;
    for (const auto& problem : model_.problems())
        if (problem.problem.severity == App::CheckProblem::Severity::Error)
            known.insert(problem.problem.message);
    for (const auto& problem : checker.CheckText(candidate.Text(), "(edited)"))
        if (problem.severity == App::CheckProblem::Severity::Error && !known.contains(problem.message))
            return Engine::Error{what + " refused: " + problem.message};
    // The same function runs again, now on the model's design; the candidate is thrown away.
    return model_.ChangeDesign(change);
}

// Finds the row, reads the text by its kind, then picks where to write: an extension, the level's
// parameter list, a level attribute, a goal or a cell's content, tested in that order. Extensions
// come first because their rows appear on both the level and the cell page, and the page alone
// would send them to the wrong place.
Engine::Result<bool> PropertySheet::Set(size_t index, std::string_view text) {
    const std::vector<SheetProperty> properties = Properties();
    if (index >= properties.size()) return Engine::Error{"no such value on this page"};
    const SheetProperty property = properties[index];
    auto parsed = ParseValue(property, text);
    if (!parsed) return Engine::Error{parsed.error()};
    const Parsed value = std::move(parsed).value();
    const std::string what = property.name + " " + std::string(TrimBlanks(text));
    const int whole = static_cast<int>(std::lround(value.number));

    if (!property.extension.empty()) {
        const Kit::int2 at = cell;
        const bool level = page == Page::Level;
        return Apply(what, [&](Level::LevelDesign& d) {
            auto& extensions = d.extensions;
            // Searched by type inside the design passed in, since the trial copy and the model
            // each have their own list.
            auto extension = std::find_if(extensions.begin(), extensions.end(),
                                          [&](const auto& e) { return e.type == property.extension; });
            if (extension == extensions.end()) {
                extensions.emplace_back(property.extension);
                // emplace_back may move the list's storage, which makes the old iterator useless,
                // so a new one is taken from the end.
                extension = std::prev(extensions.end());
            }
            if (level) {
                StoreValue(Level::LevelParameter::FindOrAdd(extension->levelParameters, property.name),
                           property.kind, value);
                return;
            }
            // Makes the cell's entry if there is none yet, as when the first wall is set on a
            // cell.
            auto* entry = extension->At(at, Level::LevelExtensionInfo::CreateIfNeeded::Yes);
            StoreValue((*entry)[property.name], property.kind, value);
            // Runs for a cell value of any extension, and after the store, so that it sees the new
            // value.
            EditorModel::TidyWalls(d, at);
        });
    }
    if (page == Page::Level && property.levelParameter) {
        return Apply(what, [&](Level::LevelDesign& d) {
            StoreValue(Level::LevelParameter::FindOrAdd(OwnParameters(d), property.name), property.kind,
                       value);
        });
    }
    if (page == Page::Level) {
        const std::string& n = property.name;
        const Level::LevelDesign& now = model_.design();
        // Only switching "deep" on is tested here: with 9 rows in the window and deepHeight 5 it
        // is refused, and the message says which value to set first. Switching it off passes.
        if (n == "deep" && whole == 1 && !now.deep && now.deepHeight < now.height())
            return Engine::Error{"deep 1 refused: deepHeight " + std::to_string(now.deepHeight) +
                                 " is less than the window's " + std::to_string(now.height()) +
                                 " rows; set deepHeight first"};
        return Apply(what, [&](Level::LevelDesign& d) {
            // Read before "deep" or "deepHeight" changes, because FitRows below is given the old
            // row count along with the changed design.
            const int rows = d.area().size.y;
            if (n == "number") d.number = whole;
            if (n == "deep") d.deep = whole == 1;
            if (n == "deepHeight") d.deepHeight = whole;
            // The field's rows follow: new rows to paint, lost ones gone, the generators on top.
            model_.FitRows(d, rows);
            // Attributes are matched by name, one line for each fixed row in LevelProperties. An
            // attribute added there needs its line here too, or setting it would change nothing.
            if (n == "color") d.colorCount = whole;
            if (n == "r_colors") d.randomizeColors = whole == 1;
            if (n == "star1") d.firstStarScore = whole;
            if (n == "star2") d.secondStarScore = whole;
            if (n == "star3") d.thirdStarScore = whole;
            if (n == "moves") d.movesCount = whole;
            if (n == "path") d.path = value.text;
            if (n == "physic") d.chipPhysic = value.text;
            // A list of its own, so the copies sharing the old one keep it.
            if (n == "mask") d.mask = std::make_shared<std::vector<Level::ItemColor>>(value.colors);
        });
    }
    if (page == Page::Goal) {
        // The row came from this goal's list, so the index is known to be valid in the model's
        // design.
        const size_t g = goal;
        return Apply(what, [&](Level::LevelDesign& d) {
            StoreValue(d.goals[g][property.name], property.kind, value);
        });
    }
    const Kit::int2 at = cell;
    return Apply(what, [&](Level::LevelDesign& d) {
        Level::SlotSettings* slot = SheetSlotAt(d, at);
        // Goes by contentIndex and not by name, for cells that hold the same content twice. If
        // slot or content is not there, the design stays as it is.
        if (!slot || property.contentIndex >= slot->content.size()) return;
        StoreValue(slot->content[property.contentIndex][property.name], property.kind, value);
    });
}

// Reads "NAME VALUE", split at the first blank, and adds the parameter to the page's target: the
// level, the chosen goal or a content of the chosen cell.
Engine::Result<bool> PropertySheet::Add(std::string_view text) {
    text = TrimBlanks(text);
    const size_t space = text.find(' ');
    const std::string name(text.substr(0, space));
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    if (name.empty()) return Engine::Error{"a new parameter needs a name and a value (\"NAME VALUE\")"};
    // The cast matters: isalnum is undefined for negative values, which a plain char can have for
    // letters beyond ASCII.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return Engine::Error{"parameter name \"" + name + "\" may hold only letters, digits and _"};
    // Looks through the whole page, so on the level page a parameter cannot take the name of an
    // attribute such as "moves", and on a cell not one that another of its contents lists.
    if (Find(name) != npos) return Engine::Error{"parameter " + name + " is listed already; change its row"};
    // With no kind given, the value's form decides, the strictest first: "speed 2" stores a
    // number, "exit 3,4" a cell and "note hello" a text. A name alone stores an empty text.
    Level::LevelParameter parameter(name);
    if (auto number = NumberOf(rest))
        parameter.Float = *number;
    else if (auto at = CellOf(rest))
        parameter.Coordinate = *at;
    else
        parameter.Text = std::string(TrimBlanks(rest));
    const std::string what = "parameter " + name;
    switch (page) {
        case Page::Level:
            // Pushes a copy of the parameter, so the trial run and the real one each add their
            // own.
            return Apply(what, [&](Level::LevelDesign& d) { OwnParameters(d).push_back(parameter); });
        case Page::Goal:
            if (goal >= model_.design().goals.size()) return Engine::Error{"no goal to add " + name + " to"};
            return Apply(what, [&](Level::LevelDesign& d) { d.goals[goal].parameters.push_back(parameter); });
        case Page::Cell: {
            const Level::SlotSettings* slot = SheetSlotAt(model_.design(), cell);
            // Asked before Apply, because the function below uses the slot and its last content
            // without testing for them.
            if (!slot || slot->content.empty())
                return Engine::Error{"no content on cell " + CellText(cell) + " to add " + name + " to"};
            const Kit::int2 at = cell;
            return Apply(what, [&](Level::LevelDesign& d) {
                // The parameter goes to the cell's last content, the one Title names last.
                SheetSlotAt(d, at)->content.back().parameters.push_back(parameter);
            });
        }
    }
    return false;
}

}  // namespace Kestrov::Editor
