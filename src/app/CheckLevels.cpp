/*
 * Turns level files into a list of problems with file, line and severity. CheckPaths expands the
 * paths, reads each file and gives its text to CheckText, which makes a fresh DocumentCheck for
 * it. There Run goes from coarse to fine: size, XML syntax, document limits, the level reader, and
 * then the names and rules that need the catalogue. The early stages return at once, since the
 * later ones rely on a well-formed level. The later ones share `cells_`, `ruleClass_` and
 * `hasGenerator_`, so their order matters.
 */
#include "app/CheckLevels.h"

#include "app/CheckDialogue.h"

#include <algorithm>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <system_error>

#include "engine/Resources.h"
#include "level/ItemColorUtils.h"
#include "level/LevelDesign.h"
#include "level/LevelLimits.h"
#include "level/LevelParameter.h"
#include "level/LevelXmlReader.h"
#include "level/LineIndex.h"

namespace Kestrov::App {

namespace {

using Kind = PrototypeCatalogue::Kind;
using Level::LevelXmlReader;

// Text taken from a document passes through Excerpt before it is put into a message.
std::string Quote(std::string_view text) { return "\"" + LevelXmlReader::Excerpt(text) + "\""; }

// A document's number read as the game reads a whole-number parameter: rounded, saturated to the int
// range, NaN as 0 (so "inf" or "1e30" is reported as out of range, never converted unchecked).
int WholeNumber(float value) {
    Level::LevelParameter parameter;
    parameter.Float = value;
    return parameter.Int();
}

// Checks one document, once: Run moves `problems_` out, and the collected cells and flags are not
// reset. The catalogue, the `isBuilt` function, the text and the file name are held by reference
// or view, so they must outlive the object.
class DocumentCheck {
public:
    DocumentCheck(const PrototypeCatalogue& catalogue, const std::function<bool(std::string_view)>& isBuilt,
                  std::string_view text, const std::string& file)
        : catalogue_(catalogue), isBuilt_(isBuilt), text_(text), file_(file), lines_(text) {}

    std::vector<CheckProblem> Run();

private:
    // A null node is passed on as offset -1; Run uses this for a warning that concerns the
    // document as a whole.
    int LineOf(pugi::xml_node node) const { return lines_.LineAt(node ? node.offset_debug() : -1); }
    // A message longer than maxMessage is cut to at most that length before "..." is added, so a
    // long name in a document cannot swell the report.
    void Add(int line, CheckProblem::Severity severity, std::string message) {
        if (message.size() > LevelXmlReader::maxMessage)
            message = LevelXmlReader::Excerpt(message).substr(0, LevelXmlReader::maxMessage) + "...";
        problems_.push_back({file_, line, severity, std::move(message)});
    }
    void Error(pugi::xml_node where, std::string message) {
        Add(LineOf(where), CheckProblem::Severity::Error, std::move(message));
    }
    void Warning(pugi::xml_node where, std::string message) {
        Add(LineOf(where), CheckProblem::Severity::Warning, std::move(message));
    }
    // The catalogue's entry for a name used at `where` as `role`, which must be of kind `kind`; an
    // unknown name or a wrong kind is reported and gives null.
    const PrototypeCatalogue::Entry* Prototype(pugi::xml_node where, const std::string& name, Kind kind,
                                               const char* role);
    void CheckSlots(pugi::xml_node slots, const Kit::area& field);
    void CheckBigObjects(pugi::xml_node bigObjects, const Kit::area& field);
    void CheckLimits(pugi::xml_node root, const Level::LevelDesign& design);
    // A blocker's "layer" within 1 and its prototype's "maxLayer"; a lock with a chip colour.
    void CheckBlocker(pugi::xml_node content, const PrototypeCatalogue::Entry& entry);
    // A goal that collects a content which is never destroyed can never be reached.
    void CheckGoalTarget(pugi::xml_node goal, const PrototypeCatalogue::Entry& entry);
    // Teleports and rivers lead to cells of the field; ingredient and flood goals have what they need.
    void CheckExtraChips(pugi::xml_node root);
    // A tutorial's script (CheckDialogue).
    void CheckTutorial(pugi::xml_node extension, pugi::xml_node slots, const Kit::area& field) {
        // Collected here and not taken from `cells_`, because Run checks the extensions before
        // CheckSlots has filled that map. Positions that do not parse are left out.
        std::set<Kit::int2> cells;
        for (pugi::xml_node slot : slots.children("slot"))
            if (auto position = Kit::int2::TryParse(slot.attribute("position").value())) cells.insert(position.value());
        for (auto& finding : CheckDialogue::Run(extension, lines_, field, cells, catalogue_, CheckDialogue::EnglishPhrases()))
            Add(finding.line, finding.severity, std::move(finding.message));
    }

