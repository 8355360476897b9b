#pragma once
// The description of one level and its XML document (root element "level").
//
// Contents
//   fields            the rule, sizes, colours, limits, star thresholds and the lists of records
//   Preload / Load    the cheap start-up form (number and star thresholds only) and the full parse
//   Deserialize       reading a document; the first problem aborts the read and names what was wrong
//   Serialize         writing, attributes in a fixed order, every list element present
//   Clone             a copy for one play session (some lists are shared, see below)
//
// Prototypes (the rule, the completion bonus, goals, extensions, contents) are kept by name. A name
// that no prototype carries stays in the design and is written back unchanged, so a document is
// never damaged by being read and written by a build that lacks one of its prototypes.

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "kit/area.h"
#include "kit/int2.h"
#include "level/BigObjectSettings.h"
#include "level/ItemColor.h"
#include "level/LevelExtensionInfo.h"
#include "level/LevelGoalInfo.h"
#include "level/LevelParameter.h"
#include "level/LevelXmlReader.h"
#include "level/SlotSettings.h"

namespace Kestrov::Level {

class LevelDesign {
public:
    // Declared limits of level documents (cells). Documents are made within them; reading does not
    // enforce them (the level checker warns).
    static constexpr int minSize = 4;
    static constexpr int maxSize = 12;
    static constexpr int maxDeepHeight = 50;

    std::string type;        // Rule prototype name; empty means none.
    std::string bonus;       // Completion-bonus prototype name; empty means none.
    std::string chipPhysic;  // Falling strategy name; empty means the default.
    bool randomizeColors = true;
    // The colours in play, in order. Shared with clones.
    std::shared_ptr<std::vector<ItemColor>> mask = std::make_shared<std::vector<ItemColor>>();
    int number = 0;
    bool deep = false;    // Taller than the visible window; the field scrolls.
    int deepHeight = 12;  // Total height of a deep level, cells.
    int colorCount = 4;
    int firstStarScore = 100;
    int secondStarScore = 200;
    int thirdStarScore = 300;
    // Level-wide parameters. Shared with clones.
    std::shared_ptr<std::vector<LevelParameter>> parameters = std::make_shared<std::vector<LevelParameter>>();
    std::vector<LevelGoalInfo> goals;
    std::vector<LevelExtensionInfo> extensions;
    int movesCount = 30;
    std::vector<SlotSettings> slots;
    // Multi-cell contents. Shared with clones.
    std::shared_ptr<std::vector<BigObjectSettings>> bigObjects =
        std::make_shared<std::vector<BigObjectSettings>>();
    Kit::int2 fieldSize{5, 5};       // Width and (visible) height.
    std::string path;                // Free text, written back unchanged.
    std::optional<std::string> raw;  // The unparsed document of a preloaded design.

    // The design chosen for play (set by the level catalogue), per world.
    static std::shared_ptr<LevelDesign>& selected();

    int width() const { return fieldSize.x; }
    int height() const { return fieldSize.y; }
    void SetWidth(int value) { fieldSize.x = value; }
    void SetHeight(int value) { fieldSize.y = value; }
    // The visible window: at (0, 0), of size fieldSize.
    Kit::area activeArea() const { return Kit::area(Kit::int2{0, 0}, fieldSize); }
    // The whole field: fieldSize.x wide, deepHeight tall for a deep level.
    Kit::area area() const {
        return Kit::area(Kit::int2{0, 0}, Kit::int2{fieldSize.x, deep ? deepHeight : fieldSize.y});
    }

    // The level parameter of that name, created and appended when missing.
    LevelParameter& operator[](std::string_view name) { return LevelParameter::FindOrAdd(*parameters, name); }

    // Reads the number and the star thresholds from the opening tag only and keeps the text in
    // `raw`. A document that does not start with the tag (a declaration, blanks) is parsed fully,
    // after the log line "This level can't be preloaded!".
    static Engine::Result<LevelDesign> Preload(std::string_view text);
    // The same, keeping the given text as `raw` without copying it.
    static Engine::Result<LevelDesign> Preload(std::string&& text);
    static Engine::Result<LevelDesign> Preload(const char* text) { return Preload(std::string_view(text)); }
    // Whether the text opens with the root's tag ("<level", then at least one character, up to the
    // first ">"), which is what Preload needs to read only that tag.
    static bool OpensWithRootTag(std::string_view text);
    bool IsLoaded() const { return !raw.has_value(); }
    // A preloaded design: a new, fully parsed design (this one is left as it is). A loaded design:
    // an equal copy.
    Engine::Result<LevelDesign> Load() const;

    // A whole document from its text.
    static Engine::Result<LevelDesign> Parse(std::string_view text);
    static Engine::Result<LevelDesign> Deserialize(pugi::xml_node element);
    // Reads with the given reader, which keeps the problems (the checker collects them all).
    static LevelDesign Deserialize(pugi::xml_node element, LevelXmlReader& reader);
    pugi::xml_node Serialize(pugi::xml_node parent, const char* elementName = "level") const;
    // The whole document as text.
    std::string ToXml() const;

    // A copy with its own slots, extensions and goals; parameters, bigObjects and mask stay shared
    // with this design (a plain copy of a LevelDesign shares them the same way).
    LevelDesign Clone() const;
    // A copy that shares no list with this design: what one of many plays of a document parsed
    // once starts from, so nothing a play writes reaches the others.
    LevelDesign Unshared() const;

    // Equal values, lists compared by content.
    bool operator==(const LevelDesign& other) const;

private:
    // Preloads `text`; on success `raw` takes `*owned` when given, else a copy of `text`.
    static Engine::Result<LevelDesign> PreloadKeeping(std::string_view text, std::string* owned);
};

}  // namespace Kestrov::Level
