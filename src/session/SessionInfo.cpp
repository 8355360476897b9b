/*
 * Holds the state of one level attempt: its own copy of the design, the colour mask, the rule, the
 * goals, the score and the window of a deep level. A session gets a design and a mask and is then
 * baked once, which fixes both, makes the rule and the goals and fills in open colours. During
 * play, moves and score change here while the mode is kept by the rule. ToXml and FromXml turn the
 * attempt into a record and back, and Save and Load keep that record in the preferences with a
 * checksum. The current session is kept in the world's state.
 */
#include "session/SessionInfo.h"

#include "kit/ILiveContent.h"

// Contents: current session and hooks / creation and mask / baking with fair colours / moves, score
// and goals / analytics keys / resume record (write, read, store).

#include <algorithm>
#include <array>
#include <cstdint>
#include <pugixml.hpp>
#include <sstream>

#include "engine/Log.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/IBigObject.h"
#include "field/IBlock.h"
#include "field/IChip.h"
#include "field/IChipPhysic.h"
#include "field/IColored.h"
#include "field/ILevelExtension.h"
#include "field/IReactionProvider.h"
#include "field/ISlotContent.h"
#include "field/ISlotModifier.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "kit/URandom.h"
#include "kit/Utils.h"
#include "level/ItemColorUtils.h"
#include "level/LevelAssistant.h"
#include "level/LevelLimits.h"
#include "level/Project.h"
#include "profile/CurrentUser.h"
#include "profile/ProfileServices.h"
#include "rules/LevelRule.h"
#include "rules/RulePresentation.h"
#include "session/IDeepLevelGoal.h"
#include "session/ILevelGoal.h"
#include "session/ReactionProviders.h"