    // The entry, when the program builds it; otherwise reported at `where` and null.
    const PrototypeCatalogue::Entry* Built(pugi::xml_node where, const PrototypeCatalogue::Entry* entry,
                                           const char* role) {
        // Lets an entry through unasked when there is no `isBuilt_` function or when it is a chip
        // physic. A null entry stays null without a second report, as the caller has already dealt
        // with it.
        if (!entry || !isBuilt_ || entry->kind == Kind::Physic || isBuilt_(entry->name)) return entry;
        Error(where, std::string(role) + " " + Quote(entry->name) + " (class " + Quote(entry->className) +
                         ") is not built by this program");
        return nullptr;
    }

    const PrototypeCatalogue& catalogue_;
    const std::function<bool(std::string_view)>& isBuilt_;
    std::string_view text_;
    const std::string& file_;
    Level::LineIndex lines_;
    std::vector<CheckProblem> problems_;
    std::map<Kit::int2, int> cells_;  // Cell -> line of its first <slot>.
    // Set by CheckSlots and read by Run afterwards.
    bool hasGenerator_ = false;
    std::string ruleClass_;  // The class of the level's rule, "" when it names none we know.
};

const PrototypeCatalogue::Entry* DocumentCheck::Prototype(pugi::xml_node where, const std::string& name,
                                                          Kind kind, const char* role) {
    // The tests run from unknown name to wrong kind to not built, and the first that fails ends
    // the check, so one name gives at most one problem here.
    const PrototypeCatalogue::Entry* entry = catalogue_.Find(name);
    if (!entry) {
        Error(where, std::string(role) + " " + Quote(name) + " is not a registered prototype");
        return nullptr;
    }
    if (entry->kind != kind) {
        Error(where, std::string(role) + " " + Quote(name) + " is a " +
                         std::string(PrototypeCatalogue::KindName(entry->kind)) + " prototype, not a " +
                         std::string(PrototypeCatalogue::KindName(kind)));
        return nullptr;
    }
    return Built(where, entry, role);
}

std::vector<CheckProblem> DocumentCheck::Run() {
    // Tested before parsing, so that no time or memory goes into a document over the limit.
    // CheckPaths applies the same limit when it reads a file; this test covers text handed
    // straight to CheckText.
    if (text_.size() > Level::LevelLimits::maxFileBytes) {
        Add(1, CheckProblem::Severity::Error,
            "the document is " + std::to_string(text_.size()) + " bytes long, more than the limit of " +
                std::to_string(Level::LevelLimits::maxFileBytes));
        // A plain return would copy the member; the move hands the list over and leaves the object
        // spent.
        return std::move(problems_);
    }
    pugi::xml_document document;
    pugi::xml_parse_result parsed =
        document.load_buffer(text_.data(), text_.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        Add(lines_.LineAt(parsed.offset), CheckProblem::Severity::Error,
            std::string("the XML does not parse: ") + parsed.description());
        return std::move(problems_);
    }
    if (!document.document_element()) {
        Add(1, CheckProblem::Severity::Error, "the document has no root element (it is empty)");
        return std::move(problems_);
    }
    pugi::xml_node root = document.document_element();
    // The reader gathers its problems instead of ending at the first one, so a single run can list
    // them together.
    LevelXmlReader reader(LevelXmlReader::Mode::CollectAllProblems);
    // Beyond the limits nothing more is read: the game and the simulator refuse such a document too.
    const bool within = Level::LevelLimits::CheckDocument(document, reader);
    Level::LevelDesign design;
    if (within) design = Level::LevelDesign::Deserialize(root, reader);
    // Problems from the limit check and from deserializing are both in the reader by now, so they
    // are copied before the early return below.
    for (const auto& problem : reader.problems())
        Add(lines_.LineAt(problem.offset), CheckProblem::Severity::Error, problem.message);
    // With the limits broken, `design` still holds its defaults, and under another root element
    // the lookups below would find nothing meaningful.
    if (!within || std::string_view(root.name()) != "level") return std::move(problems_);
    if (!Level::LevelDesign::OpensWithRootTag(text_))
        Warning(pugi::xml_node(),
                "the document does not open with its <level> tag, so the game parses all of it at "
                "start-up instead of the tag alone");

    // Prototype names of the root.
    if (pugi::xml_attribute type = root.attribute("type")) {
        // An empty "type" is an error, but a missing one is not reported here. For "bonus" and
        // "physic" below, empty and missing are treated alike and skipped.
        if (*type.value() == '\0') {
            Error(root, "<level> names no playing rule (\"type\" is empty)");
        } else {
            // Must be set before CheckSlots, which compares bombs with it. When the rule is
            // unknown, of the wrong kind or not built, it stays empty and that comparison is left
            // out, so one bad rule name does not bring a problem for each bomb.
            if (const auto* rule = Prototype(root, type.value(), Kind::Rule, "rule"))
                ruleClass_ = rule->className;
        }
    }
    if (const char* bonus = root.attribute("bonus").value(); *bonus)
        Prototype(root, bonus, Kind::Bonus, "bonus");
    if (const char* physic = root.attribute("physic").value(); *physic)
        Prototype(root, physic, Kind::Physic, "chip physic");

    for (pugi::xml_node goal : root.child("goals").children("goal")) {
        const char* type = goal.attribute("type").value();
        if (*type == '\0') {
            Warning(goal, "<goal> names no goal prototype; it is ignored");
        } else {
            if (const auto* entry = Prototype(goal, type, Kind::Goal, "goal")) CheckGoalTarget(goal, *entry);
        }
    }
    for (pugi::xml_node extension : root.child("extensions").children("exten")) {
        pugi::xml_attribute type = extension.attribute("type");
        // Only a missing attribute counts as no type here; an empty one goes on to Prototype like
        // any other name.
        if (!type) {
            Warning(extension, "<exten> has no \"type\"; it is ignored");
        } else {
            const PrototypeCatalogue::Entry* entry = Prototype(extension, type.value(), Kind::Extension, "extension");
            if (entry && entry->className == "Dialogue") CheckTutorial(extension, root.child("slots"), design.area());
        }
    }

    const Kit::area field = design.area();
    // Must come before CheckBigObjects and CheckExtraChips, which look cells up in `cells_`, and
    // before the generator test, which reads `hasGenerator_`.
    CheckSlots(root.child("slots"), field);
    CheckBigObjects(root.child("bigObjects"), field);
    CheckLimits(root, design);
    CheckExtraChips(root);
    if (root.child("slots") && !hasGenerator_)
        Warning(root.child("slots"), "no cell has a generator, so the field is never refilled");

    // The checks above run by topic, so their problems are put into document order at the end. The
    // stable sort keeps problems on the same line in the order they were found.
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const CheckProblem& a, const CheckProblem& b) { return a.line < b.line; });
    return std::move(problems_);
}

