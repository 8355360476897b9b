/*
 * Turns the prototype file's text into an ordered list of entries with an index by name, and makes
 * registry prototypes from those entries through factories chosen by class name. LoadDefault and
 * LoadFile both end in Parse, which hands back either a complete catalogue or the first problem it
 * meets, with nothing partial. The entries belong to the catalogue value, but the factories belong
 * to the current world, so RegisterFactory must have run in that same world before Build or
 * BuildAll can use a class. Factories add the components; the registry creates the object they add
 * them to.
 */
#include "app/PrototypeCatalogue.h"

#include <algorithm>
#include <array>

#include "engine/Log.h"
#include "engine/World.h"
#include "kit/Content.h"
#include "level/LevelXmlReader.h"

namespace Kestrov::App {

namespace {
// Kept as world state, so two worlds never see each other's factories. The transparent hash and
// comparison let HasFactory search with a string_view without building a string.
struct Factories {
    std::unordered_map<std::string, PrototypeCatalogue::Factory, PrototypeCatalogue::NameHash,
                       std::equal_to<>>
        byClass;
};
Factories& FactoriesOfWorld() { return Engine::World::Current().State<Factories>(); }

// KindName and ParseKind both scan this table, so a new Kind needs a row here or its name cannot
// be read from the file. The count must match the rows: one too many leaves a zeroed pair, and
// ParseKind("") would then answer Rule.
constexpr std::array<std::pair<PrototypeCatalogue::Kind, std::string_view>, 12> kKindNames{{
    {PrototypeCatalogue::Kind::Rule, "rule"},
    {PrototypeCatalogue::Kind::Slot, "slot"},
    {PrototypeCatalogue::Kind::Physic, "physic"},
    {PrototypeCatalogue::Kind::Chip, "chip"},
    {PrototypeCatalogue::Kind::Block, "block"},
    {PrototypeCatalogue::Kind::Modifier, "modifier"},
    {PrototypeCatalogue::Kind::Goal, "goal"},
    {PrototypeCatalogue::Kind::Extension, "extension"},
    {PrototypeCatalogue::Kind::Bonus, "bonus"},
    {PrototypeCatalogue::Kind::Booster, "booster"},
    {PrototypeCatalogue::Kind::Mix, "mix"},
    {PrototypeCatalogue::Kind::Effect, "effect"},
}};
}  // namespace

std::optional<Kit::int2> PrototypeCatalogue::Entry::BigSize() const {
    // The multi-cell contents: the shell block and the gummy-bear modifier.
    if (className != "Shell" && className != "GummyBear") return std::nullopt;
    // Both sides must be positive for the value to count. A size of 3 x 2 is returned as it
    // stands, while 3 x 0 or no size at all falls through to 2 x 2.
    if (const auto* size = Value("size"); size && size->Coordinate.x > 0 && size->Coordinate.y > 0)
        return size->Coordinate;
    return Kit::int2{2, 2};
}

std::string_view PrototypeCatalogue::KindName(Kind kind) {
    for (auto [k, name] : kKindNames)
        if (k == kind) return name;
    return "";
}

std::optional<PrototypeCatalogue::Kind> PrototypeCatalogue::ParseKind(std::string_view text) {
    for (auto [k, name] : kKindNames)
        if (name == text) return k;
    return std::nullopt;
}

std::optional<PrototypeCatalogue::Kind> PrototypeCatalogue::KindOf(Level::SlotContent::Type type) {
    switch (type) {
        case Level::SlotContent::Type::Chip:
            return Kind::Chip;
        case Level::SlotContent::Type::Block:
            return Kind::Block;
        case Level::SlotContent::Type::Modifier:
            return Kind::Modifier;
        // An unknown content type has no kind to demand, so the caller gets nullopt and not some
        // default kind.
        case Level::SlotContent::Type::Unknown:
            break;
    }
    return std::nullopt;
}

Engine::Result<PrototypeCatalogue> PrototypeCatalogue::Parse(std::string_view text,
                                                             const std::string& sourceName) {
    pugi::xml_document document;
    if (auto parsed = Level::LevelXmlReader::ParseDocument(document, text); !parsed)
        return Engine::Error{sourceName + ":" + parsed.error()};
    // Builds the "source:line: " prefix of a message. It captures the text by reference and turns
    // the node's byte offset into a line.
    auto at = [&](pugi::xml_node node) {
        return sourceName + ":" + std::to_string(Level::LevelXmlReader::LineAt(text, node.offset_debug())) +
               ": ";
    };
    pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "prototypes")
        return Engine::Error{at(root) + "the root element is <" + root.name() + ">, not <prototypes>"};