namespace Kestrov::Session {

using Kit::int2;
using Level::ItemColor;
using Level::ItemColorUtils;

namespace {

struct SessionState {
    // The world's copy of `current` goes first, so a session destroyed with the state finds none.
    ~SessionState() {
        // The members are destroyed after this body has run, so the raw pointer is cleared before
        // the last reference to the session is dropped.
        if (world) world->session = nullptr;
        if (world) world->scheduler().ParkGuardChanged();
    }
    Engine::World* world = Engine::World::CurrentOrNull();  // States are made in their world.
    std::shared_ptr<SessionInfo> current;
    SessionInfo::DesignSource designSource;
    // This is only the starting value; SessionAssistant overwrites it with its own switch when it
    // wakes and whenever it starts or resumes a session.
    bool saveSessions = true;
};
SessionState& State() { return Engine::World::Current().State<SessionState>(); }

// The index is not checked, so callers must keep it from 0 to below the number of physical
// colours, as both loops in GetMask do.
ItemColor PhysicalColor(int index) { return ItemColorUtils::physiscalColors()[static_cast<size_t>(index)]; }

}  // namespace

// Current session and hooks.

// Readable without a world (null), as contents ask during teardown.
std::shared_ptr<SessionInfo> SessionInfo::currentShared() {
    Engine::World* world = Engine::World::CurrentOrNull();
    return world ? world->State<SessionState>().current : nullptr;
}
void SessionInfo::SetCurrent(std::shared_ptr<SessionInfo> session) {
    SessionState& state = State();
    // The world's copy first: a session that goes with the assignment already sees its successor.
    if (state.world) state.world->session = session.get();
    if (state.world) state.world->scheduler().ParkGuardChanged();
    state.current = std::move(session);
}
SessionInfo::DesignSource& SessionInfo::designSource() { return State().designSource; }
// The session's standard keys come first and the caller's extra keys follow them.
void SessionInfo::SendSessionEvent(const std::string& name, const std::vector<std::string>& extraKeys) const {
    std::vector<std::string> keys = SessionEventKeys();
    keys.insert(keys.end(), extraKeys.begin(), extraKeys.end());
    Profile::ProfileServices::SendEvent(name, 0, keys);
}
bool& SessionInfo::saveSessions() { return State().saveSessions; }

// Creation and mask.

SessionInfo::SessionInfo() = default;
SessionInfo::~SessionInfo() = default;

// The session works on a clone because play changes it: BurnMove lowers movesCount and baking
// writes colours, neither of which may reach the caller's design. If loading fails the session
// stays without design and rule, and StartSession then reports that it cannot start.
SessionInfo::SessionInfo(const Level::LevelDesign& source) {
    if (!source.IsLoaded()) {
        auto loaded = source.Load();
        if (!loaded) {
            Engine::LogError("Level " + std::to_string(source.number) +
                             " cannot be loaded: " + loaded.error());
            return;
        }
        // The catalogue's number wins over the document's (documents are renumbered at start-up).
        loaded.value().number = source.number;
        design_ = std::make_shared<Level::LevelDesign>(loaded->Clone());
    } else {
        design_ = std::make_shared<Level::LevelDesign>(source.Clone());
    }
    // The mask has to be set before baking: the colours are drawn from its keys, and a baked
    // session ignores SetMask.
    SetMask();
    Bake(ColorGeneration::On);
}

// Ignored once baked, since the rule, the goals and the colours were made from the earlier design.
void SessionInfo::SetDesign(const Level::LevelDesign& design) {
    if (baked_) return;
    design_ = std::make_shared<Level::LevelDesign>(design);
}

void SessionInfo::SetMask() {
    if (!baked_ && design_) colorMask = GetMask(*design_);
}

void SessionInfo::SetMask(ColorMask mask) {
    if (!baked_) colorMask = std::move(mask);
}

// Maps the first colorCount physical colours, which designs are written in, to the colours shown.
// The list behind it is the design's own mask, the physical colours unchanged, or a shuffle whose
// seed depends only on the level number and the project seed, so the shuffle order is the same on
// each attempt at a level.
SessionInfo::ColorMask SessionInfo::GetMask(const Level::LevelDesign& design) {
    // The seed is the 32-bit product, wrapping like the game's own integer arithmetic.
    const auto seed = static_cast<int32_t>(static_cast<uint32_t>(design.number) *
                                           static_cast<uint32_t>(Level::Project::randomSeed()));
    Kit::URandom random(seed);
    const auto& physical = ItemColorUtils::physiscalColors();
    std::vector<ItemColor> list;
    if (!design.randomizeColors && !design.mask->empty()) {
        list = *design.mask;
    } else if (!design.randomizeColors) {
        for (int i = 0; i < design.colorCount && i < static_cast<int>(physical.size()); ++i)
            list.push_back(PhysicalColor(i));
    } else {
        for (ItemColor color : Kit::Utils::Unsort(physical, &random))
            if (static_cast<int>(color) < 10) list.push_back(color);
    }
    // An Unknown entry gets a physical colour that the list does not hold yet. The free colours
    // are gathered anew for each entry, so two Unknown entries cannot get the same one.
    for (auto& entry : list) {
        if (entry != ItemColor::Unknown) continue;
        std::vector<ItemColor> free;
        for (ItemColor color : physical)
            if (std::find(list.begin(), list.end(), color) == list.end()) free.push_back(color);
        if (auto chosen = Kit::Utils::GetRandom(free)) entry = *chosen;
    }
    ColorMask mask;
    // The shortest of the three limits decides the size: a colorCount of 5 with a list of 3 gives
    // a mask of 3 keys, and a colorCount of 4 with a list of 6 uses the first 4.
    for (int i = 0;
         i < design.colorCount && i < static_cast<int>(physical.size()) && i < static_cast<int>(list.size());
         ++i)
        mask[PhysicalColor(i)] = list[static_cast<size_t>(i)];
    return mask;
}

// Baking.

namespace {

// A cell's current content in the design: its block if it has one, else its chip.
Level::SlotContent* CurrentEntry(Level::SlotSettings& cell) {
    for (auto& content : cell.content)
        if (content.type == Level::SlotContent::Type::Block) return &content;
    for (auto& content : cell.content)
        if (content.type == Level::SlotContent::Type::Chip) return &content;
    // A cell with neither a block nor a chip has no current entry, takes no part in the choice of
    // colours and counts for nothing as a neighbour.
    return nullptr;
}

// Whether the entry carries a colour: it says so, or its prototype is coloured (which will then be
// given one by the field). The prototype's answer is remembered per name for one bake: the registry
// does not change while a design is baked, and a bake asks about the same few names many times.
class BakeColoredPrototypes {
public:
    bool HasColor(const Level::SlotContent& entry) {
        // The entry's own parameter settles the question without asking the registry; only an
        // entry without one is judged by its prototype.
        if (entry.HasParameter("color")) return true;
        for (const auto& [name, colored] : known_)
            if (name == entry.name) return colored;
        auto* prototype = Kit::Content::GetPrototype<Field::ISlotContent>(entry.name);
        const bool colored = prototype && prototype->colored();
        known_.emplace_back(entry.name, colored);
        return colored;
    }

private:
    std::vector<std::pair<std::string, bool>> known_;
};

// A missing parameter and one set to Unknown give the same answer, since both mean that the colour
// is still to be chosen.
ItemColor EntryColor(const Level::SlotContent& entry) {
    const auto* parameter = entry.FindParameter("color");
    return parameter ? parameter->ItemColor : ItemColor::Unknown;
}

}  // namespace

// Works in three stages. The rule first picks colours for the current entries that are still
// Unknown, then anything left Unknown gets a random colour, and at last chips and blocks are
// translated through the mask. The first two stages use mask keys, so the translation has to come
// last and run once.
void SessionInfo::BakeColors() {
    std::vector<ItemColor> colors;
    for (auto& [key, value] : colorMask) colors.push_back(key);
    std::vector<Level::SlotSettings>& slots = design_->slots;
    // Each cell's current entry and whether it carries a colour, read once: the bake only sets the
    // colours of entries that carry one, so neither changes while it runs (the colours do).
    BakeColoredPrototypes colored;
    struct CellEntry {
        Level::SlotContent* entry = nullptr;
        bool colored = false;
    };
    // Runs parallel to slots, with the same index for the same cell. The entries point into the
    // cells' content lists, so no cell or content may be added or removed while this list is in
    // use.
    std::vector<CellEntry> entries(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        entries[i].entry = CurrentEntry(slots[i]);
        entries[i].colored = entries[i].entry && colored.HasColor(*entries[i].entry);
    }
    // The cell at each position (the last one listed there), as an index into the slots.
    std::unordered_map<int2, size_t> cells;
    cells.reserve(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) cells[slots[i].position] = i;
    constexpr size_t kNoCell = static_cast<size_t>(-1);
    using Around = std::array<size_t, Kit::Utils::allSides.size()>;
    // Looks up the neighbours once per candidate and keeps them as indices, with kNoCell for a
    // side that has no cell, so that the passes need no further map lookups.
    auto around = [&](const Level::SlotSettings& cell) {
        Around indices;
        size_t k = 0;
        for (Kit::Side side : Kit::Utils::allSides) {
            auto it = cells.find(cell.position + Kit::Utils::ToInt2(side));
            indices[k++] = it == cells.end() ? kNoCell : it->second;
        }
        return indices;
    };
    // Reads the colours at the time of the call, so each pass sees what the passes and cells
    // before it have chosen. Sides without a cell, without a coloured entry or without a matchable
    // colour are left out.
    auto nearColors = [&](const Around& indices) {
        Rules::LevelRule::Nears nears;
        size_t k = 0;
        for (Kit::Side side : Kit::Utils::allSides) {
            const size_t index = indices[k++];
            if (index == kNoCell || !entries[index].colored) continue;
            const ItemColor color = EntryColor(*entries[index].entry);
            if (ItemColorUtils::IsMatchableColor(color)) nears[side] = color;
        }
        return nears;
    };

    Rules::LevelRule* levelRule = rule_.get();
    struct Candidate {
        size_t index;
        Around around;
        // No value means that the rule gave no answer; an empty list is an answer of its own and
        // leads to a random colour below.
        std::optional<std::vector<ItemColor>> stored;
    };
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < slots.size(); ++i) {
        // Only entries that are Unknown now become candidates, so a colour fixed in the design is
        // never chosen anew by the passes.
        if (!entries[i].colored || EntryColor(*entries[i].entry) != ItemColor::Unknown) continue;
        Candidate candidate{i, around(slots[i]), std::nullopt};
        // These lists are made before any candidate has a colour, so they reflect only the
        // neighbours that the design itself has fixed. The first two passes start from them.
        if (levelRule)
            candidate.stored = levelRule->ColorGeneration(colors, nearColors(candidate.around),
                                                          Rules::LevelRule::GenerationType::AllUnkonwn);
        candidates.push_back(std::move(candidate));
    }
    // Three passes over alternating cells: odd, even, odd again with a final, stricter choice.
    for (int pass = 0; pass < 3 && levelRule; ++pass) {
        for (const Candidate& candidate : candidates) {
            const Level::SlotSettings* cell = &slots[candidate.index];
            const std::optional<std::vector<ItemColor>>& stored = candidate.stored;
            // Adding 2 before the second remainder keeps the parity at 0 or 1 for negative sums:
            // for -3 the first remainder is -1, then 1, and the result is 1.
            const int parity = ((cell->position.x + cell->position.y) % 2 + 2) % 2;
            // Pass 0 skips parity 0 and so colours the odd cells, pass 1 colours the even cells,
            // and pass 2 returns to the odd cells, whose even neighbours have colours by then.
            if (parity == pass % 2) continue;
            const auto nears = nearColors(candidate.around);
            std::optional<std::vector<ItemColor>> final;
            // The last pass does not reuse the stored list but asks the rule again with the
            // neighbours as they are now.
            if (pass == 2)
                final =
                    levelRule->ColorGeneration(colors, nears, Rules::LevelRule::GenerationType::EvenFinal);
            const std::optional<std::vector<ItemColor>>& base = pass == 2 ? final : stored;
            if (!base) continue;
            ItemColor chosen = ItemColor::Unknown;
            // With an empty base the colour comes at random from the mask keys; otherwise the rule
            // narrows the base by the current neighbours and its first answer is taken.
            if (base->empty()) {
                if (auto random = Kit::Utils::GetRandom(colors)) chosen = *random;
            } else {
                const auto type = parity == 0 ? Rules::LevelRule::GenerationType::EvenSlots
                                              : Rules::LevelRule::GenerationType::OddSlots;
                auto result = levelRule->ColorGeneration(*base, nears, type);
                if (result && !result->empty()) chosen = result->front();
            }
            // Nothing chosen leaves the entry as it is: still Unknown after a first visit, for the
            // random fill below, or with its earlier colour in the last pass.
            if (chosen == ItemColor::Unknown) continue;
            (*entries[candidate.index].entry)["color"].ItemColor = chosen;
        }
    }
    // This covers all contents, also chips lying under a block, which were not the current entry
    // of their cell. Without a rule it does all the choosing.
    for (auto& cell : design_->slots)
        for (auto& entry : cell.content) {
            auto* parameter = entry.HasParameter("color") ? &entry["color"] : nullptr;
            // A coloured chip or block without the parameter is given one here. A modifier is
            // filled only if the design already gave it a colour parameter.
            if (!parameter && colored.HasColor(entry) && entry.type != Level::SlotContent::Type::Modifier)
                parameter = &entry["color"];
            if (!parameter || parameter->ItemColor != ItemColor::Unknown) continue;
            if (auto random = Kit::Utils::GetRandom(colors)) parameter->ItemColor = *random;
        }
    for (auto& cell : design_->slots)
        for (auto& entry : cell.content) {
            if (entry.type != Level::SlotContent::Type::Chip && entry.type != Level::SlotContent::Type::Block)
                continue;
            if (!entry.HasParameter("color")) continue;
            auto& parameter = entry["color"];
            // Special values that are not physical colours are kept, and so is a physical colour
            // that the mask has no key for. With a mask of 0:4, colour 0 becomes 4.
            if (!ItemColorUtils::IsPhysicalColor(parameter.ItemColor)) continue;
            if (auto it = colorMask.find(parameter.ItemColor); it != colorMask.end())
                parameter.ItemColor = it->second;
        }
}