void DocumentCheck::CheckSlots(pugi::xml_node slots, const Kit::area& field) {
    for (pugi::xml_node slot : slots.children("slot")) {
        const int line = LineOf(slot);
        auto position = Kit::int2::TryParse(slot.attribute("position").value());
        // A slot with a missing, unreadable or out-of-range position is not entered in `cells_`,
        // but its contents are still checked below.
        if (slot.attribute("position") && position.ok() &&
            Level::LevelLimits::IsCoordinateInRange(position.value())) {
            const Kit::int2 cell = position.value();
            if (!field.IsItInclude(cell))
                Error(slot, "cell " + cell.ToString() + " is outside the " + std::to_string(field.width()) +
                                "x" + std::to_string(field.height()) + " field");
            auto [at, added] = cells_.emplace(cell, line);
            if (!added)
                Error(slot, "two cells at " + cell.ToString() + " (the first on line " +
                                std::to_string(at->second) + ")");
        }
        for (pugi::xml_node content : slot.children("c")) {
            const char* name = content.attribute("name").value();
            if (!content.attribute("name")) continue;  // Reported by the reader.
            // Looked up directly and not through Prototype, because a cell may hold any of three
            // kinds: chip, block or modifier.
            const PrototypeCatalogue::Entry* entry = catalogue_.Find(name);
            if (!entry) {
                Error(content, "content " + Quote(name) + " is not a registered prototype");
                continue;
            }
            if (!Built(content, entry, "content")) continue;
            // Noted before the declared type is read, so a generator whose "type" is unreadable
            // still counts and does not bring the warning about a field that is never refilled.
            if (entry->className == "SlotGenerator" || entry->className == "SlotGeneratorExtended")
                hasGenerator_ = true;
            // The gray bombs have no colour to match by, so only taps set them off.
            if (!ruleClass_.empty() && ruleClass_ != "MatchClickRule" &&
                (entry->className == "GrayBomb" || entry->className == "CrossGrayBomb" ||
                 entry->className == "NodeGrayBomb"))
                Error(content, "content " + Quote(name) + " is a bomb of the click rule only, not of " +
                                   Quote(ruleClass_));
            auto type = LevelXmlReader::ParseInteger(content.attribute("type").value());
            if (!type) continue;  // Reported by the reader.
            // Empty when the number stands for no kind; the last branch below treats that like a
            // mismatch.
            auto expected = PrototypeCatalogue::KindOf(static_cast<Level::SlotContent::Type>(*type));
            // At most one of these three is reported, the gravest first. A prototype that cannot
            // stand in a cell or covers several is an error, while a declared type that disagrees
            // with the catalogue is only a warning.
            if (entry->kind != Kind::Chip && entry->kind != Kind::Block && entry->kind != Kind::Modifier) {
                Error(content, "content " + Quote(name) + " is a " +
                                   std::string(PrototypeCatalogue::KindName(entry->kind)) +
                                   " prototype, not a cell content");
            } else if (entry->BigSize()) {
                Error(content,
                      "content " + Quote(name) + " covers several cells; place it under <bigObjects>");
            } else if (!expected || *expected != entry->kind) {
                Warning(content, "content " + Quote(name) + " is a " +
                                     std::string(PrototypeCatalogue::KindName(entry->kind)) +
                                     " but is listed with type " + std::to_string(*type));
            }
            // Runs whichever branch was taken above, so a content with the wrong type still has
            // its layer and colour checked.
            CheckBlocker(content, *entry);
        }
    }
}

