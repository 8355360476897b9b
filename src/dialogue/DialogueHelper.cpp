/*
 * Moves a pointing hand over a list of cells until it is hidden. Show starts two routines:
 * Animation walks the cells round after round through MoveTo, and AutoHide watches the move count
 * and calls Hide. Both are stopped before a new Show starts its own, so at most one of each works
 * on the shared `slots` and picture.
 */
#include "dialogue/DialogueHelper.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "field/Slot.h"
#include "session/SessionInfo.h"

namespace Kestrov::Dialogues {

namespace {
// The cell's centre in the hand's parent space, or none when the field has no such cell.
std::optional<Engine::Vector3> CellPoint(const Engine::GameObject& hand, Kit::int2 cell) {
    Field::Slot* slot = Field::Slot::HasSlot(cell);
    if (!slot) return std::nullopt;
    const Engine::Vector3 world = slot->gameObject()->position();
    Engine::GameObject* parent = hand.parent();
    Engine::Vector3 local = parent ? parent->InverseTransformPoint(world) : world;
    // Only x and y follow the cell; the hand keeps its own depth.
    local.z = hand.localPosition.z;
    return local;
}
}  // namespace

void DialogueHelper::Initialize() {
    Engine::GameObject* picture = gameObject()->FindChild("Picture");
    renderer = picture ? picture : gameObject();
    SetPicture(false);
}

void DialogueHelper::SetPicture(bool shown) {
    Engine::GameObject* picture = renderer.get();
    if (!picture) return;
    picture->SetActive(shown);
}

bool DialogueHelper::pictureShown() const {
    const Engine::GameObject* picture = renderer.get();
    return picture && picture->activeSelf();
}

bool DialogueHelper::animating() const { return animation_.get() && !animation_->finished; }

void DialogueHelper::Show(std::vector<Kit::int2> cells) {
    slots = std::move(cells);
    StopRoutine(animation_);
    // A watcher left from an earlier Show would hide the new hand on the next move, even with
    // `autohide` now off.
    StopRoutine(autoHide_);
    animation_ = StartRoutine(Animation());
    if (autohide) autoHide_ = StartRoutine(AutoHide());
}

void DialogueHelper::Hide() {
    // The watcher is not stopped here, because AutoHide itself calls this as its last step; the
    // next Show stops it.
    StopRoutine(animation_);
    animation_ = {};
    SetPicture(false);
    slots.clear();
}

Engine::Routine DialogueHelper::MoveTo(Kit::int2 cell) {
    Engine::GameObject* hand = gameObject();
    const auto target = CellPoint(*hand, cell);
    // A cell the field lacks is skipped without using a frame, and the hand goes on from where it
    // stands.
    if (!target) co_return;
    // One step a frame, the first a frame after where the hand stands now was reached.
    for (;;) {
        co_await Engine::WaitFrame{};
        const Engine::Vector3 at = hand->localPosition;
        const float dx = target->x - at.x, dy = target->y - at.y;
        const float distance = std::hypot(dx, dy);
        const float step = kSpeed * static_cast<float>(Engine::World::Current().clock().deltaTime());
        // Landing exactly on the target avoids overshooting. It also covers a distance of 0, which
        // would otherwise divide by zero below. At 2 units a second a frame of 0.02 seconds gives
        // a step of 0.04.
        if (distance <= step) {
            hand->localPosition = *target;
            co_return;
        }
        hand->localPosition = {at.x + dx / distance * step, at.y + dy / distance * step, at.z};
    }
}

Engine::Routine DialogueHelper::Animation() {
    SetPicture(false);
    co_await Engine::WaitSeconds(kBlinkSeconds);
    SetPicture(true);
    for (;;) {
        if (slots.empty()) {
            Hide();
            co_return;
        }
        // A copy, since `slots` can be replaced or cleared while MoveTo waits.
        const std::vector<Kit::int2> cells = slots;
        if (auto first = CellPoint(*gameObject(), cells.front())) gameObject()->localPosition = *first;
        for (size_t i = 1; i < cells.size(); ++i) co_await MoveTo(cells[i]);
        if (loopingMode == LoopingMode::PingPong && cells.size() >= 2) {
            // The decrement happens in the test, so the last cell is not visited again: with 3
            // cells the hand goes to index 1, then 0, and the unsigned index is never used below
            // 0.
            for (size_t i = cells.size() - 1; i-- > 0;) co_await MoveTo(cells[i]);
        } else if (loopingMode == LoopingMode::Circle && !cells.empty()) {
            co_await MoveTo(cells.front());
        }
        // Needed with a single cell or with cells the field lacks: no MoveTo waits then, and the
        // loop would never give the frame back.
        co_await Engine::WaitFrame{};
    }
}

Engine::Routine DialogueHelper::AutoHide() {
    const auto moves = [] {
        Session::SessionInfo* session = Session::SessionInfo::current();
        return session ? session->GetMovesCount() : 0;
    };
    // No session counts as 0 moves, so a level that ends after 3 moves changes the count and hides
    // the hand too.
    const int before = moves();
    while (moves() == before) co_await Engine::WaitFrame{};
    Hide();
}

}  // namespace Kestrov::Dialogues