// Runs once, and its order counts: the rule is made before the colours, which ask it, and the
// goals before the deep window, whose start depends on them. Without a design nothing happens and
// the session stays unbaked.
void SessionInfo::Bake(ColorGeneration colorGeneration) {
    if (baked_ || !design_) return;
    // An unregistered type is expected to leave rule_ empty; the steps below and GetMode cope with
    // that, and StartSession reports it.
    if (!design_->type.empty()) rule_ = Kit::Content::Emit<Rules::LevelRule>(design_->type);
    Engine::ParkGuardWritten();  // The mode is the new rule's.
    activeArea_ = design_->area();
    if (colorGeneration == ColorGeneration::On) BakeColors();

    Engine::GameObject* root = nullptr;
    if (auto* field = Field::FieldAssistant::main()) root = field->sceneFolder.get();
    std::vector<ILevelGoal*> made;
    for (const auto& info : design_->goals) {
        auto* goal = info.type.empty() ? nullptr : Kit::Content::Emit<ILevelGoal>(info.type);
        // A goal without a type, or one that could not be made, is left out, so goals_ may be
        // shorter than the design's list.
        if (!goal) continue;
        if (root) goal->gameObject()->SetParent(root);
        goal->gameObject()->ResetTransform();
        goal->SetInfo(info, *this);
        goals_.emplace_back(goal);
        made.push_back(goal);
    }
    // A second loop, so that each goal finds all the others made and given their info when it is
    // initialised.
    for (ILevelGoal* goal : made) goal->InitializeGoal();

    if (design_->deep) {
        // A window steered upwards (a rising flood) starts at the bottom row; every other deep level
        // starts with the window at the top of the deep field.
        const IDeepLevelGoal* steering = DeepGoal();
        // With a deepHeight of 20 and a height of 9 the window starts at 11, or at 0 if it is
        // steered upwards. The max keeps a field lower than the window at 0.
        deepIndex = steering && steering->GetDirection() == DeepLevelDirection::Up
                        ? 0
                        : std::max(0, design_->deepHeight - design_->height());
        activeArea_ = design_->activeArea();
        activeArea_.position.y = deepIndex;
    }
    chipPhysic.Set(Field::IChipPhysic::ForName(design_->chipPhysic));
    baked_ = true;
    SendSessionEvent("Level Session Started");
}