// Relies on `cells_` being complete. Each object is tested in steps, from its name and its size to
// the field's bounds and the cells beneath it, and the first failing step ends the check of that
// object.
void DocumentCheck::CheckBigObjects(pugi::xml_node bigObjects, const Kit::area& field) {
    for (pugi::xml_node big : bigObjects.children("bigObject")) {
        pugi::xml_node content = big.child("c");
        auto position = Kit::int2::TryParse(big.attribute("position").value());
        if (!content || !content.attribute("name") || !position.ok() ||
            !Level::LevelLimits::IsCoordinateInRange(position.value()))
            continue;  // Reported by the reader.
        const std::string name = content.attribute("name").value();
        const PrototypeCatalogue::Entry* entry = catalogue_.Find(name);
        if (!entry) {
            Error(content, "multi-cell content " + Quote(name) + " is not a registered prototype");
            continue;
        }
        if (!Built(content, entry, "multi-cell content")) continue;
        auto size = entry->BigSize();
        if (!size) {
            Error(content, Quote(name) + " is not a multi-cell content; place it in a cell");
            continue;
        }
        // The area that starts at the object's position and has the prototype's size; a 2x2
        // prototype needs four existing cells.
        const Kit::area covered(position.value(), *size);
        // The bounds come before the search for holes, so an object that reaches over the edge
        // gives one clear message and not one about a missing cell.
        if (!field.IsItInclude(covered)) {
            Error(big, "multi-cell " + Quote(name) + " at " + position.value().ToString() + " covers " +
                           std::to_string(size->x) + "x" + std::to_string(size->y) +
                           " cells, reaching outside the field");
            continue;
        }
        for (Kit::int2 cell : covered.GetPoints()) {
            if (!cells_.contains(cell)) {
                Error(big, "multi-cell " + Quote(name) + " at " + position.value().ToString() + " covers " +
                               cell.ToString() + ", where there is no cell");
                // One missing cell is enough to refuse the object; the others are not listed.
                break;
            }
        }
    }
}

