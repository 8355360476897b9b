#include "rules/MatchClickRule.h"

// Contents: copying and data / combinations / groups / input / resolving a tap (group, bomb) /
// the rule stage / hints / possible moves and colours for new chips.

#include <algorithm>
#include <array>
#include <utility>

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/HitContext.h"
#include "field/IChip.h"
#include "field/IColored.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "kit/Utils.h"
#include "level/ItemColorUtils.h"
#include "rules/EasingFunctions.h"
#include "rules/IChipMix.h"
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
using Session::SessionInfo;

namespace {

std::string KindName(const ISlotContent* content) {
    if (!content) return {};
    if (const Kit::ILiveContent* prototype = content->original()) return prototype->gameObject()->name();
    return content->gameObject()->name();
}

// The colour of a slot's current content, or none when that content has no colour.
const Field::IColored* CurrentColored(const Slot* slot) {
    const ISlotContent* content = slot ? slot->GetCurrentContent() : nullptr;
    return content ? content->colored() : nullptr;
}

Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}

float FrameTime() { return Engine::World::Current().clock().deltaTime(); }

std::vector<std::string> Words(const std::string& text, char separator) {
    std::vector<std::string> result;
    std::string word;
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

}  // namespace

// Copying and data.

MatchClickRule::MatchClickRule(const MatchClickRule& other)
    : LevelRule(other), combinations(other.combinations), bombMixes(other.bombMixes) {}

Engine::Result<void> MatchClickRule::ReadPrototypeValues(const std::vector<Level::LevelParameter>& values) {
    std::vector<Combination> readCombinations;
    std::vector<BombMix> readMixes;
    std::vector<ScoreBonus> readBonus;
    int price = movesOfferPrice;
    int count = movesOfferCount;
    std::string track = soundTrack;
    for (const Level::LevelParameter& value : values) {
        const std::string& name = value.name;
        if (name == "combination") {
            const auto parts = Words(value.Text, ' ');
            auto number = [](const std::string& word, int& out) {
                if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return false;
                out = std::stoi(word);
                return true;
            };
            Combination row;
            row.minCount = value.Int();
            if (parts.size() < 4 || parts.size() > 5 || !number(parts[1], row.minVCount) ||
                !number(parts[2], row.minHCount) || (parts[3] != "upright" && parts[3] != "lying"))
                return Engine::Error{
                    "MatchClickRule: a combination needs the text \"<bomb> <minVCount> <minHCount> "
                    "upright|lying [helper]\", not \"" +
                    value.Text + "\""};
            row.bomb = parts[0];
            row.vert = parts[3] == "upright";
            if (parts.size() == 5) row.helper = parts[4];
            readCombinations.push_back(std::move(row));
        } else if (name == "mix") {
            const auto parts = Words(value.Text, ' ');
            if (parts.size() != 3)
                return Engine::Error{"MatchClickRule: a mix needs the text \"<bomb> <chip> <mix>\", not \"" +
                                     value.Text + "\""};
            readMixes.push_back(BombMix{{parts[0], parts[1]}, parts[2]});
        } else if (name == "scoreBonus") {
            const auto parts = Words(value.Text, '|');
            if (parts.size() != 3 || parts[0].empty())
                return Engine::Error{
                    "MatchClickRule: a score bonus needs the text \"<name>|<sound>|<caption>\", not \"" +
                    value.Text + "\""};
            readBonus.push_back(ScoreBonus{parts[0], value.Int(), parts[1], parts[2]});
        } else if (name == "movesOfferPrice") {
            price = value.Int();
        } else if (name == "movesOfferCount") {
            count = value.Int();
        } else if (name == "soundTrack") {
            track = value.Text;
        } else {
            return Engine::Error{"MatchClickRule: unknown value \"" + name + "\""};
        }
    }
    combinations = std::move(readCombinations);
    bombMixes = std::move(readMixes);
    scoreBonus = std::move(readBonus);
    movesOfferPrice = price;
    movesOfferCount = count;
    soundTrack = track;
    return Engine::Ok();
}