// The first goal that can steer the window decides; further ones are not asked.
const IDeepLevelGoal* SessionInfo::DeepGoal() const {
    for (const auto& goal : goals_)
        if (const auto* deep = dynamic_cast<const IDeepLevelGoal*>(goal.get())) return deep;
    return nullptr;
}

// Moves the window by what the steering goal asks for and tells whether anything was updated.
// Forcing it recalculates the area and the active slots even if the index stays, but does not
// start the camera.
bool SessionInfo::DeepIndexUpdate(bool force) {
    if (!design_ || !design_->deep) return false;
    const IDeepLevelGoal* steering = DeepGoal();
    if (!steering) return false;
    // Despite its name this is the largest index allowed, the one that puts the window at the top:
    // 20 rows with 9 shown give 11.
    const int lowest = std::max(0, design_->deepHeight - design_->height());
    const int index = std::clamp(deepIndex + steering->ChangeDeepIndex(), 0, lowest);
    if (index == deepIndex && !force) return false;
    // From index 11 to 9 is 2 rows, so the camera is given a speed of 2/3 cells a second.
    const int rows = std::abs(index - deepIndex);
    deepIndex = index;
    activeArea_ = design_->activeArea();
    activeArea_.position.y = deepIndex;
    Field::Slot::CalculateActiveSlots();
    if (!force && rows > 0) {
        // The camera follows the window in 3 seconds, whatever the distance (speed in cells a second).
        Rules::RulePresentation::main().ShowField(static_cast<float>(rows) / kDeepWindowSeconds);
    }
    return true;
}

