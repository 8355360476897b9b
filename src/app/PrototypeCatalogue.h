#pragma once
// The catalogue of the game's prototypes: every name a level document may use, the class that
// implements it, its kind and its tuning values, read from one data file (content/prototypes.xml)
// so that a designer can tune a value without recompiling.
//
// Contents
//   Entry            one prototype: name, class, kind, values ("param" elements as in level documents)
//   Parse / Load…    reading the file; every problem names the file and line
//   Find / Knows     lookups by name (what the level checker uses)
//   RegisterFactory  a subsystem says how to build the prototypes of one class (per world)
//   Build / BuildAll making the prototypes in the content registry
//
// The file:
//   <prototypes>
//     <prototype name="HorizontalBomb" class="CrossBomb" kind="chip">
//       <param name="left" value="1"/> <param name="right" value="1"/>
//     </prototype>
//   </prototypes>
// A name whose class has no factory yet is still a name of the catalogue, but the prototype is not
// built: the checker (told what is built), the simulator and the game refuse documents that use it.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Result.h"
#include "kit/int2.h"
#include "level/LevelParameter.h"
#include "level/SlotContent.h"

namespace Kestrov::Kit {
class Content;
}

namespace Kestrov::App {

class PrototypeCatalogue {
public:
    // What a prototype is, which decides where a level document may name it.
    enum class Kind {
        Rule,
        Slot,
        Physic,
        Chip,
        Block,
        Modifier,
        Goal,
        Extension,
        Bonus,
        Booster,
        Mix,
        Effect
    };

    struct Entry {
        std::string name;
        std::string className;
        Kind kind = Kind::Chip;
        std::vector<Level::LevelParameter> values;
        int line = 0;  // Line of the entry in the file.

        const Level::LevelParameter* Value(std::string_view valueName) const {
            return Level::LevelParameter::Find(values, valueName);
        }
        // The rectangle a multi-cell content covers from its origin cell (the "size" value, 2 x 2
        // by default), or none for single-cell contents.
        std::optional<Kit::int2> BigSize() const;
    };

    // Adds the components of one class to a freshly made prototype object, reading the entry's
    // values. The object already carries the entry's name and sits in the registry.
    using Factory = std::function<void(Engine::GameObject& prototype, const Entry& entry)>;

    // The file's name inside the content folder.
    static constexpr const char* kFileName = "prototypes.xml";

    static Engine::Result<PrototypeCatalogue> Parse(std::string_view text, const std::string& sourceName);
    static Engine::Result<PrototypeCatalogue> LoadFile(const std::filesystem::path& file);
    // The file of the current world's content folder.
    static Engine::Result<PrototypeCatalogue> LoadDefault();

    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* Find(std::string_view name) const;
    bool Knows(std::string_view name) const { return Find(name) != nullptr; }
    // The names of every prototype of that class, in file order.
    std::vector<std::string> NamesOfClass(std::string_view className) const;

    // Factories are kept per world: each world (each test, each simulated game) registers what it
    // needs at start-up. A second factory for a class replaces the first.
    static void RegisterFactory(const std::string& className, Factory factory);
    static bool HasFactory(std::string_view className);

    // Makes the named prototype in the registry; null (with the error logged) for an unknown name
    // or a class without a factory.
    Engine::GameObject* Build(std::string_view name, Kit::Content& registry) const;
    // Makes every prototype whose class has a factory; returns how many were made.
    int BuildAll(Kit::Content& registry) const;

    static std::string_view KindName(Kind kind);
    static std::optional<Kind> ParseKind(std::string_view text);
    // The kind a content record of that type must name.
    static std::optional<Kind> KindOf(Level::SlotContent::Type type);

    // Looks a name up in maps keyed by strings without copying it.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

private:
    // Makes the entry's prototype with that factory.
    static Engine::GameObject* BuildWith(const Factory& factory, const Entry& entry, Kit::Content& registry);

    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> byName_;
};

}  // namespace Kestrov::App
