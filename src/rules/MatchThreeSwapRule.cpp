/*
 * Finds matches and possible moves on a field of slots, plays the player's swaps, hits what
 * matched and puts bombs in its place. The grid searches first call Snapshot, which brings grid_,
 * contents_ and orderCells_ up to date; MatchGrid answers in cells and ToSolution turns those back
 * into slot contents. A drag runs from Control through SwapByPlayer to SwapByPlayerRoutine, which
 * starts a mix or exchanges two chips and undoes the exchange when no match appears. Matches are
 * resolved in MatchSolutions, called from there or from the Matching stage of SessionModes. A
 * successful swap writes lastSwaped before its matches are resolved, because GetCenteredSlot reads
 * it to place the bomb.
 */
#include "rules/MatchThreeSwapRule.h"

// Contents: copying and data / snapshot and matches / resolving matches / moves / input and the
// swap / the rule stage and hints / colours for new chips.

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>

#include "engine/CastCache.h"
#include "engine/Collider2D.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/HitContext.h"
#include "field/IBlock.h"
#include "field/IChip.h"
#include "field/IColored.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "kit/Utils.h"
#include "level/ItemColorUtils.h"
#include "level/Project.h"
#include "rules/EasingFunctions.h"
#include "rules/IChipMix.h"
#include "rules/RulePresentation.h"
#include "session/Feedback.h"
#include "session/ScoreEffect.h"
#include "session/SessionInfo.h"

namespace Kestrov::Rules {

using Engine::Vector2;
using Engine::Vector3;
using Field::IChip;
using Field::ISlotContent;
using Field::Slot;
using Kit::int2;
using Kit::Side;
using Kit::Utils;
using Level::ItemColor;
using Level::ItemColorUtils;
using Field::SlotMap;
using Session::SessionInfo;

namespace {

// Kept as state of the current World rather than in a rule, so lastSwaped gives the same list to
// whichever rule or Solution asks. The references are weak: a slot that is gone simply matches
// nothing in GetCenteredSlot.
struct SharedSwaps {
    std::vector<Engine::WeakRef<Slot>> slots;
};

// The prototype's name comes before the object's own, so all copies of one prototype count as the
// same kind in the mix table. Null gives an empty name.
std::string_view KindName(const ISlotContent* content) {
    if (!content) return {};
    if (const Kit::ILiveContent* prototype = content->original()) return prototype->gameObject()->name();
    return content->gameObject()->name();
}

// The clamp matters to the swap animation, whose last progress step usually goes past
// swap_duration: a ratio above 1 still ends exactly on the target.
Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}

bool IsBomb(const ISlotContent* content);

}  // namespace

// Copying and data.

MatchThreeSwapRule::MatchThreeSwapRule(const MatchThreeSwapRule& other)
    : LevelRule(other),
      combinations(other.combinations),
      oneChipsSwaps(other.oneChipsSwaps),
      bombMixes(other.bombMixes),
      squares(other.squares),
      swapOnlyInWaitMode(other.swapOnlyInWaitMode),
      swap_duration(other.swap_duration),
      hint_delay(other.hint_delay) {}

std::vector<Engine::WeakRef<Slot>>& MatchThreeSwapRule::lastSwaped() {
    return Engine::World::Current().State<SharedSwaps>().slots;
}