// Moves, score and goals.

Kit::ILiveContent* SessionInfo::TakePendingBooster() {
    if (Kit::ILiveContent* booster = mBooster.get()) {
        mBooster = nullptr;
        return booster;
    }
    while (!selectedBoosters.empty()) {
        Kit::ILiveContent* booster = selectedBoosters.front().get();
        // Removed before the test, so references whose booster is gone leave the queue too and the
        // loop moves on to the next one.
        selectedBoosters.erase(selectedBoosters.begin());
        if (booster) return booster;
    }
    return nullptr;
}

// Applies the same tests as TakePendingBooster but removes nothing, so it may be asked repeatedly.
bool SessionInfo::HasPendingBooster() const {
    if (mBooster.get()) return true;
    for (const auto& booster : selectedBoosters)
        if (booster.get()) return true;
    return false;
}

// While there is a rule it owns the mode; mode_ counts only for a session without one.
Rules::PlayingMode SessionInfo::GetMode() const {
    Rules::LevelRule* levelRule = rule_.get();
    return levelRule ? levelRule->GetMode() : mode_;
}

void SessionInfo::SetMode(Rules::PlayingMode mode) {
    if (Rules::LevelRule* levelRule = rule_.get()) {
        levelRule->SetMode(mode);
        return;
    }
    // Setting the same mode again sends no event. This path is for sessions without a rule;
    // otherwise the rule has taken the call above.
    if (mode == mode_) return;
    mode_ = mode;
    Engine::ParkGuardWritten();
    Level::Project::onPlayingModeChanged().Invoke(mode);
}

// With one move left the call lowers the count to 0 and returns true; the next call returns false
// and changes nothing. movesUsed grows only while countMoves is set.
bool SessionInfo::BurnMove() {
    if (!design_ || design_->movesCount < 1) return false;
    --design_->movesCount;
    if (countMoves) ++movesUsed;
    return true;
}

// Raises only the moves left; movesUsed is not lowered.
void SessionInfo::AddMove() {
    if (design_) ++design_->movesCount;
}

// The score event goes out before starCount is updated. The star event is sent once per change,
// however many stars it spans: with thresholds of 100, 200 and 300, going from 90 to 240 changes
// the count from 0 to 2 and sends one event.
void SessionInfo::AddScorePoint(int count) {
    score += count;
    Level::Project::onScoreChanged().Invoke();
    const int stars = GetStarCount();
    if (stars != starCount) {
        starCount = stars;
        Level::Project::onReachedTheStar().Invoke();
    }
}

// Tested from the highest threshold down, so a score that passes several gets the best one.
int SessionInfo::GetStarCount() const {
    if (!design_) return 0;
    if (score >= design_->thirdStarScore) return 3;
    if (score >= design_->secondStarScore) return 2;
    if (score >= design_->firstStarScore) return 1;
    return 0;
}

// Writes the score directly, without the events that AddScorePoint sends.
void SessionInfo::ReachTheThiedStar() {
    if (design_) score = design_->thirdStarScore;
}

bool SessionInfo::IsCompleteTarget() {
    // Completion is latched: once all goals were complete together, a goal that falls back no
    // longer changes the answer.
    if (isCompleteTarget) return true;
    // References to goals that are gone do not block completion, and a session without goals is
    // complete at once.
    for (auto& goal : goals_)
        if (ILevelGoal* g = goal.get(); g && !g->IsComplete()) return false;
    isCompleteTarget = true;
    return true;
}