bool MatchClickRule::IsBomb(const ISlotContent* content) {
    // The tag is set on the bomb prototypes, as the swap rule tells them apart; the rules know no
    // bomb class.
    return content && content->gameObject() && content->gameObject()->tag() == "Bomb";
}

// Combinations.

bool MatchClickRule::Combination::IsSuitable(const std::vector<int2>& cells) const {
    // Extents start from 100 and -100, as the field is never that large.
    int xmin = 100, ymin = 100, xmax = -100, ymax = -100;
    for (int2 cell : cells) {
        xmin = std::min(xmin, cell.x);
        ymin = std::min(ymin, cell.y);
        xmax = std::max(xmax, cell.x);
        ymax = std::max(ymax, cell.y);
    }
    const int vertical = ymax - ymin;
    const int horizontal = xmax - xmin;
    if (static_cast<int>(cells.size()) < minCount || vertical < minVCount || horizontal < minHCount)
        return false;
    if (minVCount == minHCount) return true;
    return (horizontal <= vertical) == vert;
}

bool MatchClickRule::Combination::IsSuitable(const std::vector<ISlotContent*>& contents) const {
    std::vector<int2> cells;
    cells.reserve(contents.size());
    for (const ISlotContent* content : contents)
        if (const Slot* slot = content ? content->slot.get() : nullptr) cells.push_back(slot->position);
    // Every content counts as a member; only those in a slot give the extents.
    if (static_cast<int>(contents.size()) < minCount) return false;
    while (!cells.empty() && cells.size() < contents.size()) cells.push_back(cells.front());
    return IsSuitable(cells);
}

const MatchClickRule::Combination* MatchClickRule::SuitableCombination(
    const std::vector<ISlotContent*>& contents) const {
    for (const Combination& combination : combinations)
        if (combination.IsSuitable(contents)) return &combination;
    return nullptr;
}

// Groups.

MatchClickRule::Group& MatchClickRule::Matcher(Group& list, Slot* slot) {
    const Field::IColored* colored = CurrentColored(slot);
    if (!colored) return list;
    const ItemColor color = colored->color();
    list.push_back(slot);
    for (Side side : Utils::straightSides) {
        Slot* near = (*slot)[side];
        if (!near || !near->isActiveSlot) continue;
        if (std::find(list.begin(), list.end(), near) != list.end()) continue;
        const Field::IColored* nearColored = CurrentColored(near);
        if (!nearColored || !ItemColorUtils::IsMatchWith(nearColored->color(), color)) continue;
        Matcher(list, near);
    }
    return list;
}