    PrototypeCatalogue catalogue;
    // The entries come in file order: their lines are counted on from the previous entry's.
    size_t countedTo = 0;
    int line = 1;
    // Only direct children named "prototype" are visited; other elements under the root are passed
    // over without an error.
    for (pugi::xml_node element : root.children("prototype")) {
        Entry entry;
        entry.name = element.attribute("name").value();
        entry.className = element.attribute("class").value();
        const std::ptrdiff_t offset = element.offset_debug();
        if (offset >= 0 && static_cast<size_t>(offset) >= countedTo) {
            const size_t end = std::min(static_cast<size_t>(offset), text.size());
            line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(countedTo),
                                                text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
            countedTo = end;
            entry.line = line;
        } else {
            // Reached when pugixml gives no offset (a negative one) or one that lies before the
            // counted part. The running count cannot go backwards, so the line is looked up by
            // itself and the count is left alone.
            entry.line = Level::LevelXmlReader::LineAt(text, offset);
        }
        // pugixml returns an empty string for an absent attribute, so a missing name and name=""
        // are refused alike.
        if (entry.name.empty()) return Engine::Error{at(element) + "a <prototype> has no \"name\""};
        if (entry.className.empty())
            return Engine::Error{at(element) + "prototype \"" + entry.name + "\" has no \"class\""};
        auto kind = ParseKind(element.attribute("kind").value());
        if (!kind)
            return Engine::Error{at(element) + "prototype \"" + entry.name + "\" has an unknown kind \"" +
                                 element.attribute("kind").value() + "\""};
        entry.kind = *kind;
        Level::LevelXmlReader reader;
        // The reader gathers problems while it goes on reading, so ok() must be asked after the
        // list is done. Only the first problem is reported, at its own offset, which can be a line
        // below the entry's.
        entry.values = Level::LevelParameter::DeserializeList(element, "param", reader);
        if (!reader.ok())
            return Engine::Error{
                sourceName + ":" +
                std::to_string(Level::LevelXmlReader::LineAt(text, reader.problems().front().offset)) + ": " +
                reader.problems().front().message};
        if (catalogue.byName_.contains(entry.name))
            return Engine::Error{at(element) + "prototype \"" + entry.name + "\" is listed twice"};
        // The index is taken before the push, so it is the position the entry is about to get: the
        // first is 0. The name is copied into the map before the entry is moved from; swapping
        // these two lines would index an empty name one place too far.
        catalogue.byName_.emplace(entry.name, catalogue.entries_.size());
        catalogue.entries_.push_back(std::move(entry));
    }
    return catalogue;
}

Engine::Result<PrototypeCatalogue> PrototypeCatalogue::LoadFile(const std::filesystem::path& file) {
    auto text = Engine::Resources::ReadFile(file);
    if (!text) return Engine::Error{file.string() + ": cannot be read"};
    return Parse(*text, file.string());
}

Engine::Result<PrototypeCatalogue> PrototypeCatalogue::LoadDefault() {
    return LoadFile(Engine::World::Current().resources().root() / kFileName);
}

// The pointer leads into entries_, so it must not be kept beyond the catalogue's life.
const PrototypeCatalogue::Entry* PrototypeCatalogue::Find(std::string_view name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : &entries_[found->second];
}

std::vector<std::string> PrototypeCatalogue::NamesOfClass(std::string_view className) const {
    std::vector<std::string> names;
    for (const auto& entry : entries_)
        if (entry.className == className) names.push_back(entry.name);
    return names;
}

void PrototypeCatalogue::RegisterFactory(const std::string& className, Factory factory) {
    FactoriesOfWorld().byClass[className] = std::move(factory);
}

bool PrototypeCatalogue::HasFactory(std::string_view className) {
    return FactoriesOfWorld().byClass.contains(className);
}

// Makes one prototype and, unlike BuildAll, does not call Content::Initialize afterwards.
Engine::GameObject* PrototypeCatalogue::Build(std::string_view name, Kit::Content& registry) const {
    const Entry* entry = Find(name);
    if (!entry) {
        Engine::LogError("No prototype is named \"" + std::string(name) + "\"");
        return nullptr;
    }
    auto& factories = FactoriesOfWorld().byClass;
    auto factory = factories.find(entry->className);
    if (factory == factories.end()) {
        Engine::LogError("Prototype \"" + entry->name + "\": no factory builds class " + entry->className);
        return nullptr;
    }
    return BuildWith(factory->second, *entry, registry);
}

Engine::GameObject* PrototypeCatalogue::BuildWith(const Factory& factory, const Entry& entry,
                                                  Kit::Content& registry) {
    Engine::GameObject* prototype = registry.CreatePrototype(entry.name, entry.className);
    factory(*prototype, entry);
    return prototype;
}

// Builds in file order and passes silently over classes without a factory, so the result can be
// smaller than the number of entries. Initialize runs once, after the last prototype is made, and
// also when none was.
int PrototypeCatalogue::BuildAll(Kit::Content& registry) const {
    int built = 0;
    const auto& factories = FactoriesOfWorld().byClass;
    for (const auto& entry : entries_) {
        auto factory = factories.find(entry.className);
        if (factory == factories.end()) continue;
        BuildWith(factory->second, entry, registry);
        ++built;
    }
    Kit::Content::Initialize();
    return built;
}

}  // namespace Kestrov::App