// Values are parsed into a scratch copy and moved into this rule only after the last one was
// accepted, so an error anywhere leaves the rule as it was. Squares, the swap switches and the two
// durations start from the present settings and survive when no value names them; the three lists
// start empty and are replaced as a whole.
Engine::Result<void> MatchThreeSwapRule::ReadPrototypeValues(
    const std::vector<Level::LevelParameter>& values) {
    static const std::pair<const char*, Combination::Type> kTypes[] = {
        {"Horizontal", Combination::Type::Horizontal}, {"Vertical", Combination::Type::Vertical},
        {"Cross", Combination::Type::Cross},           {"Square", Combination::Type::Square},
        {"Lined", Combination::Type::Lined},           {"Any", Combination::Type::Any}};
    // Splits at the separator and trims spaces from each part. Splitting by a space drops empty
    // parts, so "Cross  X" with two spaces still gives two words; any other separator keeps them,
    // so "Good||Nice" split by a bar gives "Good", "" and "Nice".
    auto words = [](const std::string& text, char separator) {
        std::vector<std::string> result;
        std::string word;
        // The separator added at the end flushes the last word through the same branch as the
        // others.
        for (char c : text + separator) {
            if (c == separator) {
                while (!word.empty() && word.front() == ' ') word.erase(word.begin());
                while (!word.empty() && word.back() == ' ') word.pop_back();
                if (!word.empty() || separator != ' ') result.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        return result;
    };
    MatchThreeSwapRule read(*this);
    read.combinations.clear();
    read.bombMixes.clear();
    read.scoreBonus.clear();
    for (const Level::LevelParameter& value : values) {
        const std::string& name = value.name;
        if (name == "combination") {
            const auto parts = words(value.Text, ' ');
            if (parts.size() != 2)
                return Engine::Error{
                    "MatchThreeSwapRule: a combination needs the text \"<type> <bomb>\", not \"" +
                    value.Text + "\""};
            // The type must be written exactly as in kTypes, case included.
            auto it = std::find_if(std::begin(kTypes), std::end(kTypes),
                                   [&](auto& entry) { return parts[0] == entry.first; });
            if (it == std::end(kTypes))
                return Engine::Error{"MatchThreeSwapRule: combination type \"" + parts[0] +
                                     "\" is not one of Horizontal, Vertical, Cross, Square, Lined, Any"};
            // Rows are kept in the order of the values, and MatchSolutions takes the first row
            // that fits. The order of the level's data therefore decides which bomb wins.
            read.combinations.push_back(Combination{parts[1], it->second, value.Int()});
        } else if (name == "mix") {
            const auto parts = words(value.Text, ' ');
            if (parts.size() != 3)
                return Engine::Error{
                    "MatchThreeSwapRule: a mix needs the text \"<chip> <chip> <mix>\", not \"" + value.Text +
                    "\""};
            read.bombMixes.push_back(BombMix{{parts[0], parts[1]}, parts[2]});
        } else if (name == "scoreBonus") {
            // Both bars are required but the sound and the caption may be empty: "Good||" gives
            // three parts and passes, while "Good" alone gives one and is refused.
            const auto parts = words(value.Text, '|');
            if (parts.size() != 3 || parts[0].empty())
                return Engine::Error{
                    "MatchThreeSwapRule: a score bonus needs the text \"<name>|<sound>|<caption>\", "
                    "not \"" +
                    value.Text + "\""};
            read.scoreBonus.push_back(ScoreBonus{parts[0], value.Int(), parts[1], parts[2]});
        } else if (name == "squares") {
            read.squares = value.Bool();
        } else if (name == "oneChipsSwaps") {
            read.oneChipsSwaps = value.Bool();
        } else if (name == "swapOnlyInWaitMode") {
            read.swapOnlyInWaitMode = value.Bool();
        } else if (name == "swap_duration") {
            read.swap_duration = value.Float;
        } else if (name == "hint_delay") {
            read.hint_delay = value.Float;
        } else if (name == "movesOfferPrice") {
            read.movesOfferPrice = value.Int();
        } else if (name == "movesOfferCount") {
            read.movesOfferCount = value.Int();
        } else if (name == "soundTrack") {
            read.soundTrack = value.Text;
        } else {
            // A misspelt name is an error rather than being skipped, and it discards the values
            // read before it as well.
            return Engine::Error{"MatchThreeSwapRule: unknown value \"" + name + "\""};
        }
    }
    combinations = std::move(read.combinations);
    bombMixes = std::move(read.bombMixes);
    scoreBonus = std::move(read.scoreBonus);
    squares = read.squares;
    oneChipsSwaps = read.oneChipsSwaps;
    swapOnlyInWaitMode = read.swapOnlyInWaitMode;
    swap_duration = read.swap_duration;
    hint_delay = read.hint_delay;
    movesOfferPrice = read.movesOfferPrice;
    movesOfferCount = read.movesOfferCount;
    soundTrack = read.soundTrack;
    return Engine::Ok();
}

// Snapshot and matches.

bool MatchThreeSwapRule::IsInteractableChip(const ISlotContent* content) {
    // The test for starting a match. A falling chip passes here but fails IsInteractableContent,
    // so it may be the origin of a match and yet not be passed by a line from another chip.
    // ReadHolding draws the same distinction with its origin and member bits, and the two must
    // change together.
    return content && Engine::CastCache::Cast<const IChip>(content) && !content->destroying();
}

bool MatchThreeSwapRule::IsInteractableContent(const ISlotContent* content) {
    if (!content || content->destroying()) return false;
    const auto* chip = Engine::CastCache::Cast<const IChip>(content);
    return !(chip && chip->falling);
}

// Read for every cell of every search: inlined into the snapshot's loops.
[[gnu::always_inline]] inline uint64_t MatchThreeSwapRule::ReadHolding(SnapshotSlot& at) {
    // Packs all that matching needs to know of a slot into one number, so Snapshot detects a
    // change with a single comparison. It also writes contents_ at the slot's index, which must
    // therefore have its full size before the first call.
    Slot* slot = at.slot;
    IChip* slotChip = slot->chip();
    ISlotContent* block = slot->GetBlock();
    // A block hides the chip beneath it: the origin, member and colour bits then describe the
    // block, while kHoldsChip still tells that a chip is there.
    ISlotContent* content = block ? block : static_cast<ISlotContent*>(slotChip);
    contents_[at.index] = content;
    uint64_t held = (slotChip ? kHoldsChip : 0) | (block ? kHoldsBlock : 0);
    if (!content) return held;
    KindCache& kind = at.kind;
    // The cast and the colour interface are looked up again only when the slot holds a different
    // content. Destroying, falling and the colour itself can change while the content stays, so
    // they are read on each call.
    if (kind.content.get() != content) {
        kind.content = content;
        kind.chip = Engine::CastCache::Cast<const IChip>(content);
        kind.colored = content->colored();
    }
    const bool destroying = content->destroying();
    if (kind.chip && !destroying) held |= kHoldsOrigin;
    if (!destroying && !(kind.chip && kind.chip->falling)) held |= kHoldsMember;
    // The colour takes the upper 32 bits, so the flags have to stay in the lower 32. Colour 3 is
    // stored as 3 << 32, and CellOf shifts it back down to 3. Without a coloured content the upper
    // half stays 0 and the kHoldsColored bit is what tells this apart from a colour numbered 0.
    if (kind.colored) held |= kHoldsColored | uint64_t{static_cast<uint32_t>(kind.colored->color())} << 32;
    return held;
}

// Unpacks what ReadHolding packed. The links stay 0 here: Update ignores them and keeps the cell's
// own, while a full Snapshot has to set them after assigning the cell.
MatchGrid::Cell MatchThreeSwapRule::CellOf(uint64_t held) {
    MatchGrid::Cell cell;
    cell.exists = true;
    cell.chip = held & kHoldsChip;
    cell.block = held & kHoldsBlock;
    cell.origin = held & kHoldsOrigin;
    cell.member = held & kHoldsMember;
    cell.colored = held & kHoldsColored;
    if (cell.colored)
        cell.color = static_cast<ItemColor>(static_cast<int>(static_cast<uint32_t>(held >> 32)));
    return cell;
}

// Must run before grid_, contents_ or orderCells_ are read, since the field may have changed after
// the last search. If the window, the links version and the list of active slots are unchanged,
// only cells whose packed holding differs reach the grid; otherwise everything is built afresh.
// When adding anything else that affects matching, put it into the packed number or into the
// condition of the quick path, or the quick path will miss it.
void MatchThreeSwapRule::Snapshot() {
    const Kit::area window = SessionInfo::current() ? SessionInfo::current()->activeArea() : Kit::area();
    const std::vector<Slot*>& active = Slot::allActive().values();
    auto indexOf = [&window](int2 cell) {
        return static_cast<size_t>((cell.y - window.down()) * window.width() + (cell.x - window.left()));
    };
    // The same cells, linked as before, as at the last search: only what they hold is read again,
    // and the grid works out again only the cells whose holding changed.
    if (snapshotKept_ && window == window_ && linksVersion_ == Slot::linksVersion() && active == active_) {
        for (SnapshotSlot& at : snapshotSlots_) {
            // Reading also refreshes contents_, so a chip replaced by another of the same colour
            // is noted there even though the packed number is equal and the grid is not touched.
            const uint64_t held = ReadHolding(at);
            if (held == at.held) continue;
            at.held = held;
            grid_.Update(at.cell, CellOf(held));
        }
        return;
    }
    grid_.Reset(window);
    const size_t cells = static_cast<size_t>(std::max(0, window.width() * window.height()));
    // The links of a slot change only with the field's shape: kept from search to search.
    if (links_.size() != cells || linksVersion_ != Slot::linksVersion()) {
        links_.assign(cells, LinkCache{});
        linksVersion_ = Slot::linksVersion();
    }
    // Sized before the loop below, because ReadHolding writes into it by index.
    contents_.assign(cells, nullptr);
    window_ = window;
    active_ = active;
    snapshotKept_ = true;
    snapshotSlots_.clear();
    orderCells_.clear();
    for (Slot* slot : active) {
        const int2 cell = slot->position;
        // Active slots outside the window are left out of orderCells_ too, which keeps the grid's
        // requirement that the cells of an order lie inside it.
        if (!grid_.Inside(cell)) continue;
        const size_t slotIndex = indexOf(cell);
        SnapshotSlot& at = snapshotSlots_.emplace_back();
        at.slot = slot;
        at.cell = cell;
        at.index = slotIndex;
        orderCells_.push_back(cell);
        LinkCache& linked = links_[slotIndex];
        // Indices are relative to the window, so a window that moved but kept its cell count finds
        // another slot's entry here. Comparing the slot catches that and reads the links again.
        if (linked.slot != slot) {
            uint8_t links = 0;
            // Bit i stands for straightSides[i], the order the grid expects (Right, Top, Left,
            // Bottom). A slot linked only to the right and to the left gets 1 + 4 = 5.
            for (int i = 0; i < 4; ++i)
                if ((*slot)[Utils::straightSides[static_cast<size_t>(i)]])
                    links |= static_cast<uint8_t>(1u << i);
            linked = {slot, links};
        }
        at.held = ReadHolding(at);
        MatchGrid::Cell& entry = grid_.Edit(cell);
        entry = CellOf(at.held);
        entry.links = linked.links;
    }
}

// Answers from the last Snapshot, not from the slots, so it is valid only until the field changes.
// Cells outside the window give null, as do cells without a content.
ISlotContent* MatchThreeSwapRule::SnapshotContent(int2 cell) const {
    if (!window_.IsItInclude(cell)) return nullptr;
    return contents_[static_cast<size_t>((cell.y - window_.down()) * window_.width() +
                                         (cell.x - window_.left()))];
}

// Adds the contents of a match to a solution whose list must come in empty, because the count is
// taken from the whole list. With both exchange cells given, the match was found as if their
// holdings were swapped while contents_ still has them in place. For a swap of (2,3) and (3,3),
// match cell (3,3) is therefore looked up at (2,3), where the arriving chip still stands. The
// solution's x and y stay those of the match's origin, not exchanged.
void MatchThreeSwapRule::ToSolution(const MatchGrid::Match& match, Solution& solution, const int2* exchangeA,
                                    const int2* exchangeB) const {
    solution.color = match.color;
    solution.x = match.origin.x;
    solution.y = match.origin.y;
    solution.horizontal = match.horizontal;
    solution.vertical = match.vertical;
    solution.square = match.square;

    // The contents first as plain pointers, each once (a content covering several cells counts
    // once), then their references in one go.
    std::vector<ISlotContent*>& held = heldScratch_;
    held.clear();
    const int left = window_.left();
    const int down = window_.down();
    const int width = window_.width();
    for (int2 cell : match.cells) {
        if (exchangeA && exchangeB) {
            if (cell == *exchangeA) {
                cell = *exchangeB;
            } else if (cell == *exchangeB) {
                cell = *exchangeA;
            }
        }
        // The match's cells lie in the window.
        assert(window_.IsItInclude(cell));
        ISlotContent* content = contents_[static_cast<size_t>((cell.y - down) * width + (cell.x - left))];
        if (!content || std::find(held.begin(), held.end(), content) != held.end()) continue;
        held.push_back(content);
    }
    solution.contents.reserve(solution.contents.size() + held.size());
    for (ISlotContent* content : held) solution.contents.emplace_back(content);
    solution.count = solution.potential = static_cast<int>(solution.contents.size());
}

// Takes a fresh snapshot on each call, so it sees chips moved by SetChip just before.
// SwapByPlayerRoutine relies on this when it tests both slots after the exchange.
std::optional<Solution> MatchThreeSwapRule::MatchAnaliz(Slot* slot) {
    if (!slot) return std::nullopt;
    Snapshot();
    MatchGrid::Match match;
    if (!grid_.Analize(slot->position, squares, match)) return std::nullopt;
    Solution solution;
    ToSolution(match, solution);
    return solution;
}

// Gives one solution per origin cell, not per match: three resting chips in a row yield three
// solutions with the same contents. MatchSolutions sorts this out by accepting the first and
// refusing those whose slots are taken.
std::vector<Solution> MatchThreeSwapRule::FindSolutions() {
    std::vector<Solution> result;
    Snapshot();
    if (!grid_.MayHoldMatch(squares)) return result;
    MatchGrid::Match match;
    for (int2 cell : orderCells_)
        if (grid_.Analize(cell, squares, match)) ToSolution(match, result.emplace_back());
    return result;
}

bool MatchThreeSwapRule::IsThereAnySolutions() {
    Snapshot();
    if (!grid_.MayHoldMatch(squares)) return false;
    // A cell's potential is the count of the match Analize finds there, 0 when it finds none.
    return std::any_of(orderCells_.begin(), orderCells_.end(),
                       [this](int2 cell) { return grid_.Potential(cell, squares) > 0; });
}

// Resolving matches.

namespace {
bool IsBomb(const ISlotContent* content) {
    // Bombs are the chips the combinations table leaves; they are told apart by carrying the
    // "Bomb" tag on their prototype object.
    return content && content->gameObject() && content->gameObject()->tag() == "Bomb";
}
}  // namespace

// Picks the slot that stands for the match, trying in turn a slot of the last swap, the origin of
// a square, the crossing of two lines, the middle of the list and a random content. An empty
// condition accepts any content. The result can be null, and callers must test it.
Slot* Solution::GetCenteredSlot(const Condition& condition) const {
    auto satisfies = [&](ISlotContent* content) { return content && (!condition || condition(content)); };
    std::vector<ISlotContent*> all;
    for (auto& ref : contents)
        if (ISlotContent* content = ref.get()) all.push_back(content);
    auto& swapped = MatchThreeSwapRule::lastSwaped();
    // A swapped chip wins over the shape of the match, so a bomb made by the player's move appears
    // where the player moved.
    for (ISlotContent* content : all) {
        if (!satisfies(content)) continue;
        Slot* slot = content->slot.get();
        if (slot && std::any_of(swapped.begin(), swapped.end(), [slot](auto& s) { return s.get() == slot; }))
            return slot;
    }
    std::vector<ISlotContent*> fitting;
    for (ISlotContent* content : all)
        if (satisfies(content)) fitting.push_back(content);
    if (square) {
        Slot* origin = Slot::allActive().Find({x, y});
        if (origin && (!condition || satisfies(origin->GetCurrentContent()))) return origin;
        // For a square, when no content meets the condition the draw is from all of them, unlike
        // the last step of this method, which then returns null.
        const auto& pool = fitting.empty() ? all : fitting;
        auto chosen = Utils::GetRandom(pool);
        return chosen ? (*chosen)->slot.get() : nullptr;
    }
    // The crossing is the content that shares a column or a row with each of the others. In a
    // cross around (3,3), the chip at (2,3) fails against (3,4), while (3,3) passes against all.
    // This is tried only when all contents meet the condition; otherwise the middle of the list
    // decides.
    if (vertical && horizontal) {
        const bool everyFits = fitting.size() == all.size();
        for (ISlotContent* content : fitting) {
            Slot* slot = content->slot.get();
            if (!slot || !everyFits) continue;
            const bool aligned = std::all_of(all.begin(), all.end(), [slot](ISlotContent* other) {
                Slot* o = other->slot.get();
                return o && (o->x() == slot->x() || o->y() == slot->y());
            });
            if (aligned) return slot;
        }
    }
    // The half is cut down to an index: a count of 5 or of 4 gives 2, a count of 3 gives 1. The
    // bounds test is needed because contents destroyed since the search are missing from the list
    // while the count still includes them.
    const size_t middle = static_cast<size_t>(count * 0.5);
    if (middle < all.size() && satisfies(all[middle])) return all[middle]->slot.get();
    auto chosen = Utils::GetRandom(fitting);
    return chosen ? (*chosen)->slot.get() : nullptr;
}

// Resolves one wave: sort, accept matches that share no slot, choose places and bombs, hit the
// slots, add the bombs, then animate. The solutions are taken by value so that they live in the
// coroutine's frame across the waits at the end. Up to the animation there is no wait, so the wave
// is settled within one frame.
Engine::Routine MatchThreeSwapRule::MatchSolutions(std::vector<Solution> solutions) {
    SessionInfo* session = SessionInfo::current();
    if (!session || !session->isPlaying) co_return;
    // Larger matches claim their slots first: where a match of five and a match of three share a
    // chip, the five is accepted and the three refused. The stable sort keeps the search order
    // among equals, so the outcome does not vary.
    std::stable_sort(solutions.begin(), solutions.end(),
                     [](const Solution& a, const Solution& b) { return a.potential > b.potential; });

    const Kit::area fieldArea = session->design().area();
    // Serves here only as a map of free cells: exists means that a slot still has a coloured
    // content no accepted match has claimed. The grid's searches are not used on it.
    MatchGrid available(fieldArea);
    for (Slot* slot : Slot::allActive()) {
        if (!available.Inside(slot->position)) continue;
        const ISlotContent* content = slot->GetCurrentContent();
        available.Edit(slot->position).exists = content && content->colored() != nullptr;
    }
    std::vector<Solution> accepted;
    for (auto& solution : solutions) {
        bool free = true;
        // A solution is taken whole or not at all. One content that is gone, has left its slot or
        // stands on a claimed cell refuses it, and nothing is claimed until all its contents
        // passed; this is also why the claiming loop may follow the references without testing
        // them.
        for (auto& ref : solution.contents) {
            ISlotContent* content = ref.get();
            Slot* slot = content ? content->slot.get() : nullptr;
            if (!slot || !available.Inside(slot->position) || !available.At(slot->position).exists) {
                free = false;
                break;
            }
        }
        if (!free) continue;
        for (auto& ref : solution.contents) available.Edit(ref->slot->position).exists = false;
        accepted.push_back(std::move(solution));
    }
    // Numbers this wave. The bombs added below carry the number in birthDate, which sets them
    // apart from contents of earlier waves.
    ++matchDate();
    const int wave = matchDate();

    auto& swapped = lastSwaped();
    for (auto& solution : accepted) {
        // A bomb may only take the place of a chip that is not itself a bomb. Without such a place
        // the match still gets a slot for its score and for gathering its chips, but no bomb.
        Slot* place = solution.GetCenteredSlot(
            [](ISlotContent* content) { return content->As<IChip>() && !IsBomb(content); });
        if (!place) {
            solution.bombSlot = solution.GetCenteredSlot({});
            continue;
        }
        solution.bombSlot = place;
        // The first fitting row wins, so rows with higher demands have to come first. For a match
        // of five, an Any row with a minimum of 4 listed before one with 5 takes it, and the later
        // row is never reached.
        for (const Combination& combination : combinations) {
            if (combination.minCount > solution.count) continue;
            bool fits = false;
            switch (combination.type) {
                case Combination::Type::Any:
                case Combination::Type::Lined:
                    fits = true;
                    break;
                case Combination::Type::Square:
                    fits = squares && solution.square;
                    break;
                default:
                    // Both directions must equal the row's, not merely include them: a match with
                    // both lines does not fit a row that asks for one line alone.
                    fits = solution.horizontal == combination.horizontal() &&
                           solution.vertical == combination.vertical();
                    break;
            }
            if (!fits) continue;
            // The place leaves the shared list once it has earned a bomb. Otherwise
            // GetCenteredSlot would prefer this same slot again for later matches of the player's
            // one swap.
            std::erase_if(swapped, [place](auto& s) { return s.get() == place; });
            solution.bomb = combination.bomb;
            break;
        }
    }

    // Each accepted match is hit with its own context, built from all its slots before the first
    // hit, so each slot is hit with knowledge of the whole match. References are resolved again
    // for each content, since an earlier hit may have removed it.
    for (auto& solution : accepted) {
        std::vector<Slot*> slots;
        for (auto& ref : solution.contents)
            if (ISlotContent* content = ref.get(); content && content->slot.get())
                slots.push_back(content->slot.get());
        auto context = Field::HitContext::Make(slots, Field::HitReason::Matching);
        int points = 0;
        for (auto& ref : solution.contents) {
            ISlotContent* content = ref.get();
            if (!content) continue;
            content->birthDate = -1;
            if (Slot* slot = content->slot.get()) points += slot->Hit(context);
        }
        // Counts matches over all waves since the last Wait stage, where SessionModes turns the
        // sum into feedback and clears it.
        ++matchTrick;
        if (Slot* place = solution.bombSlot.get())
            Session::ScoreEffect::ShowScore(place->gameObject()->position(), points, solution.color, 1.0f);
    }
    if (accepted.empty()) co_return;

    // Bombs are added only after all matches of the wave have been hit, so a new bomb is not
    // struck by the match that made it or by a neighbouring one.
    if (Field::FieldAssistant* field = Field::FieldAssistant::main())
        for (auto& solution : accepted) {
            Slot* place = solution.bombSlot.get();
            if (solution.bomb.empty() || !place) continue;
            if (ISlotContent* bomb = field->Add(solution.bomb, place, solution.color)) bomb->birthDate = wave;
        }

    // The matched chips gather at their match's place while they are destroyed.
    for (float t = 0; t <= 1;) {
        // The step is seven times the frame time, so the gathering takes about a seventh of a
        // second. At 60 frames a second t grows by about 0.117 and nine frames are drawn, the last
        // near 0.93.
        for (auto& solution : accepted) {
            Slot* place = solution.bombSlot.get();
            if (!place) continue;
            const Vector3 target = place->gameObject()->position();
            for (auto& ref : solution.contents) {
                ISlotContent* content = ref.get();
                if (!content || !content->As<IChip>() || IsBomb(content)) continue;
                Engine::GameObject* object = content->gameObject();
                // The path starts at the parent's position, which this loop does not move, so t
                // alone decides where the chip is. Starting from the chip's own position, as
                // happens without a parent, adds each step to the one before.
                const Engine::GameObject* holder = object->parent();
                const Vector3 from = holder ? holder->position() : object->position();
                object->SetPosition(Lerp(from, target, t));
            }
        }
        t += Engine::World::Current().clock().deltaTime() * 7;
        co_await Engine::WaitFrame{};
    }
}

// Moves.

int MatchThreeSwapRule::MixIndex(const ISlotContent* first, const ISlotContent* second) const {
    if (bombMixes.empty() || !first || !second) return -1;
    const std::string_view a = KindName(first);
    const std::string_view b = KindName(second);
    for (size_t i = 0; i < bombMixes.size(); ++i)
        if (bombMixes[i].Matches(a, b)) return static_cast<int>(i);
    return -1;
}

// Remembers for each prototype in which mix rows it is the first or the second kind, one bit per
// row, so names are compared once per prototype and table. Rows beyond 64 would not fit, and the
// caller must rule them out. The result is a copy because the next call may add to mixKinds_ and
// move its elements.
MatchThreeSwapRule::MixKind MatchThreeSwapRule::MixKindOf(const ISlotContent* content) {
    const Kit::ILiveContent* prototype = content ? content->original() : nullptr;
    if (!prototype || !prototype->gameObject()) return {};
    for (const MixKind& kind : mixKinds_)
        if (kind.prototype == prototype) return kind;
    const std::string_view name = prototype->gameObject()->name();
    MixKind kind{prototype, 0, 0};
    for (size_t i = 0; i < bombMixes.size(); ++i) {
        if (bombMixes[i].pair.first == name) kind.first |= uint64_t{1} << i;
        if (bombMixes[i].pair.second == name) kind.second |= uint64_t{1} << i;
    }
    mixKinds_.push_back(kind);
    return kind;
}

// Gives the same answer as MixIndex without comparing names for each pair. It falls back to
// MixIndex when the table has more than 64 rows or when a content has no prototype to remember.
int MatchThreeSwapRule::MixIndexByKinds(const ISlotContent* first, const ISlotContent* second) {
    if (bombMixes.empty() || !first || !second) return -1;
    if (bombMixes.size() > 64) return MixIndex(first, second);
    const MixKind a = MixKindOf(first);
    const MixKind b = a.prototype ? MixKindOf(second) : MixKind{};
    if (!a.prototype || !b.prototype) return MixIndex(first, second);
    // Row i matches when one is its first kind and the other its second; the first such row wins.
    const uint64_t rows = (a.first & b.second) | (b.first & a.second);
    // With row 0 as (X, Y) and row 2 as (Y, X), contents X and Y give the bits 101 in either
    // order; there are no trailing zeros, so row 0 is the answer. The zero test comes first
    // because countr_zero of 0 would give 64, not -1.
    return rows ? std::countr_zero(rows) : -1;
}

void MatchThreeSwapRule::ListSwapsNow() {
    // What each prototype is in the mix table, worked out once per table.
    if (mixTable_ != bombMixes) {
        mixTable_ = bombMixes;
        mixKinds_.clear();
    }
    Snapshot();
    // With a mix table, all chip pairs are asked for, because two chips that make no match can
    // still be a mix. Without a table the grid can leave such pairs out.
    grid_.ListSwaps(orderCells_, oneChipsSwaps, squares, !bombMixes.empty(), swaps_, swapMatches_);
}

// Drops the pairs listed just for a possible mix: they have sizes of 0 at both cells and count as
// a move only when a row of the table names them. isMix is written in every case.
bool MatchThreeSwapRule::SwapIsMove(const MatchGrid::Swap& swap, bool& isMix) {
    // Without blocks, what the two cells hold is their chips.
    isMix = swap.chips && !bombMixes.empty() &&
            MixIndexByKinds(SnapshotContent(swap.from), SnapshotContent(swap.to)) >= 0;
    return isMix || swap.atFrom + swap.atTo > 0;
}

void MatchThreeSwapRule::FindMoves(std::vector<Move>& moves) {
    ListSwapsNow();
    // The list's elements are written over in order and the rest dropped: each keeps the room of
    // its solution's contents, and is otherwise exactly a new move.
    size_t count = 0;
    // Hands out the next element to write. The reference holds only until the next call, which may
    // grow the vector and move its elements.
    auto next = [&moves, &count](int2 from, int2 to, int potencial) -> Move& {
        if (count == moves.size()) {
            if (moves.capacity() == moves.size()) moves.reserve(moves.size() + 32);
            moves.emplace_back();
        }
        Move& move = moves[count++];
        auto room = std::move(move.solution.contents);
        room.clear();
        move.solution = Solution{};
        move.solution.contents = std::move(room);
        move.from = from;
        move.to = to;
        move.potencial = potencial;
        return move;
    };
    for (const MatchGrid::Swap& swap : swaps_) {
        bool isMix = false;
        if (!SwapIsMove(swap, isMix)) continue;
        if (isMix) {
            // The fixed 1000 ranks a mix far above ordinary match sizes. FindMovesBySlots uses the
            // same value, and the two have to agree for their results to be compared.
            Move& move = next(swap.from, swap.to, 1000);
            move.solution.contents = {Engine::WeakRef<ISlotContent>(SnapshotContent(swap.from)),
                                      Engine::WeakRef<ISlotContent>(SnapshotContent(swap.to))};
            continue;
        }
        // The potential adds both matches while the solution holds only the larger. Sizes 3 at
        // from and 4 at to give a potential of 7 with the solution of the 4.
        Move& move = next(swap.from, swap.to, swap.atFrom + swap.atTo);
        // The match with the higher potential, the neighbour's on a tie, found with the two cells
        // exchanged: its cells are looked up with them exchanged back.
        if (swap.match >= 0)
            ToSolution(swapMatches_[static_cast<size_t>(swap.match)], move.solution, &swap.from, &swap.to);
    }
    // Removes the elements left from a longer earlier result.
    moves.resize(count);
}

std::vector<Move> MatchThreeSwapRule::FindMoves() {
    std::vector<Move> moves;
    FindMoves(moves);
    return moves;
}

bool MatchThreeSwapRule::IsThereAnyMoves() {
    ListSwapsNow();
    bool isMix = false;
    return std::any_of(swaps_.begin(), swaps_.end(),
                       [&](const MatchGrid::Swap& swap) { return SwapIsMove(swap, isMix); });
}

// Carries out a move on the slots at once, without animation, spending a move or looking for
// matches. Both chips are read before either is set, because the first SetChip changes what the
// other slot reports.
void MatchThreeSwapRule::AnalizSwap(const Move& move) {
    Slot* from = Slot::allActive().Find(move.from);
    Slot* to = Slot::allActive().Find(move.to);
    if (!from || !to) return;
    IChip* fromChip = from->chip();
    IChip* toChip = to->chip();
    if (!oneChipsSwaps && (!fromChip || !toChip)) return;
    if (fromChip) to->SetChip(fromChip);
    if (toChip) from->SetChip(toChip);
}

// The searches by slots: the reference the grid searches are held to.

std::optional<Solution> MatchThreeSwapRule::AnalizeBySlots(Slot* slot, const Slot* exchangeA,
                                                          const Slot* exchangeB) const {
    if (!slot) return std::nullopt;
    // What a slot holds now, with the two chips of a tried move exchanged (a tried move never
    // involves a block, so the chip is what the slot holds).
    auto contentOf = [&](const Slot* s) -> ISlotContent* {
        if (exchangeA && exchangeB) {
            if (s == exchangeA) return exchangeB->chip();
            if (s == exchangeB) return exchangeA->chip();
        }
        return s->GetCurrentContent();
    };
    ISlotContent* origin = contentOf(slot);
    if (!IsInteractableChip(origin)) return std::nullopt;
    const Field::IColored* originColored = origin->colored();
    if (!originColored) return std::nullopt;
    const SlotMap& active = Slot::allActive();
    // The content on a cell when a line or a square of `color` may pass it, else null.
    auto member = [&](int2 cell, ItemColor color) -> ISlotContent* {
        // Cells are looked up by position among the active slots, so a missing link does not end a
        // line. Links count only for the universal chip, when it picks its colours below.
        const Slot* s = active.Find(cell);
        ISlotContent* content = s ? contentOf(s) : nullptr;
        if (!IsInteractableContent(content)) return nullptr;
        const Field::IColored* colored = content->colored();
        if (!colored || !ItemColorUtils::IsMatchWith(colored->color(), color)) return nullptr;
        return content;
    };
    auto analize = [&](ItemColor color) -> std::optional<Solution> {
        std::array<std::vector<ISlotContent*>, 4> lines;
        for (size_t s = 0; s < 4; ++s) {
            const int2 step = Utils::ToInt2(Utils::straightSides[s]);
            for (int2 cell = slot->position + step;; cell = cell + step) {
                ISlotContent* content = member(cell, color);
                if (!content) break;
                lines[s].push_back(content);
            }
        }
        std::vector<ISlotContent*> square;
        // Each corner is tested by three neighbours, turning from a straight side to the next one:
        // from Right these are Right, the diagonal between and Top. One that does not pass drops
        // the whole corner.
        if (squares)
            for (size_t s = 0; s < 4; ++s) {
                std::array<ISlotContent*, 3> three{};
                bool passes = true;
                for (int turn = 0; turn < 3 && passes; ++turn) {
                    const int2 offset = Utils::ToInt2(Utils::RotateSide(Utils::straightSides[s], turn));
                    three[static_cast<size_t>(turn)] = member(slot->position + offset, color);
                    passes = three[static_cast<size_t>(turn)] != nullptr;
                }
                if (passes) square.insert(square.end(), three.begin(), three.end());
            }
        const size_t h = lines[0].size() + lines[2].size();
        const size_t v = lines[1].size() + lines[3].size();
        // The lengths leave out the origin, so one chip on each side gives h = 2 and a run of
        // three. A direction that falls short adds none of its cells, even when the other
        // direction makes the match.
        if (h < 2 && v < 2 && square.empty()) return std::nullopt;
        std::vector<ISlotContent*> all{origin};
        auto append = [&all](const std::vector<ISlotContent*>& part) { all.insert(all.end(), part.begin(), part.end()); };
        if (h >= 2) {
            append(lines[0]);
            append(lines[2]);
        }
        if (v >= 2) {
            append(lines[1]);
            append(lines[3]);
        }
        append(square);
        Solution solution;
        // Square cells may repeat cells of the lines, and one content may cover several cells, so
        // each is kept once before counting.
        for (ISlotContent* content : all)
            if (std::none_of(solution.contents.begin(), solution.contents.end(),
                             [content](const auto& kept) { return kept.get() == content; }))
                solution.contents.emplace_back(content);
        solution.count = solution.potential = static_cast<int>(solution.contents.size());
        solution.x = slot->x();
        solution.y = slot->y();
        solution.color = color;
        solution.horizontal = h >= 2;
        solution.vertical = v >= 2;
        solution.square = !square.empty();
        return solution;
    };
    if (originColored->color() != ItemColor::Universal) return analize(originColored->color());
    // A universal chip tries the physical colour of each linked neighbour in side order and keeps the
    // best match, the earliest on a tie.
    std::optional<Solution> best;
    for (Side side : Utils::straightSides) {
        const Slot* near = (*slot)[side];
        const ISlotContent* content = near ? contentOf(near) : nullptr;
        const Field::IColored* colored = content ? content->colored() : nullptr;
        if (!colored || !ItemColorUtils::IsPhysicalColor(colored->color())) continue;
        auto found = analize(colored->color());
        if (found && (!best || found->potential > best->potential)) best = std::move(found);
    }
    return best;
}

std::optional<Solution> MatchThreeSwapRule::MatchAnalizBySlots(Slot* slot) const {
    return AnalizeBySlots(slot, nullptr, nullptr);
}

std::vector<Solution> MatchThreeSwapRule::FindSolutionsBySlots() const {
    std::vector<Solution> result;
    for (Slot* slot : Slot::allActive())
        if (auto solution = MatchAnalizBySlots(slot)) result.push_back(std::move(*solution));
    return result;
}

// Goes through all right neighbours first and then all top ones, the same order as the grid's
// ListSwaps, so that the moves can be compared one by one.
std::vector<Move> MatchThreeSwapRule::FindMovesBySlots() const {
    std::vector<Move> moves;
    for (Side direction : {Side::Right, Side::Top})
        for (Slot* slot : Slot::allActive()) {
            Slot* near = (*slot)[direction];
            if (!near || !near->isActiveSlot) continue;
            const ISlotContent* a = slot->GetCurrentContent();
            const ISlotContent* b = near->GetCurrentContent();
            const auto* chipA = Engine::CastCache::Cast<const IChip>(a);
            const auto* chipB = Engine::CastCache::Cast<const IChip>(b);
            // Without one-chip swaps a block needs no test of its own: the slot's current content
            // is then the block, and the cast to a chip fails.
            if (!oneChipsSwaps) {
                if (!chipA || !chipB) continue;
            } else if ((!chipA && !chipB) || slot->GetBlock() || near->GetBlock()) {
                continue;
            }
            Move move{slot->position, near->position, {}, 0};
            if (chipA && chipB) {
                if (MixIndex(a, b) >= 0) {
                    move.potencial = 1000;
                    move.solution.contents = {Engine::WeakRef<ISlotContent>(slot->chip()),
                                              Engine::WeakRef<ISlotContent>(near->chip())};
                    moves.push_back(std::move(move));
                    continue;
                }
                // Follows the mix test on purpose of order: two chips of one colour can still be a
                // mix, but exchanging them alone would change nothing.
                if (a->colored() && b->colored() && a->colored()->color() == b->colored()->color()) continue;
            }
            auto atSlot = AnalizeBySlots(slot, slot, near);
            auto atNear = AnalizeBySlots(near, slot, near);
            move.potencial = (atSlot ? atSlot->potential : 0) + (atNear ? atNear->potential : 0);
            if (atSlot && atNear) {
                // On a tie the neighbour's match is kept, the same choice the grid makes, so both
                // searches report the same contents.
                move.solution = atSlot->potential > atNear->potential ? std::move(*atSlot) : std::move(*atNear);
            } else if (atSlot || atNear) {
                move.solution = atSlot ? std::move(*atSlot) : std::move(*atNear);
            }
            if (move.potencial > 0) moves.push_back(std::move(move));
        }
    return moves;
}

// Input and the swap.

void MatchThreeSwapRule::Control(bool isBegan, bool isPress, bool IsOverUI, Vector2 point) {
    // A press stores its slot and start point, and later calls with the pointer held measure the
    // drag from there. Nothing happens until the drag is longer than half a slot: with the default
    // of 0.7 it has to exceed 0.35.
    if (isBegan) {
        if (IsOverUI) return;
        startPoint = point;
        Engine::Collider2D* hit = Engine::Physics2D::Raycast(point);
        // A press beside the field forgets the slot of an earlier press, so it cannot swap that one.
        pressedSlot = hit ? hit->gameObject()->GetComponent<Slot>() : nullptr;
        if (!hit) return;
    }
    Slot* pressed = pressedSlot.get();
    if (!isPress || !pressed || IsOverUI) return;
    const Vector2 delta = point - startPoint;
    const float offset = Level::Project::main() ? Level::Project::main()->slot_offset : 0.7f;
    if (delta.Magnitude() <= offset * 0.5f) return;
    const Vector2 direction = delta.Normalized();
    for (Side side : Utils::straightSides) {
        const Vector2 axis{static_cast<float>(Utils::X(side)), static_cast<float>(Utils::Y(side))};
        // At most 45 degrees apart: the cosine is at least cos 45°; a tiny margin keeps an exact
        // diagonal on both sides.
        if (axis.x * direction.x + axis.y * direction.y >= 0.70710678f - 1e-6f)
            if (pressed->chip()) SwapByPlayer(pressed, side);
    }
    // Forgetting the slot here means one press gives at most one drag's worth of swaps; the next
    // needs a new press. An exact diagonal tries two sides, and the swaping flag turns the second
    // away while the first is under way.
    pressedSlot = nullptr;
}

void MatchThreeSwapRule::SwapByPlayer(Slot* slot, Side side) {
    if (!slot) return;
    Slot* near = (*slot)[side];
    if (!near) return;
    // Swapping is open in Wait, and during Matching and Gravity unless swapOnlyInWaitMode is set.
    // Other modes refuse it.
    const PlayingMode current = GetMode();
    const bool allowed =
        current == PlayingMode::Wait ||
        (!swapOnlyInWaitMode && (current == PlayingMode::Matching || current == PlayingMode::Gravity));
    if (!allowed) return;
    StartRoutine(SwapByPlayerRoutine(slot, near));
}

Engine::Routine MatchThreeSwapRule::SwapByPlayerRoutine(Slot* a, Slot* b) {
    SessionInfo* session = SessionInfo::current();
    if (!session || !session->isPlaying || session->GetMovesCount() <= 0 || swaping) co_return;
    if (!a || !b || a == b || !a->isActiveSlot || !b->isActiveSlot) co_return;
    auto isChip = [](Slot* s) { return Engine::CastCache::Cast<IChip>(s->GetCurrentContent()) != nullptr; };
    if (!oneChipsSwaps) {
        if (!isChip(a) || !isChip(b)) co_return;
    } else if ((!isChip(a) && !isChip(b)) || a->GetBlock() || b->GetBlock()) {
        co_return;
    }
    // A chip that is falling, being destroyed or in a slot that is not interactive must not be
    // moved by hand. An empty slot is not held, which is what lets a one-chip swap through.
    auto held = [](Slot* s) {
        IChip* chip = s->chip();
        return chip && (!s->IsInteractive() || chip->destroying() || chip->falling);
    };
    if (held(a) || held(b)) co_return;

    Engine::WeakRef<Slot> slotA(a), slotB(b);
    // The chips are kept by weak reference because they can be destroyed during the frames waited
    // below; each later use tests them first.
    Engine::WeakRef<IChip> chipA(a->chip()), chipB(b->chip());
    // From here to the line that clears the flag there is no early return. Keep it so, or clear
    // the flag on the new way out, since a flag left set blocks all later swaps.
    swaping = true;
    const Vector3 posA = a->gameObject()->position();
    const Vector3 posB = b->gameObject()->position();
    float progress = 0;
    const int mixIndex = (chipA.get() && chipB.get()) ? MixIndex(chipA.get(), chipB.get()) : -1;
    auto& presentation = RulePresentation::main();
    presentation.PlaySound("SwapBegin");
    std::vector<Solution> solutions;
    bool success = false;
    auto dt = [] { return Engine::World::Current().clock().deltaTime(); };

    if (mixIndex >= 0) {
        const BombMix& entry = bombMixes[static_cast<size_t>(mixIndex)];
        while (progress < swap_duration) {
            if (IChip* chip = chipA.get())
                chip->gameObject()->SetPosition(
                    Lerp(posA, posB, EasingFunctions::easeInOutQuad(progress / swap_duration)));
            progress += dt();
            co_await Engine::WaitFrame{};
        }
        auto* mix = Kit::Content::Emit<IChipMix>(entry.mix);
        if (mix && chipB.get()) mix->gameObject()->SetPosition(chipB->gameObject()->position());
        lastSwaped() = {slotA, slotB};
        if (mix) {
            mix->Prepare(chipA.get(), chipB.get());
            auto context = Field::HitContext::Make(std::vector<Slot*>{a, b}, Field::HitReason::Matching);
            // The wave is counted before the mix starts: its first ring runs at once, and contents born
            // in the previous wave (all of them on a level's first move) must not count as new to it.
            ++matchDate();
            mix->Activate();
            // The chips are detached before their slots are hit, and hidden only after Prepare and
            // Activate have had them to work with.
            if (IChip* chip = chipA.get()) a->DetachContent(chip);
            if (IChip* chip = chipB.get()) b->DetachContent(chip);
            a->Hit(context);
            b->Hit(context);
            if (IChip* chip = chipA.get()) chip->Hide();
            if (IChip* chip = chipB.get()) chip->Hide();
            // Read by the Gravity stage of SessionModes, which plays the feedback one frame later
            // and clears it.
            mixTrick = true;
            ++matchTrick;
            Engine::WeakRef<IChipMix> running(mix);
            // Named, so the reference-holding condition is destroyed exactly once.
            auto mixing = Engine::WaitWhile([running] { return running.get() && running->exists(); });
            co_await mixing;
        } else {
            ++matchDate();
        }
        success = true;
    } else {
        const bool sameColumn = a->x() == b->x();
        const Vector3 normal = sameColumn ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        // Moves the chips past each other on opposite sides of the straight path. The sine is 0 at
        // the start, about 1 halfway and close to 0 at the end, so each is at most 0.2 off the
        // line. A negative side mirrors the swing for the way back.
        auto place = [&](float e, float side) {
            const float swing = std::sin(e * 3.14f) * 0.2f * side;
            if (IChip* chip = chipA.get())
                chip->gameObject()->SetPosition(Lerp(posA, posB, e) + normal * swing);
            if (IChip* chip = chipB.get())
                chip->gameObject()->SetPosition(Lerp(posB, posA, e) - normal * swing);
        };
        // A swap_duration of 0 skips this loop and leaves progress at 0, so the way back is
        // skipped too and neither divides by zero.
        while (progress < swap_duration) {
            place(EasingFunctions::easeInOutQuad(progress / swap_duration), 1);
            progress += dt();
            co_await Engine::WaitFrame{};
        }
        // The loop ends before drawing its last step, so the chips are put exactly in place here.
        // Then the slots take them over, and only after that can MatchAnaliz see the exchange.
        if (IChip* chip = chipA.get()) chip->gameObject()->SetPosition(posB);
        if (IChip* chip = chipB.get()) chip->gameObject()->SetPosition(posA);
        a->SetChip(chipB.get());
        b->SetChip(chipA.get());
        int total = 0;
        for (Slot* slot : {a, b})
            if (auto solution = MatchAnaliz(slot)) {
                total += solution->count;
                solutions.push_back(std::move(*solution));
            }
        // No match at either slot: the animation runs backwards from where progress stopped, and
        // the chips go back to their own slots. Success stays false, so the swap costs no move and
        // leaves lastSwaped as it was.
        if (total == 0) {
            presentation.PlaySound("SwapFailed");
            while (progress > 0) {
                place(EasingFunctions::easeInOutQuad(progress / swap_duration), -1);
                progress -= dt();
                co_await Engine::WaitFrame{};
            }
            if (IChip* chip = chipA.get()) chip->gameObject()->SetPosition(posA);
            if (IChip* chip = chipB.get()) chip->gameObject()->SetPosition(posB);
            if (Slot* s = slotB.get()) s->SetChip(chipB.get());
            if (Slot* s = slotA.get()) s->SetChip(chipA.get());
        } else {
            success = true;
        }
    }

    swaping = false;
    if (!success) co_return;
    Level::Project::onSwapSuccess().Invoke();
    session->BurnMove();
    ++session->swapEvent;
    // Has to be set before matches are resolved, since both ways below end in GetCenteredSlot
    // looking for these slots.
    lastSwaped() = {slotA, slotB};
    // In Wait the change of mode makes the Matching stage search the whole field, so the solutions
    // found here are not needed. In another mode they are resolved at once; after a mix the list
    // is empty and no match is resolved.
    if (GetMode() == PlayingMode::Wait) {
        SetMode(PlayingMode::Matching);
    } else {
        co_await MatchSolutions(std::move(solutions));
    }
}

// The rule stage and hints.

Engine::Task<PlayingMode> MatchThreeSwapRule::SessionModes(PlayingMode currentMode) {
    // Does the work of each stage and always answers NA, so this rule never names the next mode
    // itself.
    switch (currentMode) {
        case PlayingMode::Gravity:
            co_await Engine::WaitFrame{};
            if (mixTrick) Session::Feedback::Play("Mix");
            mixTrick = false;
            break;
        case PlayingMode::Matching: {
            auto solutions = FindSolutions();
            if (!solutions.empty()) co_await MatchSolutions(std::move(solutions));
            break;
        }
        case PlayingMode::Wait:
            // The sum covers the whole cascade since the last Wait: 6 to 9 matches play the
            // smaller feedback, 10 or more the larger. It is cleared here so the next move starts
            // from 0.
            if (matchTrick > 9) {
                Session::Feedback::Play("Megamatch");
            } else if (matchTrick > 5) {
                Session::Feedback::Play("Multimatch");
            }
            matchTrick = 0;
            if (hint_delay > 0) StartRoutine(ShowHint());
            break;
        default:
            break;
    }
    co_return PlayingMode::NA;
}

Engine::Routine MatchThreeSwapRule::ShowHint() {
    SessionInfo* session = SessionInfo::current();
    if (Slot::interactive().has_value() || !session || !session->settings.showHints) co_return;
    const double showTime = Engine::World::Current().clock().time() + hint_delay;
    for (;;) {
        // Tested every frame and before the time, so a hint ends quietly once the player has
        // moved. The search for moves runs only when the delay is over, not while waiting.
        if (GetMode() != PlayingMode::Wait) co_return;
        if (Engine::World::Current().clock().time() >= showTime) {
            auto moves = FindMoves();
            if (auto move = Utils::GetRandom(moves))
                for (auto& ref : move->solution.contents)
                    if (ISlotContent* content = ref.get()) content->Flashing();
            co_return;
        }
        co_await Engine::WaitFrame{};
    }
}

// Colours for new chips.

std::optional<LevelRule::Colors> MatchThreeSwapRule::ColorGeneration(const Colors& colors, const Nears& nears,
                                                                     GenerationType type) {
    // The neighbours' colours in side order, looked up once.
    std::array<std::optional<ItemColor>, 4> near;
    // A side missing from nears stays without a value and matches no colour, so the edge of the
    // field never forbids one.
    for (size_t i = 0; i < near.size(); ++i)
        if (auto it = nears.find(Utils::straightSides[i]); it != nears.end()) near[i] = it->second;
    auto at = [&near](Side side) -> const std::optional<ItemColor>& {
        const auto& sides = Utils::straightSides;
        // The side must be one of the four straight ones; for any other the search ends past the
        // last index. Mirroring a straight side gives a straight side, so the use below keeps to
        // this.
        return near[static_cast<size_t>(std::find(sides.begin(), sides.end(), side) - sides.begin())];
    };
    auto matches = [](const std::optional<ItemColor>& side, ItemColor color) {
        return side && ItemColorUtils::IsMatchWith(*side, color);
    };
    switch (type) {
        case GenerationType::EvenSlots:
        case GenerationType::OddSlots: {
            // A colour is allowed unless it would stand between two neighbours it matches; one is
            // drawn from the allowed colours (from all when none is), as a draw from their list.
            auto middle = [&](ItemColor color) {
                // With red on the left and on the right, red is refused; with red on the right
                // alone it is allowed. Each opposite pair is met twice, which does not change the
                // answer.
                for (size_t i = 0; i < near.size(); ++i)
                    if (matches(near[i], color) &&
                        matches(at(Utils::MirrorSide(Utils::straightSides[i])), color))
                        return true;
                return false;
            };
            const auto allowed = static_cast<int>(
                std::count_if(colors.begin(), colors.end(), [&](ItemColor color) { return !middle(color); }));
            // When every colour is refused, one is drawn from all of them, so a slot still gets a
            // colour. An empty list of colours gives an empty result.
            if (allowed == 0) {
                auto chosen = Utils::GetRandom(colors);
                if (!chosen) return Colors{};
                return Colors{*chosen};
            }
            int pick = Engine::World::Current().random().Range(0, allowed);
            // The pick counts down over allowed colours only: with red refused, green and blue
            // allowed and a pick of 1, green lowers it to 0 and blue is returned.
            for (ItemColor color : colors)
                if (!middle(color) && pick-- == 0) return Colors{color};
            return Colors{};
        }
        case GenerationType::AllUnkonwn:
        case GenerationType::EvenFinal: {
            // Stricter than the case above: a single matching neighbour excludes a colour. All
            // remaining colours are returned rather than one, and the list may be empty.
            Colors result;
            for (ItemColor color : colors)
                if (!std::any_of(near.begin(), near.end(),
                                 [&](const auto& side) { return matches(side, color); }))
                    result.push_back(color);
            return result;
        }
    }
    return std::nullopt;
}

}  // namespace Kestrov::Rules