std::vector<MatchClickRule::Group> MatchClickRule::FindMoves() const {
    // The same search as Matcher from every slot not yet in a group, on a compact picture of the
    // active window: per active slot its colour and the places of its four straight neighbours, with
    // marks instead of list searches. Groups, and the order of their slots, come out as Matcher's.
    const std::vector<Slot*>& active = Slot::allActive().values();
    constexpr int kNone = -1;
    Kit::int2 low{0, 0};
    Kit::int2 high{-1, -1};
    for (size_t i = 0; i < active.size(); ++i) {
        const Kit::int2 p = active[i]->position;
        if (i == 0) {
            low = high = p;
            continue;
        }
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    const int width = high.x - low.x + 1;
    const int height = high.y - low.y + 1;
    // The search's lists are kept from call to call for their room; each is filled afresh.
    GroupSearch& search = groupSearch_;
    std::vector<int>& at = search.at;
    at.assign(active.empty() ? 0 : static_cast<size_t>(width) * static_cast<size_t>(height), kNone);
    auto placeOf = [&](const Slot* slot) -> int {
        if (!slot) return kNone;
        const Kit::int2 p = slot->position;
        if (p.x < low.x || p.y < low.y || p.x > high.x || p.y > high.y) return kNone;
        const int i = at[static_cast<size_t>((p.y - low.y) * width + (p.x - low.x))];
        return i != kNone && active[static_cast<size_t>(i)] == slot ? i : kNone;
    };
    for (size_t i = 0; i < active.size(); ++i) {
        const Kit::int2 p = active[i]->position;
        at[static_cast<size_t>((p.y - low.y) * width + (p.x - low.x))] = static_cast<int>(i);
    }
    using Cell = GroupSearch::Cell;
    std::vector<Cell>& cells = search.cells;
    cells.assign(active.size(), Cell{});
    for (size_t i = 0; i < active.size(); ++i) {
        Cell& cell = cells[i];
        if (const Field::IColored* colored = CurrentColored(active[i])) {
            cell.colored = true;
            cell.color = colored->color();
        }
        for (size_t s = 0; s < Utils::straightSides.size(); ++s) {
            Slot* near = (*active[i])[Utils::straightSides[s]];
            if (!near || !near->isActiveSlot) continue;
            const int place = placeOf(near);
            // An active neighbour outside the active table: the plain search is the reference.
            if (place == kNone) return FindMovesBySlots();
            cell.near[s] = place;
        }
    }

    std::vector<Group> groups;
    std::vector<char>& taken = search.taken;
    taken.assign(active.size(), 0);
    std::vector<int>& inGroup = search.inGroup;  // The number of the group a slot was added to last.
    inGroup.assign(active.size(), kNone);
    int number = 0;
    Group& group = search.group;
    // Matcher's recursion, on places.
    auto visit = [&](auto& self, int place) -> void {
        const Cell& cell = cells[static_cast<size_t>(place)];
        if (!cell.colored) return;
        group.push_back(active[static_cast<size_t>(place)]);
        inGroup[static_cast<size_t>(place)] = number;
        for (int near : cell.near) {
            if (near == kNone || inGroup[static_cast<size_t>(near)] == number) continue;
            const Cell& other = cells[static_cast<size_t>(near)];
            if (!other.colored || !ItemColorUtils::IsMatchWith(other.color, cell.color)) continue;
            self(self, near);
        }
    };
    for (size_t i = 0; i < active.size(); ++i) {
        if (!cells[i].colored || taken[i]) continue;
        group.clear();
        visit(visit, static_cast<int>(i));
        for (Slot* member : group) taken[static_cast<size_t>(placeOf(member))] = 1;
        ++number;
        if (group.size() > 1) groups.push_back(group);
    }
    return groups;
}

std::vector<MatchClickRule::Group> MatchClickRule::FindMovesBySlots() const {
    std::vector<Group> groups;
    // Slots already in a group, by their place in the active table's order.
    std::vector<Slot*> taken;
    for (Slot* slot : Slot::allActive()) {
        if (!CurrentColored(slot)) continue;
        if (std::find(taken.begin(), taken.end(), slot) != taken.end()) continue;
        Group group;
        Matcher(group, slot);
        taken.insert(taken.end(), group.begin(), group.end());
        if (group.size() > 1) groups.push_back(std::move(group));
    }
    return groups;
}

// Input.

void MatchClickRule::Control(bool isBegan, bool isPress, bool IsOverUI, Vector2 point) {
    auto slotUnder = [](Vector2 at) -> Slot* {
        Engine::Collider2D* hit = Engine::Physics2D::Raycast(at);
        return hit ? hit->gameObject()->GetComponent<Slot>() : nullptr;
    };
    if (isBegan) {
        // A press over the interface, or beside the field, taps nothing.
        pressedSlot_ = IsOverUI ? nullptr : slotUnder(point);
        pressPoint_ = point;
    }
    Slot* pressed = pressedSlot_.get();
    if (!pressed) return;
    if (isPress) {
        // Moving off the pressed cell makes the press a drag, which taps nothing.
        if (IsOverUI || slotUnder(point) != pressed) pressedSlot_ = nullptr;
        return;
    }
    // Released on the cell it was pressed on: a tap.
    pressedSlot_ = nullptr;
    StartRoutine(Match(pressed));
}

// Resolving a tap.

Engine::Routine MatchClickRule::Match(Slot* slot) {
    SessionInfo* session = SessionInfo::current();
    if (!slot || !slot->isActiveSlot || !slot->IsInteractive() || GetMode() != PlayingMode::Wait) co_return;
    if (!session || !session->isPlaying || session->GetMovesCount() <= 0) co_return;
    if (IsBomb(slot->GetCurrentContent()) && dynamic_cast<IChip*>(slot->GetCurrentContent())) {
        co_await BombTap(slot);
    } else {
        co_await GroupTap(slot);
    }
}

Engine::Routine MatchClickRule::GroupTap(Slot* tapped) {
    Group group;
    Matcher(group, tapped);
    if (group.size() < 2) co_return;

    // The group's contents as they are when the tap is taken (chips, bombs and blocks alike). The
    // bomb is chosen from these: by the end of the gather the members have mostly finished their
    // destruction and left their slots.
    std::vector<ISlotContent*> members;
    for (Slot* slot : group)
        if (ISlotContent* content = slot->GetCurrentContent()) members.push_back(content);
    const Combination* recipe = SuitableCombination(members);
    const std::string bomb = recipe ? recipe->bomb : std::string();

    matching = true;
    ++acceptedTaps;
    SetMode(PlayingMode::Matching);
    Engine::WeakRef<Slot> tappedRef(tapped);
    std::vector<Engine::WeakRef<Slot>> slots(group.begin(), group.end());
    const ItemColor tappedColor = tapped->color();
    const Vector3 tappedPosition = tapped->gameObject()->position();

    // The chips to gather, in group order (taken before the hits, as the hits may start bombs that
    // change the field at once).
    std::vector<Engine::WeakRef<IChip>> chips;
    ISlotContent* tappedContent = tapped->GetCurrentContent();
    bool tappedIsChip = false;
    ItemColor firstChipColor = ItemColor::Unknown;
    for (Slot* slot : group) {
        ISlotContent* content = slot->GetCurrentContent();
        auto* chip = dynamic_cast<IChip*>(content);
        if (!chip || IsBomb(content)) continue;
        if (chips.empty())
            if (const Field::IColored* colored = chip->colored()) firstChipColor = colored->color();
        if (content == tappedContent) tappedIsChip = true;
        chips.emplace_back(chip);
    }
    // The centre: the tapped slot, unless it holds no gathering chip; then a random chip's slot.
    Engine::WeakRef<Slot> center = tappedRef;
    if (!chips.empty() && !tappedIsChip)
        if (auto chosen = Utils::GetRandom(chips))
            if (IChip* chip = chosen->get()) center = chip->slot.get();

    auto context = Field::HitContext::Make(group, Field::HitReason::Matching);
    ++matchDate();
    const int wave = matchDate();
    int points = 0;
    for (auto& ref : slots)
        if (Slot* slot = ref.get()) points += slot->Hit(context);
    Session::ScoreEffect::ShowScore(tappedPosition, points, tappedColor, 1.0f);

    Slot* centerSlot = center.get();
    const Vector3 target = centerSlot ? centerSlot->gameObject()->position() : tappedPosition;
    IChip::Explode(target.xy(), kPullRadius, static_cast<float>(chips.size()) * kPullForcePerChip);

    // The gather: the chips are drawn together while their destruction plays.
    std::vector<Vector3> from;
    from.reserve(chips.size());
    for (auto& ref : chips) {
        IChip* chip = ref.get();
        Slot* home = chip ? chip->slot.get() : nullptr;
        from.push_back(home ? home->gameObject()->position()
                            : (chip ? chip->gameObject()->position() : target));
    }
    float t = 0;
    while (t <= 1) {
        for (size_t i = 0; i < chips.size(); ++i)
            if (IChip* chip = chips[i].get()) chip->gameObject()->SetPosition(Lerp(from[i], target, t));
        t += FrameTime() * kGatherSpeed;
        co_await Engine::WaitFrame{};
    }
    if (!chips.empty() && !bomb.empty())
        if (Slot* place = center.get())
            if (Field::FieldAssistant* field = Field::FieldAssistant::main())
                if (ISlotContent* made = field->Add(bomb, place, firstChipColor))
                    made->birthDate = wave;  // Not hit by the wave that made it.
    for (auto& ref : chips)
        if (IChip* chip = ref.get()) chip->gameObject()->SetPosition(target);
    if (SessionInfo* current = SessionInfo::current()) current->BurnMove();
    matching = false;
}

Engine::Routine MatchClickRule::BombTap(Slot* tapped) {
    SessionInfo* session = SessionInfo::current();
    auto* bomb = dynamic_cast<IChip*>(tapped->GetCurrentContent());
    // The touching chips with no block over them, by the pair of kinds they make with the bomb; the
    // first chip of each pair is kept.
    const std::string bombKind = KindName(bomb);
    struct Partner {
        std::string kind;
        IChip* chip;
        Slot* slot;
    };
    std::vector<Partner> partners;
    for (Side side : Utils::straightSides) {
        Slot* near = (*tapped)[side];
        if (!near || !near->isActiveSlot || near->GetBlock()) continue;
        IChip* chip = near->chip();
        if (!chip || chip->destroying()) continue;
        const std::string kind = KindName(chip);
        if (std::none_of(partners.begin(), partners.end(),
                         [&](const Partner& kept) { return kept.kind == kind; }))
            partners.push_back(Partner{kind, chip, near});
    }
    const BombMix* mix = nullptr;
    const Partner* partner = nullptr;
    for (const BombMix& entry : bombMixes) {
        for (const Partner& candidate : partners)
            if (entry.Matches(bombKind, candidate.kind)) {
                mix = &entry;
                partner = &candidate;
                break;
            }
        if (mix) break;
    }

    ++acceptedTaps;
    if (!mix) {
        // Set off alone. The tap is a wave of its own, so a bomb made by the previous tap (born in
        // that wave) is hit too. `matching` is held until the bomb's destruction is over: the
        // destruction joins the gravity lockers only a frame after the hit, and the Matching stage
        // would otherwise see a quiet field and move on while the blast is still to come.
        matching = true;
        session->BurnMove();
        ++matchDate();
        const Vector3 position = tapped->gameObject()->position();
        const ItemColor color = tapped->color();
        const int points = tapped->Hit(Field::HitContext::Make(Field::HitReason::Matching));
        Session::ScoreEffect::ShowScore(position, points, color, 1.0f);
        SetMode(PlayingMode::Matching);
        Engine::WeakRef<IChip> blasting(bomb);
        auto blast = Engine::WaitWhile([blasting] { return blasting.get() && blasting->destroying(); });
        co_await blast;
        matching = false;
        co_return;
    }

    matching = true;
    SetMode(PlayingMode::Matching);
    session->BurnMove();
    mixTrick = true;
    Engine::WeakRef<Slot> bombSlot(tapped);
    Engine::WeakRef<Slot> partnerSlot(partner->slot);
    Engine::WeakRef<IChip> bombRef(bomb);
    Engine::WeakRef<IChip> partnerRef(partner->chip);
    const Vector3 start = partner->slot->gameObject()->position();
    const Vector3 end = tapped->gameObject()->position();
    for (float elapsed = 0; elapsed < kMixSlide; elapsed += FrameTime()) {
        if (IChip* chip = partnerRef.get())
            chip->gameObject()->SetPosition(
                Lerp(start, end, EasingFunctions::easeInOutQuad(elapsed / kMixSlide)));
        co_await Engine::WaitFrame{};
    }
    Slot* a = partnerSlot.get();
    Slot* b = bombSlot.get();
    IChip* first = partnerRef.get();
    IChip* second = bombRef.get();
    auto* made = Kit::Content::Emit<IChipMix>(mix->mix);
    if (!made || !a || !b || !first || !second) {
        if (!made) Engine::LogError("MatchClickRule: the mix \"" + mix->mix + "\" has no prototype");
        matching = false;
        co_return;
    }
    made->gameObject()->SetPosition(first->gameObject()->position());
    made->Prepare(first, second);
    auto context = Field::HitContext::Make(std::vector<Slot*>{a, b}, Field::HitReason::Matching);
    // The wave is counted before the mix starts: its first ring runs at once, and contents born in
    // the previous wave must not count as new to it.
    ++matchDate();
    made->Activate();
    a->DetachContent(first);
    b->DetachContent(second);
    a->Hit(context);
    b->Hit(context);
    first->Hide();
    second->Hide();
    Engine::WeakRef<IChipMix> running(made);
    // Named, so the reference-holding condition is destroyed exactly once.
    auto mixing = Engine::WaitWhile([running] { return running.get() && running->exists(); });
    co_await mixing;
    matching = false;
}

// The rule stage.

Engine::Task<PlayingMode> MatchClickRule::SessionModes(PlayingMode currentMode) {
    switch (currentMode) {
        case PlayingMode::Wait:
            ShowHelpers();
            break;
        case PlayingMode::Matching: {
            HideHelpers();
            auto idle = [this] { return !matching && !ISlotContent::IsGravityLocked(); };
            if (idle()) co_return PlayingMode::Reaction;
            float quiet = 0;
            co_await Engine::WaitSettled{[](const void* rule) {
                                             return !static_cast<const MatchClickRule*>(rule)->matching &&
                                                    !ISlotContent::IsGravityLocked();
                                         },
                                         this, &quiet, kQuietTime};
            co_return PlayingMode::Gravity;
        }
        case PlayingMode::Gravity:
            co_await Engine::WaitFrame{};
            if (mixTrick) Session::Feedback::Play("Mix");
            mixTrick = false;
            break;
        default:
            break;
    }
    co_return PlayingMode::NA;
}

// Hints.

void MatchClickRule::ShowHelpers() {
    for (const Group& group : FindMoves()) {
        std::vector<ISlotContent*> contents;
        for (Slot* slot : group)
            if (ISlotContent* content = slot->GetCurrentContent()) contents.push_back(content);
        const Combination* recipe = SuitableCombination(contents);
        if (!recipe || recipe->helper.empty()) continue;
        for (ISlotContent* content : contents) ShowHelper(content, recipe->helper);
    }
}

void MatchClickRule::HideHelpers() { helpers_.clear(); }

void MatchClickRule::ShowHelper(ISlotContent* content, const std::string& texture) {
    if (!content) return;
    std::erase_if(helpers_, [content](const Helper& helper) {
        return !helper.content.get() || helper.content.get() == content;
    });
    if (!texture.empty()) helpers_.push_back(Helper{Engine::WeakRef<ISlotContent>(content), texture});
}

std::string MatchClickRule::HelperOf(const ISlotContent* content) const {
    for (const Helper& helper : helpers_)
        if (content && helper.content.get() == content) return helper.texture;
    return {};
}

// Possible moves and colours for new chips.

bool MatchClickRule::IsThereAnyMoves() {
    for (Slot* slot : Slot::allActive()) {
        const ItemColor color = slot->color();
        if (!ItemColorUtils::IsMatchableColor(color)) continue;
        for (Side side : Utils::straightSides) {
            // Only a neighbour the group search would reach counts: a move outside the active
            // window cannot be made.
            Slot* near = (*slot)[side];
            if (near && near->isActiveSlot && ItemColorUtils::IsMatchWith(color, near->color())) return true;
        }
    }
    // A bomb can always be tapped.
    for (ISlotContent* content : Kit::ILiveContent::GetAll<ISlotContent>())
        if (IsBomb(content) && content->slot.get()) return true;
    return false;
}

std::optional<LevelRule::Colors> MatchClickRule::ColorGeneration(const Colors& colors, const Nears& nears,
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
                if (!matches) result.push_back(color);
            }
            return result;
        }
        case GenerationType::EvenSlots:
        case GenerationType::OddSlots: {
            Colors pool = colors;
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

}  // namespace Kestrov::Rules