void DocumentCheck::CheckBlocker(pugi::xml_node content, const PrototypeCatalogue::Entry& entry) {
    // Finds the content's first parameter of that name, or a null node, which tests as false and
    // whose attributes read as missing.
    auto parameter = [&content](std::string_view name) -> pugi::xml_node {
        for (pugi::xml_node p : content.children("p"))
            if (name == p.attribute("name").value()) return p;
        return {};
    };
    // A prototype without "maxLayer" sets no limit here, and a content without "layer" is not
    // judged. With "maxLayer" 3, layers 1 to 3 pass, while 0 and 4 are reported.
    if (const auto* most = entry.Value("maxLayer")) {
        if (pugi::xml_node layer = parameter("layer")) {
            const int value = WholeNumber(layer.attribute("value").as_float());
            if (value < 1 || value > most->Int())
                Error(layer, "content " + Quote(entry.name) + " has layer " + std::to_string(value) +
                                 "; it takes 1 to " + std::to_string(most->Int()));
        }
    }
    if (entry.className == "LockBlock") {
        pugi::xml_node color = parameter("color");
        // The colour stands in the parameter's "color" attribute, not in "value". A missing
        // parameter or attribute gives -1.
        const int number = color ? color.attribute("color").as_int(-1) : -1;
        if (!Level::ItemColorUtils::IsPhysicalColor(static_cast<Level::ItemColor>(number)) ||
            !Level::ItemColorUtils::IsDefined(number))
            Warning(content,
                    "lock " + Quote(entry.name) + " has no chip colour, so no match ever reaches it");
    }
}

void DocumentCheck::CheckGoalTarget(pugi::xml_node goal, const PrototypeCatalogue::Entry& entry) {
    // The target is a value of the goal's prototype in the catalogue, not of the <goal> element. A
    // prototype without one, or whose target is not in the catalogue, passes without a report.
    const auto* target = entry.Value("target");
    if (!target) return;
    const PrototypeCatalogue::Entry* content = catalogue_.Find(target->Text);
    if (content && (content->className == "UndeadBlocker" || content->className == "Shell"))
        Error(goal, "goal " + Quote(entry.name) + " asks for " + Quote(content->name) +
                        ", which is never destroyed");
}

namespace {
// The first parameter of that name. When there is none the result is a null node, so callers may
// read its attributes and get empty text or 0.
pugi::xml_node ParameterOf(pugi::xml_node content, std::string_view name) {
    for (pugi::xml_node p : content.children("p"))
        if (name == p.attribute("name").value()) return p;
    return {};
}
}  // namespace

