/*
 * Runs a level in which the player drags a chain over neighbouring cells of one colour and lets go
 * to hit them. Control turns the pointer into StartFillingStack, AddSlotToStack and ReleaseStack;
 * MakeChain drives the same three from a ready list. slot_stack holds the chain, joinedAs_ the
 * colours its cells joined with, stackColor the colour it has now. Adding or taking back a cell
 * invokes onStackCountChanged, whose handler, connected in Initialize, presses the rest of the
 * colour once the chain is full. The release routine hits the chain, or all pressed cells for a
 * full one, while SessionModes holds Matching until it ends.
 */
#include "rules/MatchChainRule.h"

// Contents: copying and data / combinations / initialisation and the rule stage / input / the
// chain / release / whole chains / possible moves and colours / session record.

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/HitContext.h"
#include "field/ICarryingEffect.h"
#include "field/IChip.h"
#include "field/IColored.h"
#include "field/IEffect.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "kit/Utils.h"
#include "level/ItemColorUtils.h"
#include "level/Project.h"
#include "rules/ColoredBackground.h"
#include "rules/RealColors.h"
#include "session/Feedback.h"
#include "session/SessionInfo.h"

namespace Kestrov::Rules {

using Engine::Vector2;
using Field::ISlotContent;
using Field::Slot;
using Kit::int2;
using Kit::Side;
using Kit::Utils;
using Level::ItemColor;
using Level::ItemColorUtils;
using Level::Project;
using Session::SessionInfo;

namespace {

// Splits the text and trims the spaces round each word. Empty words are dropped when splitting at
// spaces but kept for another separator, where a field counts by its place: "a||c" split at '|'
// gives "a", "" and "c".
std::vector<std::string> ChainWords(const std::string& text, char separator) {
    std::vector<std::string> result;
    std::string word;
    // The added separator ends the last word, so nothing is left over after the loop.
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
}

// Does not carry over from pair to pair: red joins Universal and Universal joins blue, yet red and
// blue do not join. A new cell is therefore tested against the chain's colour, not against the
// cell before it.
bool ChainColorsJoin(ItemColor a, ItemColor b) {
    return a == b || a == ItemColor::Universal || b == ItemColor::Universal;
}

bool IsChainBomb(const ISlotContent* content) {
    return content && content->gameObject() && content->gameObject()->tag() == "Bomb";
}

// Asks `a` for its neighbour on the straight sides, so diagonal cells do not count. `a` is
// dereferenced and must not be null.
bool AreStraightNeighbours(const Slot* a, const Slot* b) {
    for (Side side : Utils::straightSides)
        if ((*a)[side] == b) return true;
    return false;
}

// A cell a chain may hold: active, interactive and of a matchable colour.
bool ChainableSlot(const Slot* slot) {
    return slot && slot->isActiveSlot && slot->IsInteractive() &&
           ItemColorUtils::IsMatchableColor(slot->color());
}

Slot* SlotUnderPoint(Vector2 at) {
    Engine::Collider2D* hit = Engine::Physics2D::Raycast(at);
    return hit ? hit->gameObject()->GetComponent<Slot>() : nullptr;
}

}  // namespace

// Copying and data.

MatchChainRule::MatchChainRule(const MatchChainRule& other)
    : LevelRule(other),
      combinations(other.combinations),
      maxStackSize(other.maxStackSize),
      lineType(other.lineType),
      lineSmooth(other.lineSmooth),
      lineSmoothPower(other.lineSmoothPower),
      lineThickness(other.lineThickness),
      bombEmittionEffect(other.bombEmittionEffect) {}

// Reads into locals and copies them to the members only after the last value passed, so an error
// leaves the rule as it was. The two lists are replaced as a whole, even by empty ones; a single
// value that is absent keeps its present setting, and of repeated ones the last counts.
Engine::Result<void> MatchChainRule::ReadPrototypeValues(const std::vector<Level::LevelParameter>& values) {
    std::vector<Combination> readCombinations;
    std::vector<ScoreBonus> readBonus;
    int price = movesOfferPrice;
    int count = movesOfferCount;
    int longest = maxStackSize;
    std::string track = soundTrack;
    ConnectionType type = lineType;
    float thickness = lineThickness;
    int smoothSteps = lineSmooth;
    float power = lineSmoothPower;
    std::string effect = bombEmittionEffect;
    for (const Level::LevelParameter& value : values) {
        const std::string& name = value.name;
        if (name == "combination") {
            const auto parts = ChainWords(value.Text, ' ');
            auto number = [](const std::string& word, int& out) {
                // Digits alone, three at most, so std::stoi can neither throw nor overflow; a sign
                // is refused too.
                if (word.empty() || word.size() > 3 || word.find_first_not_of("0123456789") != std::string::npos)
                    return false;
                out = std::stoi(word);
                return true;
            };
            Combination row;
            row.minCount = value.Int();
            if (parts.size() != 4 || !number(parts[1], row.minVCount) || !number(parts[2], row.minHCount) ||
                (parts[3] != "upright" && parts[3] != "lying"))
                return Engine::Error{
                    "MatchChainRule: a combination needs the text \"<bomb> <minVCount> <minHCount> "
                    "upright|lying\", not \"" +
                    value.Text + "\""};
            row.bomb = parts[0];
            row.vert = parts[3] == "upright";
            readCombinations.push_back(std::move(row));
        } else if (name == "maxStackSize") {
            // A release of fewer than two cells counts as no move, so a full chain needs at least
            // two.
            if (value.Int() < 2)
                return Engine::Error{"MatchChainRule: maxStackSize must be 2 or more, not " +
                                     std::to_string(value.Int())};
            longest = value.Int();
        } else if (name == "scoreBonus") {
            const auto parts = ChainWords(value.Text, '|');
            // Sound and caption may be empty, the name may not: "Name||" passes, "Name" alone has
            // one part and fails.
            if (parts.size() != 3 || parts[0].empty())
                return Engine::Error{
                    "MatchChainRule: a score bonus needs the text \"<name>|<sound>|<caption>\", not \"" +
                    value.Text + "\""};
            readBonus.push_back(ScoreBonus{parts[0], value.Int(), parts[1], parts[2]});
        } else if (name == "movesOfferPrice") {
            price = value.Int();
        } else if (name == "movesOfferCount") {
            count = value.Int();
        } else if (name == "soundTrack") {
            track = value.Text;
        } else if (name == "line") {
            const std::optional<ConnectionType> named = Line::TypeNamed(value.Text);
            if (!named)
                return Engine::Error{
                    "MatchChainRule: the line's type must be Thread, Chain or Brick, not \"" + value.Text +
                    "\""};
            // Written as "not above 0" rather than "0 or below" so that NaN, for which each
            // comparison is false, is refused as well. lineSmoothPower is tested the same way.
            if (!(value.Float > 0) || value.Float > 10)
                return Engine::Error{
                    "MatchChainRule: the line's thickness must be above 0 and at most 10, not " +
                    std::to_string(value.Float)};
            type = *named;
            thickness = value.Float;
        } else if (name == "lineSmooth") {
            if (value.Int() < 0 || value.Int() > 64)
                return Engine::Error{"MatchChainRule: lineSmooth must be 0 to 64 steps, not " +
                                     std::to_string(value.Int())};
            smoothSteps = value.Int();
        } else if (name == "lineSmoothPower") {
            if (!(value.Float >= 0) || value.Float > 1)
                return Engine::Error{"MatchChainRule: lineSmoothPower must be 0 to 1, not " +
                                     std::to_string(value.Float)};
            power = value.Float;
        } else if (name == "bombEmittionEffect") {
            effect = value.Text;
        } else {
            return Engine::Error{"MatchChainRule: unknown value \"" + name + "\""};
        }
    }
    combinations = std::move(readCombinations);
    scoreBonus = std::move(readBonus);
    movesOfferPrice = price;
    movesOfferCount = count;
    maxStackSize = longest;
    soundTrack = track;
    lineType = type;
    lineThickness = thickness;
    lineSmooth = smoothSteps;
    lineSmoothPower = power;
    bombEmittionEffect = effect;
    return Engine::Ok();
}

// Combinations.

bool MatchChainRule::Combination::IsSuitable(const std::vector<int2>& cells) const {
    if (static_cast<int>(cells.size()) < minCount) return false;
    // The bounds start inside out so that the first cell sets all four; this takes coordinates to
    // lie between -100 and 100. Without cells the box comes out as -199 rows and columns.
    int xmin = 100, ymin = 100, xmax = -100, ymax = -100;
    for (int2 cell : cells) {
        xmin = std::min(xmin, cell.x);
        ymin = std::min(ymin, cell.y);
        xmax = std::max(xmax, cell.x);
        ymax = std::max(ymax, cell.y);
    }
    // The box counts both ends: y from 2 to 4 is 3 rows. Only its extent matters, so a bent chain
    // or one with gaps measures the same as a straight one.
    const int rows = ymax - ymin + 1;
    const int columns = xmax - xmin + 1;
    if (rows < minVCount || columns < minHCount) return false;
    // With equal minimums the orientation is not asked. Otherwise a square box counts as upright:
    // 4 rows by 4 columns fits an upright combination and not a lying one.
    return minVCount == minHCount || (columns <= rows) == vert;
}

bool MatchChainRule::Combination::IsSuitable(const std::vector<Slot*>& slots) const {
    std::vector<int2> cells;
    cells.reserve(slots.size());
    for (const Slot* slot : slots)
        if (slot) cells.push_back(slot->position);
    return IsSuitable(cells);
}

// The first fit wins, so the order of the list is its priority and the more demanding rows belong
// first. The result points into `combinations`; the release routine keeps it across its waits, so
// the list must not change meanwhile.
const MatchChainRule::Combination* MatchChainRule::SuitableCombination(const std::vector<Slot*>& slots) const {
    for (const Combination& combination : combinations)
        if (combination.IsSuitable(slots)) return &combination;
    return nullptr;
}

// Initialisation and the rule stage.

void MatchChainRule::Initialize() {
    LevelRule::Initialize();
    // Starting the list over keeps a second Initialize from piling up connections. The handlers
    // capture `this`, so the connections must not outlive the rule.
    listeners_.clear();
    listeners_.emplace_back(Project::onStackCountChanged().Connect([this] { OnStackSizeChanged(); }));
    listeners_.emplace_back(Project::onAllTargetsIsReached().Connect([this] { OnAllTargetsIsReached(); }));
}

Engine::Task<PlayingMode> MatchChainRule::SessionModes(PlayingMode currentMode) {
    // Answers Gravity only after a real wait in Matching; the other paths end in NA.
    switch (currentMode) {
        case PlayingMode::Wait:
            if (longLineTrick >= 1) {
                // The count is capped in the member itself, so the number in the feedback's name
                // stays within the limit, also after a larger one was read from a record.
                longLineTrick = std::min(longLineTrick, kMaxLongLineTrick);
                Session::Feedback::Play("LongLine" + std::to_string(longLineTrick));
            }
            break;
        case PlayingMode::Matching: {
            // The release hits its cells over several frames; the common stage may only look for
            // a quiet field once the routine is over.
            auto idle = [this] { return !releasing && !ISlotContent::IsGravityLocked(); };
            if (idle()) break;
            float quiet = 0;
            // `quiet` lives in the coroutine's frame, so its address stays valid while the wait is
            // suspended. The condition captures nothing and gets the rule through the pointer
            // passed beside it.
            co_await Engine::WaitSettled{[](const void* rule) {
                                             return !static_cast<const MatchChainRule*>(rule)->releasing &&
                                                    !ISlotContent::IsGravityLocked();
                                         },
                                         this, &quiet, kQuietTime};
            co_return PlayingMode::Gravity;
        }
        default:
            break;
    }
    co_return PlayingMode::NA;
}

// Input.

void MatchChainRule::Control(bool isBegan, bool isPress, bool IsOverUI, Vector2 point) {
    if (isBegan) {
        if (IsOverUI) return;
        // Any collider starts the chain; whether a cell lies there is found out below, in the same
        // call. When StartFillingStack refuses, `filling` is not raised and the next check ends
        // the call.
        if (Engine::Physics2D::Raycast(point)) StartFillingStack();
    }
    if (!filling) return;
    // Comes before the second UI check, so a finger lifted over the interface still releases its
    // chain instead of leaving it open.
    if (!isPress) {
        ReleaseStack();
        return;
    }
    if (IsOverUI) return;
    pointer_ = point;
    pointerKnown_ = true;
    Vector2 probe = point;
    const Chain chain = stack();
    if (!chain.empty()) {
        const Project* project = Project::main();
        const float cell = project ? project->slot_offset : 0.7f;
        const Vector2 last = chain.back()->gameObject()->position().xy();
        const Vector2 toward = point - last;
        // With a cell of 0.7 and the finger 2.1 away, the probe lies a third of the way, 0.7 from
        // the last cell. One call adds one cell at most, so a finger far ahead is caught up with
        // over several calls.
        const float distance = std::sqrt(toward.x * toward.x + toward.y * toward.y);
        // A fast finger never skips a cell: the probe stays one cell from the chain's end.
        if (distance > cell) probe = last + toward * (cell / distance);
    }
    if (Slot* slot = SlotUnderPoint(probe)) AddSlotToStack(slot);
    // Needed even when no cell was hit or the cell was refused: the loose end of the line follows
    // the finger.
    UpdateStackLine();
}

// The chain.

bool MatchChainRule::CanIWait() const {
    // True also means that a session exists, which MakeChain relies on when it uses the session
    // without a check.
    const SessionInfo* session = SessionInfo::current();
    return mode == PlayingMode::Wait && session && session->isPlaying;
}

// References whose slot is gone are skipped, so the result can be shorter than slot_stack but
// holds no null; callers use its slots unchecked.
MatchChainRule::Chain MatchChainRule::stack() const {
    Chain chain;
    chain.reserve(slot_stack.size());
    for (const auto& ref : slot_stack)
        if (Slot* slot = ref.get()) chain.push_back(slot);
    return chain;
}

std::vector<Vector2> MatchChainRule::LinePoints() const {
    std::vector<Vector2> points;
    for (Slot* slot : stack()) points.push_back(slot->gameObject()->position().xy());
    if (filling && pointerKnown_ && !points.empty()) {
        // The last piece runs to the finger, at most one cell long: a link or a brick keeps its size
        // however far the finger runs ahead.
        const Project* project = Project::main();
        const float cell = project ? project->slot_offset : 0.7f;
        const Vector2 toward = pointer_ - points.back();
        const float distance = toward.Magnitude();
        // A finger within a twentieth of a cell of the last point, 0.035 for a cell of 0.7, adds
        // no piece. This also keeps the distance of zero out of the division.
        if (distance > cell * 0.05f)
            points.push_back(points.back() + toward * (std::min(distance, cell) / distance));
    }
    return points;
}

// Makes the line's object on first need, beside the cells under their common parent. While no slot
// has an object there is nowhere to put it, and the next call tries again.
void MatchChainRule::UpdateStackLine() {
    Line* drawn = line.get();
    if (!drawn) {
        Engine::GameObject* root = nullptr;
        for (Slot* slot : Slot::all())
            if (slot && slot->gameObject()) {
                root = slot->gameObject()->parent();
                break;
            }
        if (!root) return;
        Engine::GameObject* object = Engine::GameObject::Create(kLineName, root);
        drawn = object->AddComponent<Line>();
        drawn->type = lineType;
        drawn->smooth = lineSmooth;
        drawn->smoothPower = lineSmoothPower;
        drawn->Thickness = lineThickness;
        // Both values are set because Line::Awake copies Thickness over the other one: whichever
        // runs first, the thickness ends up the same.
        drawn->SetThickness(lineThickness);
        // Added here rather than left to Line::Refresh, which would make one without the drawing
        // order.
        auto* mesh = object->AddComponent<Engine::MeshRenderer>();
        mesh->order = kLineOrder;
        line = drawn;
        line_renderer = mesh;
    }
    // LinePoints gives world positions while the line keeps points local to its object, hence the
    // shift.
    const Vector2 origin = drawn->gameObject()->position().xy();
    std::vector<Vector2> points = LinePoints();
    for (Vector2& point : points) point -= origin;
    // An unchanged path leaves the line idle. The tint below is set regardless, since the chain's
    // colour can change while its points do not.
    if (points != drawn->points) {
        drawn->Clear();
        for (Vector2 point : points) drawn->AddPoint(point);
    }
    if (Engine::MeshRenderer* mesh = line_renderer.get()) mesh->tint = RealColors::Get(stackColor);
}

void MatchChainRule::UnpressAllBut(const Chain& keep) {
    for (Slot* slot : Slot::allActive())
        if (slot->isPressed && std::find(keep.begin(), keep.end(), slot) == keep.end()) slot->OnUnpress();
}

// Also clears the chain that a release without moves left drawn. The pointer is forgotten, so the
// new line does not reach for the old finger position, and the event comes last, when its
// listeners find the state reset.
void MatchChainRule::StartFillingStack() {
    if (!CanIWait()) return;
    slot_stack.clear();
    joinedAs_.clear();
    filling = true;
    pointerKnown_ = false;
    stackColor = ItemColor::Unknown;
    UpdateStackLine();
    Project::onStartFillingStack().Invoke();
}

// Takes the colour from stackColor, so that has to be set before the call. The fill is remembered
// even when there is no background to show it.
void MatchChainRule::SetTint(float fill) {
    backgroundFill = fill;
    ColoredBackground* background = ColoredBackground::main();
    if (!background) return;
    if (fill <= 0) {
        background->SetEmpty();
    } else {
        background->SetTargetColor(RealColors::Get(stackColor), fill);
    }
}

// Three cases: the first cell, a new neighbour of a joining colour, and a step back onto the last
// cell but one. Any other cell, such as one deeper in the chain, changes nothing but the drawn
// line.
void MatchChainRule::AddSlotToStack(Slot* slot) {
    if (!filling || !ChainableSlot(slot)) return;
    Chain chain = stack();
    // Read before OnPress, after which a wildcard shows the chain's colour; joinedAs_ has to keep
    // the colour from before.
    const ItemColor color = slot->color();
    const float longest = static_cast<float>(std::max(1, maxStackSize));
    if (chain.empty()) {
        slot_stack.emplace_back(slot);
        joinedAs_[slot] = color;
        stackColor = color;
        slot->OnPress();
        SetTint(1.0f / longest);
        Project::onStackCountChanged().Invoke();
        UpdateStackLine();
        return;
    }
    const bool inChain = std::find(chain.begin(), chain.end(), slot) != chain.end();
    if (!inChain && ChainColorsJoin(color, stackColor) && AreStraightNeighbours(chain.back(), slot)) {
        slot_stack.emplace_back(slot);
        joinedAs_[slot] = color;
        chain.push_back(slot);
        // A chain of wildcards takes the first real colour that joins. If it was already full,
        // cells of other colours were lit as well; they are unpressed here, and the event below
        // then lights the new colour alone.
        if ((stackColor == ItemColor::Unknown || stackColor == ItemColor::Universal) && color != stackColor) {
            stackColor = color;
            UnpressAllBut(chain);
        }
        slot->OnPress();
        Project::onStackCountChanged().Invoke();
        SetTint(static_cast<float>(chain.size()) / longest);
    } else if (chain.size() >= 2 && slot == chain[chain.size() - 2]) {
        // The finger went back: the last cell leaves the chain.
        Slot* last = chain.back();
        slot_stack.pop_back();
        chain.pop_back();
        last->OnUnpress();
        joinedAs_.erase(last);
        // By the colours the cells joined with: a wildcard (a pearl) shows the chain's colour while
        // pressed, but stays a wildcard for the chain.
        stackColor = ItemColor::Universal;
        // Chain wildcard, red, red: one step back finds red again at the second cell. A further
        // step leaves just the wildcard, the chain is Universal again and may go on in another
        // colour.
        for (Slot* kept : chain) {
            auto joined = joinedAs_.find(kept);
            const ItemColor was = joined != joinedAs_.end() ? joined->second : kept->color();
            if (was != ItemColor::Universal) {
                stackColor = was;
                break;
            }
        }
        // Invoked after stackColor is settled, because the handler chooses the cells to light by
        // it.
        Project::onStackCountChanged().Invoke();
        SetTint(static_cast<float>(chain.size()) / longest);
    }
    UpdateStackLine();
}

void MatchChainRule::OnStackSizeChanged() {
    SessionInfo* session = SessionInfo::current();
    // The signal is shared by the project, so a rule that is not the session's own must leave the
    // field alone.
    if (!session || session->rule() != this) return;
    const Chain chain = stack();
    // Stepping back from a full chain lands here: at a maximum of 5, going from 5 cells to 4 puts
    // out all cells lit outside the chain.
    if (static_cast<int>(chain.size()) < maxStackSize) {
        UnpressAllBut(chain);
        return;
    }
    for (Slot* slot : Slot::allActive()) {
        if (slot->isPressed || std::find(chain.begin(), chain.end(), slot) != chain.end()) continue;
        const ItemColor color = slot->color();
        // A coloured chain lights exactly its own colour, so wildcards outside it stay dark; a
        // chain of wildcards lights the coloured cells of the field.
        const bool lit = stackColor == ItemColor::Universal ? ItemColorUtils::IsColored(color) && color != ItemColor::Unknown
                                                            : color == stackColor;
        if (lit && slot->IsInteractive()) slot->OnPress();
    }
}

// Works out which cells a release of the chain would take, without pressing or changing anything.
// It goes by the colours the cells show now, not by joinedAs_, so it also serves chains that were
// never drawn. The chain's own cells come first and keep their order.
std::vector<Slot*> MatchChainRule::ReleasedBy(const Chain& chain) const {
    if (static_cast<int>(chain.size()) < maxStackSize) return chain;
    ItemColor color = ItemColor::Universal;
    for (Slot* slot : chain)
        if (slot->color() != ItemColor::Universal) {
            color = slot->color();
            break;
        }
    std::vector<Slot*> released = chain;
    for (Slot* slot : Slot::allActive()) {
        if (std::find(chain.begin(), chain.end(), slot) != chain.end() || !slot->IsInteractive()) continue;
        const ItemColor other = slot->color();
        const bool lit = color == ItemColor::Universal
                             ? ItemColorUtils::IsPhysicalColor(other)
                             : other == color;
        if (lit) released.push_back(slot);
    }
    return released;
}

// Release.

void MatchChainRule::ReleaseStack() {
    // Listeners get the chain before the routine starts to take it apart.
    Project::onReleaseStack().Invoke(stack());
    StartRoutine(ReleaseStackRoutine());
}

Engine::Routine MatchChainRule::ReleaseStackRoutine() {
    filling = false;
    pointerKnown_ = false;
    Chain chain = stack();
    lastStackSize = static_cast<int>(chain.size());
    // A tap on one cell, or none, is taken back: everything is unpressed and no move is spent.
    if (chain.size() < 2) {
        UnpressAllBut({});
        slot_stack.clear();
        UpdateStackLine();
        SetTint(0);
        stackColor = ItemColor::Unknown;
        co_return;
    }
    SessionInfo* session = SessionInfo::current();
    // Out of moves: the chain stays drawn until the next one starts.
    if (!session || session->OutOfLimit()) co_return;
    // Raised before the mode changes, so that SessionModes finds the release running when it is
    // asked about Matching.
    releasing = true;
    session->BurnMove();
    ++acceptedChains;
    SetMode(PlayingMode::Matching);

    // Collected before the first hit, as hitting unpresses the cells. For a full chain this holds
    // the lit cells too, so the combination is judged on everything the release takes.
    std::vector<Slot*> pressed;
    for (Slot* slot : Slot::allActive())
        if (slot->isPressed) pressed.push_back(slot);
    const Combination* combo = SuitableCombination(pressed);
    const ItemColor color = stackColor;
    const float longest = static_cast<float>(std::max(1, maxStackSize));
    // The release is a wave of its own, counted before its hits: contents born in the previous wave
    // are hit by this one.
    ++matchDate();

    if (static_cast<int>(pressed.size()) < maxStackSize) {
        auto context = Field::HitContext::Make(chain, Field::HitReason::Matching);
        // Counts down from the chain's end without letting the unsigned index pass zero: 3 cells
        // give 2, 1, 0. The tint shrinks along, with a maximum of 5 from 3/5 to 1/5.
        for (size_t i = chain.size(); i-- > 0;) {
            SetTint(static_cast<float>(i + 1) / longest);
            Engine::WeakRef<Slot> cell(chain[i]);
            // The cell leaves the chain before its hit, so the line redrawn below already ends at
            // the cell before it.
            if (i < slot_stack.size()) slot_stack.resize(i);
            if (Slot* slot = cell.get()) {
                slot->OnUnpress();
                slot->HitAndScore(context);
            }
            UpdateStackLine();
            // No wait after the last cell: 3 cells take two intervals.
            if (i > 0) co_await Engine::WaitSeconds(kHitInterval);
        }
        longLineTrick = 0;
    } else {
        Project::onSuperMatch().Invoke();
        auto context = Field::HitContext::Make(pressed, Field::HitReason::Matching);
        // Everything is hit within one frame here. A hit can remove other slots, so the rest are
        // held by references that turn null instead of by plain pointers.
        std::vector<Engine::WeakRef<Slot>> cells(pressed.begin(), pressed.end());
        for (auto& ref : cells)
            if (Slot* slot = ref.get()) {
                slot->OnUnpress();
                slot->HitAndScore(context);
            }
        ++longLineTrick;
    }
    slot_stack.clear();
    UpdateStackLine();
    if (combo) {
        PlaceRecipeBomb(*combo, color);
        // The bomb is made when its effect lands; the release (and with it Matching) waits for it.
        // Named, not a temporary inside co_await (see CompleteBonus::BonusStage).
        auto landed = Engine::WaitUntil([this] {
            Field::IEffect* flight = bombFlight.get();
            return !flight || flight->IsComplete();
        });
        // When no cell was fit for a bomb, or it was placed at once, there is no flight and the
        // condition already holds.
        co_await landed;
        bombFlight = nullptr;
    }
    stackColor = ItemColor::Unknown;
    SetTint(0);
    // Lowered last, since SessionModes may move on to Gravity as soon as it is false; the bomb has
    // to be on the field by then.
    releasing = false;
}

void MatchChainRule::PlaceRecipeBomb(const Combination& combo, ItemColor color) {
    std::vector<Slot*> targets;
    for (Slot* slot : Slot::allActive()) {
        // The bomb replaces an ordinary chip: cells that are blocked, already hold a bomb, or
        // whose chip is being destroyed, cannot be destroyed or has no physical colour are left
        // out. If none remains, no bomb is made.
        Field::IChip* chip = slot->chip();
        if (!chip || slot->GetBlock() || chip->destroying() || IsChainBomb(chip) || !chip->destroyable())
            continue;
        const Field::IColored* colored = chip->colored();
        if (!colored || !ItemColorUtils::IsPhysicalColor(colored->color())) continue;
        targets.push_back(slot);
    }
    auto chosen = Utils::GetRandom(targets);
    if (!chosen) return;
    Slot* target = *chosen;
    Field::FieldAssistant* field = Field::FieldAssistant::main();
    if (!field) return;
    Field::IEffect* effect = nullptr;
    if (!bombEmittionEffect.empty())
        effect = Field::IEffect::Emit(bombEmittionEffect, BottomEdge(), field->sceneFolder.get());
    // The cast also gives null for a null effect, so an empty effect name, a failed Emit and an
    // effect of the wrong kind all end in placing the bomb at once. Only a name that was given is
    // logged as an error.
    auto* carrying = dynamic_cast<Field::ICarryingEffect*>(effect);
    if (!carrying) {
        if (!bombEmittionEffect.empty())
            Engine::LogError("MatchChainRule: the bomb's effect \"" + bombEmittionEffect +
                             "\" is not an effect that carries an item; the bomb is placed at once");
        if (effect) effect->Kill();
        LandRecipeBomb(target, combo.bomb, color);
        return;
    }
    // The landing comes frames later, when rule or cell may be gone, so both are held weakly. The
    // bomb's name is copied for the same reason, instead of referring into the combination.
    Engine::WeakRef<MatchChainRule> self(this);
    Engine::WeakRef<Slot> aim(target);
    carrying->Carry(combo.bomb, color, target->gameObject(), [self, aim, bomb = combo.bomb, color] {
        if (MatchChainRule* rule = self.get()) rule->LandRecipeBomb(aim.get(), bomb, color);
    });
    // Stored before Play, so the release routine has the flight to wait for however soon it
    // completes.
    bombFlight = effect;
    effect->Play();
}

void MatchChainRule::LandRecipeBomb(Slot* target, const std::string& bomb, ItemColor color) {
    Field::FieldAssistant* field = Field::FieldAssistant::main();
    // The level may have ended under the flight: its cell is gone then, and no bomb is made.
    if (!field || !target || !target->exists() || !target->gameObject()) return;
    Field::IChip::Explode(target->gameObject()->position().xy(), kBombPushRadius, kBombPushForce);
    // Stamped with the number of the present wave, which the release raised before its hits; the
    // next release raises it again and finds the bomb born one wave earlier.
    if (ISlotContent* made = field->Add(bomb, target, color)) made->birthDate = matchDate();
}

Engine::Vector3 MatchChainRule::BottomEdge() const {
    const Project* project = Project::main();
    const float cell = project ? project->slot_offset : 0.7f;
    float left = 0, right = 0, bottom = 0, z = 0;
    bool any = false;
    for (Slot* slot : Slot::allActive()) {
        if (!slot->gameObject()) continue;
        const Engine::Vector3 at = slot->gameObject()->position();
        // The first slot sets the bounds, so zero does not count as a position of the field. Cells
        // from x = -1.4 to 1.4 with the lowest at y = -2.1 and a cell of 0.7 give the point (0,
        // -2.8).
        left = any ? std::min(left, at.x) : at.x;
        right = any ? std::max(right, at.x) : at.x;
        bottom = any ? std::min(bottom, at.y) : at.y;
        z = at.z;
        any = true;
    }
    return Engine::Vector3((left + right) / 2, bottom - cell, z);
}

// Whole chains.

bool MatchChainRule::MakeChain(const Chain& cells) {
    if (!CanIWait() || cells.empty()) return false;
    StartFillingStack();
    for (Slot* slot : cells) AddSlotToStack(slot);
    // Cells that do not fit are refused silently, so the result is compared with the request, and
    // before the release empties the chain. The list a, b, a fails: its third cell counts as a
    // step back and leaves a alone.
    const bool whole = stack() == cells;
    // Asked before the release, which burns a move and may itself reach the limit.
    const bool spends = cells.size() >= 2 && whole && !SessionInfo::current()->OutOfLimit();
    ReleaseStack();
    // A single accepted cell counts as success though it spends nothing. False does not mean that
    // nothing happened: the cells that did join are released all the same.
    return whole && (spends || cells.size() < 2);
}

std::vector<MatchChainRule::Chain> MatchChainRule::FindChains() const {
    // A depth-first walk through straight neighbours of a joining colour, keeping the longest path;
    // the walk's steps are bounded, so a large field of one colour stays cheap.
    constexpr int kStepBudget = 400;
    const Field::SlotMap& active = Slot::allActive();
    std::vector<Chain> chains;
    if (active.empty()) return chains;
    // Nothing on the field changes during the search: each active slot's colour and whether a chain
    // may take it are read once, into a grid over the active slots' box (a slot off the grid, or a
    // field too wide for one, is read where it is met).
    int64_t minX = active.values().front()->position.x, maxX = minX;
    // The bounds are 64-bit so that the difference of two far-apart positions does not overflow.
    int64_t minY = active.values().front()->position.y, maxY = minY;
    for (const Slot* slot : active) {
        minX = std::min<int64_t>(minX, slot->position.x);
        maxX = std::max<int64_t>(maxX, slot->position.x);
        minY = std::min<int64_t>(minY, slot->position.y);
        maxY = std::max<int64_t>(maxY, slot->position.y);
    }
    const int64_t width = maxX - minX + 1;
    const int64_t height = maxY - minY + 1;
    const bool gridded = width * height <= Field::SlotMap::kMaxGridCells;
    std::vector<ChainSearchCell>& cells = chainCells_;
    // The grid and the walk's lists are members reused from call to call although the method is
    // const, so two searches must not run at the same time. assign resets all entries, so nothing
    // stays from the last search.
    cells.assign(gridded ? static_cast<size_t>(width * height) : 0, ChainSearchCell{});
    auto place = [&](const Slot* slot) -> ChainSearchCell* {
        const int64_t dx = int64_t{slot->position.x} - minX;
        const int64_t dy = int64_t{slot->position.y} - minY;
        if (!gridded || dx < 0 || dy < 0 || dx >= width || dy >= height) return nullptr;
        ChainSearchCell& cell = cells[static_cast<size_t>(dy * width + dx)];
        // A slot inside the box need not be an active one; its entry is then empty or belongs to
        // another slot, and the caller reads the slot itself.
        return cell.slot == slot ? &cell : nullptr;
    };
    if (gridded)
        for (const Slot* slot : active) {
            ChainSearchCell& cell =
                cells[static_cast<size_t>((slot->position.y - minY) * width + (slot->position.x - minX))];
            cell.slot = slot;
            cell.chainable = ChainableSlot(slot);
            if (cell.chainable) cell.color = slot->color();
        }
    // Whether a chain may take the slot, with its colour.
    auto chainable = [&](const Slot* slot, ItemColor& color) {
        if (!slot) return false;
        if (const ChainSearchCell* cell = place(slot)) {
            color = cell->color;
            return cell->chainable;
        }
        if (!ChainableSlot(slot)) return false;
        color = slot->color();
        return true;
    };
    // The walk's lists, kept from start to start for their room.
    Chain& path = chainPath_;
    Chain& best = chainBest_;
    std::vector<ItemColor>& colors = chainColors_;
    // One search per starting cell, so the same cells can come back as several chains, for
    // instance once from either end.
    for (Slot* start : active) {
        ItemColor startColor = ItemColor::Unknown;
        if (!chainable(start, startColor)) continue;
        path.assign(1, start);
        best.assign(1, start);
        colors.assign(1, startColor);
        int steps = 0;
        auto walk = [&](auto& self) -> void {
            if (path.size() > best.size()) best.assign(path.begin(), path.end());
            // A path of maxStackSize cells is full and ends the search from this start. Otherwise
            // the budget, counted anew for each start, ends it: the call that makes the count 401
            // turns back.
            if (static_cast<int>(best.size()) >= maxStackSize || ++steps > kStepBudget) return;
            Slot* last = path.back();
            for (Side side : Utils::straightSides) {
                Slot* next = (*last)[side];
                ItemColor color = ItemColor::Unknown;
                if (!chainable(next, color) || std::find(path.begin(), path.end(), next) != path.end())
                    continue;
                const ItemColor current = colors.back();
                if (!ChainColorsJoin(color, current)) continue;
                path.push_back(next);
                // Holds the chain's colour up to this depth, not the cell's own: wildcard, red,
                // wildcard is stored as Universal, red, red. Popping therefore restores the
                // earlier colour without another look at the path.
                colors.push_back(current == ItemColor::Universal ? color : current);
                self(self);
                path.pop_back();
                colors.pop_back();
                // Once a limit is reached the calls above leave their loops as well, each after
                // popping its own cell.
                if (static_cast<int>(best.size()) >= maxStackSize || steps > kStepBudget) return;
            }
        };
        walk(walk);
        if (best.size() >= 2) chains.push_back(best);
    }
    return chains;
}

// Possible moves and colours for new chips.

bool MatchChainRule::IsThereAnyMoves() {
    // One matching pair of neighbours is enough, because two cells already make a chain that can
    // be released.
    for (Slot* slot : Slot::allActive()) {
        const ItemColor color = slot->color();
        if (!ItemColorUtils::IsMatchableColor(color)) continue;
        for (Side side : Utils::straightSides) {
            Slot* near = (*slot)[side];
            if (near && near->isActiveSlot && ItemColorUtils::IsMatchWith(color, near->color())) return true;
        }
    }
    return false;
}

std::optional<LevelRule::Colors> MatchChainRule::ColorGeneration(const Colors& colors, const Nears& nears,
                                                                 GenerationType type) {
    switch (type) {
        case GenerationType::AllUnkonwn: {
            Colors result;
            for (ItemColor color : colors) {
                bool matches = false;
                for (Side side : Utils::straightSides)
                    if (auto it = nears.find(side);
                        it != nears.end() && ItemColorUtils::IsMatchWith(it->second, color))
                        matches = true;
                // Keeps the colours that match no neighbour, in their given order, so the new chip
                // forms no pair. The result is empty when each colour matches some neighbour.
                if (!matches) result.push_back(color);
            }
            return result;
        }
        case GenerationType::EvenSlots:
        case GenerationType::OddSlots: {
            Colors pool = colors;
            // Without given colours the neighbours' own are used, each once, so a colour found on
            // two sides is no likelier than another. With neither, the answer is an empty list,
            // which is not the same as std::nullopt.
            if (pool.empty())
                for (const auto& [side, color] : nears)
                    if (std::find(pool.begin(), pool.end(), color) == pool.end()) pool.push_back(color);
            auto chosen = Utils::GetRandom(pool);
            if (!chosen) return Colors{};
            return Colors{*chosen};
        }
        case GenerationType::EvenFinal:
            return std::nullopt;
    }
    return std::nullopt;
}

// Session record.

void MatchChainRule::Serialize(pugi::xml_node element) const {
    // The temporary string lives until the end of the statement, and pugixml copies the text into
    // the attribute.
    element.append_attribute("longLineTrick") = std::to_string(longLineTrick).c_str();
}

void MatchChainRule::Deserialize(pugi::xml_node element) {
    // A record without the attribute leaves the count as it is. Read values are held to 0 to 1000;
    // SessionModes narrows them further before use.
    if (pugi::xml_attribute attribute = element.attribute("longLineTrick"))
        longLineTrick = std::clamp(attribute.as_int(0), 0, 1000);
}

}  // namespace Kestrov::Rules