// One failed goal is enough. Unlike completion, this is worked out afresh on each call.
bool SessionInfo::IsFaildedTarget() const {
    for (auto& goal : goals_)
        if (ILevelGoal* g = goal.get(); g && g->IsFailed()) return true;
    return false;
}

// Analytics keys.

std::vector<std::string> SessionInfo::SessionEventKeys() const {
    // Without a profile these stay at their initial values, and the event is still sent with them.
    Profile::User::LevelStatistic statistic;
    int sessions = 0;
    if (Profile::CurrentUser* user = Profile::CurrentUser::main()) {
        // The level's statistic is made (empty) when it has none yet.
        user->UpdateLevelStatistic(level(),
                                   [&statistic](Profile::User::LevelStatistic& entry) { statistic = entry; });
        sessions = user->sessionCount;
    }
    return {"Level Number:" + std::to_string(level()),
            "Score:" + std::to_string(score),
            "Best Score:" + std::to_string(statistic.bestScore),
            "Total Session Count:" + std::to_string(sessions),
            "Session Count:" + std::to_string(statistic.totalCount),
            "Successed Count:" + std::to_string(statistic.successedCount),
            "Failed Count:" + std::to_string(statistic.failedCount),
            "Escaped Count:" + std::to_string(statistic.escapedCount)};
}

// Resume record.

namespace {

// The record names content by its prototype, since FromXml looks that name up in the registry.
// Content without a prototype is written under the name of its own object.
std::string PrototypeName(const Kit::ILiveContent* content) {
    if (const Kit::ILiveContent* prototype = content->original()) return prototype->gameObject()->name();
    return content->gameObject()->name();
}

Level::SlotContent::Type ContentType(const Field::ISlotContent* prototype) {
    if (dynamic_cast<const Field::IChip*>(prototype)) return Level::SlotContent::Type::Chip;
    if (dynamic_cast<const Field::IBlock*>(prototype)) return Level::SlotContent::Type::Block;
    if (dynamic_cast<const Field::ISlotModifier*>(prototype)) return Level::SlotContent::Type::Modifier;
    return Level::SlotContent::Type::Unknown;
}

}  // namespace