// Goes over the cells first, checking teleports and rivers on the way while counting holders,
// ingredients and buoys, and then judges the goals by those totals. It needs the full `cells_`
// map, since a teleport or river may lead to a cell that comes later in the document.
void DocumentCheck::CheckExtraChips(pugi::xml_node root) {
    int holders = 0, ingredients = 0, buoys = 0;
    bool ingredientGenerator = false, buoyGenerator = false;
    // The prototype names of the ingredient and life-buoy classes, as generators name them.
    std::vector<std::string> ingredientNames, buoyNames;
    // Generators name each chip in the parameter itself, so the names must be known beforehand.
    // For an ingredient prototype named "Cherry" the parameter looked for is "condition_Cherry";
    // for a buoy it would begin with "probability_".
    for (const auto& entry : catalogue_.entries()) {
        if (entry.className == "IngredientChip") ingredientNames.push_back(entry.name);
        if (entry.className == "LifeBuoyChip") buoyNames.push_back(entry.name);
    }
    for (pugi::xml_node slot : root.child("slots").children("slot")) {
        auto position = Kit::int2::TryParse(slot.attribute("position").value());
        if (!position.ok()) continue;  // Reported by the reader.
        const Kit::int2 cell = position.value();
        for (pugi::xml_node content : slot.children("c")) {
            const PrototypeCatalogue::Entry* entry = catalogue_.Find(content.attribute("name").value());
            if (!entry) continue;  // Reported with the cell.
            const std::string& kind = entry->className;
            if (kind == "IngredientHolder") ++holders;
            if (kind == "IngredientChip") ++ingredients;
            if (kind == "LifeBuoyChip") ++buoys;
            if (kind == "SlotGenerator") {
                // A condition is a switch stored as a number: 0.5 and above is on, 0.4 is off. The
                // probability below counts as soon as it is above 0.
                for (const std::string& name : ingredientNames)
                    if (pugi::xml_node on = ParameterOf(content, "condition_" + name);
                        on && on.attribute("value").as_float() >= 0.5f)
                        ingredientGenerator = true;
                for (const std::string& name : buoyNames)
                    if (pugi::xml_node chance = ParameterOf(content, "probability_" + name);
                        chance && chance.attribute("value").as_float() > 0)
                        buoyGenerator = true;
            }
            if (kind == "Teleport") {
                pugi::xml_node target = ParameterOf(content, "target");
                auto to = Kit::int2::TryParse(target.attribute("coord").value());
                // Reported at the content, because a missing parameter has no line of its own; the
                // two problems below point at the parameter.
                if (!target || !to.ok()) {
                    Error(content, "teleport at " + cell.ToString() + " has no \"target\" cell (a coord)");
                } else if (to.value() == cell) {
                    Error(target, "teleport at " + cell.ToString() + " leads to its own cell");
                } else if (!cells_.contains(to.value())) {
                    Error(target, "teleport at " + cell.ToString() + " leads to " + to.value().ToString() +
                                      ", which is no cell of the field");
                }
            }
            if (kind == "River") {
                pugi::xml_node direction = ParameterOf(content, "direction");
                // A river without a "direction" is read as side 0, to the right, and its neighbour
                // there is still checked.
                const float value = direction ? direction.attribute("value").as_float() : 0;
                const int side = WholeNumber(value);
                // Comparing the rounded side with the original value catches fractions: 2.5
                // becomes a whole number that differs from it and is refused, while 2 passes. NaN
                // becomes 0 but equals nothing, so it is refused too, and infinity saturates far
                // above 7.
                if (side < 0 || side > 7 || static_cast<float>(side) != value) {
                    Error(direction ? direction : content,
                          "river at " + cell.ToString() + " has direction " +
                              direction.attribute("value").value() +
                              "; it takes a side number 0 to 7 (0 right, 2 top, 4 left, 6 bottom)");
                    continue;
                }
                // The neighbouring cell on that side; for side 2 it is the one above. It must be
                // in `cells_`, so a hole is refused as well as the edge.
                const Kit::int2 next = cell + static_cast<Kit::Side>(side);
                if (!cells_.contains(next)) {
                    Error(direction ? direction : content, "river at " + cell.ToString() + " flows to " +
                                                               next.ToString() +
                                                               ", which is off the field or a hole");
                }
            }
        }
    }
    for (pugi::xml_node goal : root.child("goals").children("goal")) {
        const PrototypeCatalogue::Entry* entry = catalogue_.Find(goal.attribute("type").value());
        // Unknown goal names have already been reported by Run.
        if (!entry) continue;
        if (entry->className == "IngredientsGoal") {
            if (holders == 0)
                Error(goal, "goal " + Quote(entry->name) +
                                " needs an IngredientHolder cell to bring ingredients to");
            // Stays 0 when the goal has no "target" parameter, and then no shortage can be
            // reported. If the parameter is repeated, the last one counts.
            int target = 0;
            for (pugi::xml_node p : goal.children("param"))
                if (std::string_view("target") == p.attribute("name").value())
                    target = WholeNumber(p.attribute("value").as_float());
            // The chips at the start matter only when no generator makes more. A target of 5 with
            // 3 ingredient chips and no such generator is an error; with a generator switched on,
            // the same level passes.
            if (!ingredientGenerator && ingredients < target)
                Error(goal, "goal " + Quote(entry->name) + " asks for " + std::to_string(target) +
                                " ingredients, the level starts with " + std::to_string(ingredients) +
                                " and no generator makes more (\"condition_" +
                                (ingredientNames.empty() ? std::string("IngredientChip")
                                                         : ingredientNames.front()) +
                                "\" 1)");
        }
        // Only a warning, since buoys do appear later without a generator.
        if (entry->className == "FloodGoal" && buoys == 0 && !buoyGenerator)
            Warning(goal, "goal " + Quote(entry->name) +
                              ": no cell starts with a life buoy and no generator makes them; the first two "
                              "appear only after the first move");
    }
}

void DocumentCheck::CheckLimits(pugi::xml_node root, const Level::LevelDesign& design) {
    using Level::LevelDesign;
    auto outside = [](int value) { return value < LevelDesign::minSize || value > LevelDesign::maxSize; };
    // A size that is missing or does not parse is not judged here, since the design's size would
    // then not come from the document.
    if (root.attribute("size") && Kit::int2::TryParse(root.attribute("size").value()).ok()) {
        if (outside(design.width()) || outside(design.height()))
            Warning(root, "size " + design.fieldSize.ToString() + " is outside the limits of " +
                              std::to_string(LevelDesign::minSize) + " to " +
                              std::to_string(LevelDesign::maxSize) + " cells");
    }
    // Looked at only for deep levels. The lower bound is the level's own height, so with a height
    // of 9 a deepHeight of 8 is reported and 9 passes.
    if (design.deep &&
        (design.deepHeight < design.height() || design.deepHeight > LevelDesign::maxDeepHeight))
        Warning(root, "deepHeight " + std::to_string(design.deepHeight) + " is outside the limits of " +
                          std::to_string(design.height()) + " to " +
                          std::to_string(LevelDesign::maxDeepHeight) + " cells");
    // Each threshold must be strictly above the one before, so 1000, 1000, 2000 is reported as
    // well as a falling row.
    if (!(design.firstStarScore < design.secondStarScore && design.secondStarScore < design.thirdStarScore))
        Warning(root, "star thresholds " + std::to_string(design.firstStarScore) + ", " +
                          std::to_string(design.secondStarScore) + ", " +
                          std::to_string(design.thirdStarScore) + " do not increase");
    // Gives one warning for each bad colour, all on the line of the root element.
    for (Level::ItemColor color : *design.mask)
        if (!Level::ItemColorUtils::IsPhysicalColor(color) ||
            !Level::ItemColorUtils::IsDefined(static_cast<int>(color)))
            Warning(root,
                    "mask holds " + std::to_string(static_cast<int>(color)) + ", which is not a chip colour");
}

}  // namespace

std::vector<CheckProblem> CheckLevels::CheckText(std::string_view text, const std::string& file) const {
    // The temporary object lives until the end of this statement, and so do the views it holds;
    // the returned list owns its strings. With `isBuilt` empty, names are checked against the
    // catalogue only.
    return DocumentCheck(catalogue_, isBuilt, text, file).Run();
}

Engine::Result<std::vector<std::filesystem::path>> CheckLevels::ExpandPath(
    const std::filesystem::path& path) {
    std::error_code error;
    // Takes the .xml files directly inside a folder, without descending into subfolders. A path to
    // a single file is accepted below whatever its extension.
    if (std::filesystem::is_directory(path, error)) {
        std::vector<std::filesystem::path> files;
        for (const auto& item : std::filesystem::directory_iterator(path, error))
            if (item.is_regular_file() && item.path().extension() == ".xml") files.push_back(item.path());
        // A folder that cannot be opened gives an iterator already at its end, so the loop is
        // skipped and the failure shows up here.
        if (error) return Engine::Error{path.string() + ": " + error.message()};
        // Directory order is unspecified; sorting keeps the report the same from run to run.
        std::sort(files.begin(), files.end());
        return files;
    }
    if (std::filesystem::exists(path, error)) return std::vector<std::filesystem::path>{path};
    return Engine::Error{path.string() + ": no such file or directory"};
}

Engine::Result<CheckLevels::Summary> CheckLevels::CheckPaths(
    const std::vector<std::filesystem::path>& paths) const {
    // Expand everything first, so a mistyped path is reported before any output.
    std::vector<std::filesystem::path> files;
    for (const auto& path : paths) {
        auto expanded = ExpandPath(path);
        if (!expanded) return Engine::Error{expanded.error()};
        // Duplicates are kept, so a file named twice, or named beside its own folder, is checked
        // and counted twice. A folder without .xml files adds nothing and is no error.
        files.insert(files.end(), expanded.value().begin(), expanded.value().end());
    }
    Summary summary;
    for (const auto& file : files) {
        ++summary.levels;
        const std::string name = file.string();
        std::vector<CheckProblem> problems;
        if (auto text = Engine::Resources::ReadFileChecked(file, Level::LevelLimits::maxFileBytes)) {
            problems = CheckText(text.value(), name);
        } else {
            problems.push_back({name, 1, CheckProblem::Severity::Error, text.error()});
        }
        for (auto& problem : problems) {
            (problem.severity == CheckProblem::Severity::Error ? summary.errors : summary.warnings)++;
            summary.problems.push_back(std::move(problem));
        }
    }
    return summary;
}

}  // namespace Kestrov::App