// Writes what the catalogue's design cannot tell: the state of the cells, goals, reactions,
// extensions and rule. The groups are written even when empty, because FromXml refuses a record
// that lacks slots, goals, reactions or extensions.
std::string SessionInfo::ToXml() const {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("session");
    root.append_attribute("level_number") = level();
    root.append_attribute("score") = score;
    root.append_attribute("moves_count") = GetMovesCount();
    std::string mask;
    for (auto& [key, value] : colorMask) {
        if (!mask.empty()) mask += ",";
        // Writes pairs of numbers such as "0:3,1:4", key first, in the form that FromXml splits
        // again.
        mask += std::to_string(static_cast<int>(key)) + ":" + std::to_string(static_cast<int>(value));
    }
    root.append_attribute("color_mask") = mask.c_str();
    root.append_attribute("boosterSelected") = boosterSelected ? "True" : "False";
    root.append_attribute("deepIndex") = deepIndex;

    pugi::xml_node ruleElement = root.append_child("rule");
    if (Rules::LevelRule* levelRule = rule_.get()) levelRule->Serialize(ruleElement);
    pugi::xml_node slotsElement = root.append_child("slots");
    pugi::xml_node bigElement = root.append_child("bigObjects");
    if (design_)
        for (const auto& cell : design_->slots) {
            Field::Slot* slot = Field::Slot::all().Find(cell.position);
            if (!slot) continue;
            slot->Serialize(slotsElement.append_child("slot"));
            for (Field::ISlotContent* content : slot->Content()) {
                auto* big = dynamic_cast<Field::IBigObject*>(content);
                // A slot can list an object whose own slot is another one. Only the own slot
                // writes it, so an object that covers several cells gets a single element.
                if (!big || content->slot.get() != slot) continue;
                pugi::xml_node element = bigElement.append_child(PrototypeName(content).c_str());
                element.append_attribute("position") = cell.position.ToString().c_str();
                content->Serialize(element);
            }
        }
    pugi::xml_node goalsElement = root.append_child("goals");
    for (auto& goal : goals_)
        if (ILevelGoal* g = goal.get()) g->Serialize(goalsElement.append_child(PrototypeName(g).c_str()));
    pugi::xml_node reactionsElement = root.append_child("reactions");
    // A provider whose class is not registered is left out, as it could not be made again from the
    // record.
    for (auto& provider : reactions_)
        if (const std::string name = ReactionProviders::ClassNameOf(*provider); !name.empty())
            provider->Serialize(reactionsElement.append_child(name.c_str()));
    pugi::xml_node extensionsElement = root.append_child("extensions");
    for (Field::ILevelExtension* extension : Kit::ILiveContent::GetAll<Field::ILevelExtension>())
        extension->info.SerializeInfo(extensionsElement.append_child(PrototypeName(extension).c_str()));

    std::ostringstream out;
    document.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

// Takes the level from the catalogue and replaces its cells, multi-cell objects, goals and
// extensions with the recorded ones, then bakes a new session from the result. Each error ends the
// attempt with a message, and no half-built session is returned.
Engine::Result<std::shared_ptr<SessionInfo>> SessionInfo::FromXml(const std::string& text) {
    const auto Fail = [](std::string message) { return Engine::Error{std::move(message)}; };
    pugi::xml_document document;
    if (auto parsed = document.load_string(text.c_str()); !parsed)
        return Fail("session record: not an XML document (" + std::string(parsed.description()) + ")");
    pugi::xml_node root = document.child("session");
    if (!root) return Fail("session record: no \"session\" element");
    // Attributes are not checked like this: pugixml reads a missing one as 0 or as an empty text.
    for (const char* required : {"slots", "goals", "reactions", "extensions"})
        if (!root.child(required))
            return Fail(std::string("session record: no \"") + required + "\" element");
    const int number = root.attribute("level_number").as_int();
    std::optional<Level::LevelDesign> source;
    // A design source set through the hook takes the place of the catalogue, which is then not
    // asked.
    if (designSource()) {
        source = designSource()(number);
    } else if (Level::LevelAssistant* catalogue = Level::LevelAssistant::main()) {
        if (auto design = catalogue->GetDesign(number)) {
            if (design->IsLoaded()) {
                source = *design;
            } else if (auto loaded = design->Load()) {
                loaded.value().number = number;
                source = std::move(loaded.value());
            } else {
                return Fail("session record: level " + std::to_string(number) +
                            " does not load: " + loaded.error());
            }
        }
    } else {
        return Fail("session record: no level catalogue to take level " + std::to_string(number) + " from");
    }
    if (!source) return Fail("session record: level " + std::to_string(number) + " is not in the catalogue");
    // The moves and lists below are changed on this clone, so the level in the catalogue keeps its
    // own values.
    Level::LevelDesign design = source->Clone();
    design.movesCount = root.attribute("moves_count").as_int();

    Level::LevelXmlReader reader;
    design.slots.clear();
    for (pugi::xml_node element : root.child("slots").children("slot")) {
        auto position = int2::TryParse(element.attribute("position").as_string());
        if (!position) return Fail("session record: a slot has a bad position: " + position.error());
        // The record's cells are the level's: one outside its field is damage, whatever the checksum.
        if (!design.area().IsItInclude(position.value()))
            return Fail("session record: the cell " + position.value().ToString() +
                        " is outside the level's field");
        // Tested before the cell is added, so exactly maxCells cells are accepted and the next one
        // fails.
        if (design.slots.size() >= static_cast<size_t>(Level::LevelLimits::maxCells))
            return Fail("session record: more than " + std::to_string(Level::LevelLimits::maxCells) +
                        " cells");
        Level::SlotSettings cell(position.value());
        for (pugi::xml_node child : element.children()) {
            auto* prototype = Kit::Content::GetPrototype<Field::ISlotContent>(child.name());
            // Unknown cell content is skipped and the cell itself stays, whereas an unknown
            // multi-cell object below fails the whole record.
            if (!prototype) continue;
            Level::SlotContent entry(child.name(), ContentType(prototype));
            prototype->Deserialize(child, entry);
            cell.content.push_back(std::move(entry));
        }
        design.slots.push_back(std::move(cell));
    }
    // Puts a new list in place instead of clearing the old one, which is shared and may have other
    // holders.
    design.bigObjects = std::make_shared<std::vector<Level::BigObjectSettings>>();
    for (pugi::xml_node child : root.child("bigObjects").children()) {
        auto* prototype = Kit::Content::GetPrototype<Field::ISlotContent>(child.name());
        if (!prototype)
            return Fail(std::string("session record: the multi-cell object \"") + child.name() +
                        "\" is not registered");
        auto position = int2::TryParse(child.attribute("position").as_string());
        if (!position)
            return Fail("session record: a multi-cell object has a bad position: " + position.error());
        if (!design.area().IsItInclude(position.value()))
            return Fail("session record: the multi-cell object at " + position.value().ToString() +
                        " is outside the level's field");
        Level::BigObjectSettings big;
        big.position = position.value();
        big.content = Level::SlotContent(child.name(), ContentType(prototype));
        prototype->Deserialize(child, big.content);
        design.bigObjects->push_back(std::move(big));
    }
    design.goals.clear();
    for (pugi::xml_node child : root.child("goals").children()) {
        auto* prototype = Kit::Content::GetPrototype<ILevelGoal>(child.name());
        if (!prototype) continue;
        Level::LevelGoalInfo info;
        info.type = child.name();
        prototype->Deserialize(child, info);
        design.goals.push_back(std::move(info));
    }
    design.extensions.clear();
    for (pugi::xml_node child : root.child("extensions").children()) {
        if (!Kit::Content::GetPrototype<Field::ILevelExtension>(child.name())) continue;
        Level::LevelExtensionInfo info;
        info.type = child.name();
        info.DeserializeInfo(child, reader);
        design.extensions.push_back(std::move(info));
    }

    auto session = std::make_shared<SessionInfo>();
    session->SetDesign(design);
    ColorMask mask;
    std::stringstream entries(root.attribute("color_mask").as_string());
    // For "0:3" the colon is at 1, so key 0 gets colour 3. An empty text yields no parts and so an
    // empty mask.
    for (std::string part; std::getline(entries, part, ',');) {
        const auto colon = part.find(':');
        if (colon == std::string::npos) return Fail("session record: bad colour mask entry \"" + part + "\"");
        try {
            mask[static_cast<ItemColor>(std::stoi(part.substr(0, colon)))] =
                static_cast<ItemColor>(std::stoi(part.substr(colon + 1)));
        } catch (const std::exception&) {
            return Fail("session record: bad colour mask entry \"" + part + "\"");
        }
    }
    // Has to come before Bake, after which a mask is no longer accepted.
    session->SetMask(std::move(mask));
    // Colours are not generated, because the recorded ones have already been through the mask; a
    // second translation would change them.
    session->Bake(ColorGeneration::Off);
    // These values are restored after Bake, which sets deepIndex itself for a deep level and would
    // overwrite the recorded one.
    session->score = root.attribute("score").as_int();
    session->deepIndex = root.attribute("deepIndex").as_int();
    session->boosterSelected = std::string(root.attribute("boosterSelected").as_string()) == "True";
    session->reactions_.clear();
    for (pugi::xml_node child : root.child("reactions").children())
        if (auto provider = ReactionProviders::Create(child.name())) {
            provider->Deserizalie(child);
            session->reactions_.push_back(std::move(provider));
        }
    // The rule exists only since Bake, so its state can be read in no earlier than here.
    if (Rules::LevelRule* levelRule = session->rule()) levelRule->Deserialize(root.child("rule"));
    return session;
}

void SessionInfo::Save(SaveMode mode) const {
    // Forced overrides the session's own setting but not the general switch: with saveSessions off
    // nothing is written in either mode.
    if (!saveSessions() || (!settings.allowsToSave && mode != SaveMode::Forced)) return;
    auto& store = Engine::World::Current().preferences();
    const std::string text = ToXml();
    store.SetString(sessionSaveKey, text);
    // The checksum is taken from the very text that was stored, since Load compares it with that
    // text.
    store.SetString(sessionCheckSumKey, Kit::Utils::CheckSumText(Kit::Utils::CheckSum(text)));
    if (auto flushed = store.Flush(); !flushed)
        Engine::LogError("The session was not saved: " + flushed.error());
}

// Returns null both when there is nothing to resume and when the record is rejected; the rejected
// cases also log a warning.
std::shared_ptr<SessionInfo> SessionInfo::Load() {
    if (!saveSessions()) return nullptr;
    auto& store = Engine::World::Current().preferences();
    const std::string text = store.GetString(sessionSaveKey);
    if (text.empty()) return nullptr;
    const std::string checkSum = store.GetString(sessionCheckSumKey);
    if (checkSum != Kit::Utils::CheckSumText(Kit::Utils::CheckSum(text))) {
        // A damaged record is not played, but it is kept apart so it is not lost when the next
        // session overwrites the resume key.
        Engine::LogWarning("The saved session does not match its checksum and is not resumed");
        store.SetString(sessionRejectedKey, text);
        (void)store.Flush();
        return nullptr;
    }
    auto session = FromXml(text);
    if (!session) {
        // Kept apart as well: a record this game cannot rebuild is not lost to the next save.
        Engine::LogWarning("The saved session cannot be resumed: " + session.error());
        store.SetString(sessionRejectedKey, text);
        (void)store.Flush();
        return nullptr;
    }
    // The selected design is now the session's own, so PlayNextLevel counts on from the resumed
    // level.
    Level::LevelDesign::selected() = session.value()->designShared();
    return session.value();
}

// Text and checksum go together, as one is useless to Load without the other. A record kept under
// sessionRejectedKey is not touched.
void SessionInfo::RemoveSavedSession() {
    auto& store = Engine::World::Current().preferences();
    store.DeleteKey(sessionSaveKey);
    store.DeleteKey(sessionCheckSumKey);
    (void)store.Flush();
}

}  // namespace Kestrov::Session
