/*
 * Spends the remaining moves as rockets fired at random cells. Logic picks and orders the targets,
 * launches one rocket at a time and then waits until the flights are over. Each flight calls Hit
 * when it lands, and that is where the move is spent and the points are counted. Flights and
 * callbacks hold weak references, since the bonus or the cell may be gone by the time a rocket
 * arrives.
 */
#include "session/AirstrikeBonus.h"

#include <algorithm>

#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/HitContext.h"
#include "field/IChip.h"
#include "field/Slot.h"
#include "kit/Side.h"
#include "kit/Utils.h"
#include "level/Project.h"
#include "rules/LevelRule.h"
#include "session/CollectionFlight.h"
#include "session/ScoreEffect.h"
#include "session/SessionInfo.h"

namespace Kestrov::Session {

namespace {
// Without a current project, the default value of a fresh Project is used.
float SlotOffset() {
    if (auto* project = Level::Project::main()) return project->slot_offset;
    return Level::Project{}.slot_offset;
}
}  // namespace

bool AirstrikeBonus::IsComplete() {
    SessionInfo* session = SessionInfo::current();
    return !session || session->OutOfLimit();
}

Engine::Routine AirstrikeBonus::Logic() {
    SessionInfo* session = SessionInfo::current();
    if (!session) co_return;
    const int n = std::min(session->GetMovesCount(), bombsCount);
    std::vector<Field::Slot*> targets = Field::Slot::allActive().values();
    auto& random = Engine::World::Current().random();
    // Removes random cells until n are left: with 60 cells, 3 moves and 8 bombs, 57 go. The lower
    // bound of 0 stops the loop at an empty list if n is negative.
    while (static_cast<int>(targets.size()) > std::max(n, 0))
        targets.erase(targets.begin() + random.Range(0, static_cast<int>(targets.size())));
    // Larger x + y goes first, so (7, 8) is hit before (2, 3).
    std::stable_sort(targets.begin(), targets.end(),
                     [](Field::Slot* a, Field::Slot* b) { return a->x() + a->y() > b->x() + b->y(); });

    lastTargets.clear();
    flying_.clear();
    Engine::GameObject* root = nullptr;
    if (auto* field = Field::FieldAssistant::main()) root = field->sceneFolder.get();
    const float offset = SlotOffset();
    for (Field::Slot* target : targets) {
        lastTargets.push_back(target->position);
        Engine::WeakRef<Field::Slot> aim(target);
        Engine::WeakRef<AirstrikeBonus> self(this);
        // Starts 4 offsets to the right of the cell and 12 above it, so rockets fly in parallel.
        const Engine::Vector3 from = target->CenterPosition() + Engine::Vector3(4, 12, 0) * offset;
        CollectionFlight* rocket =
            CollectionFlight::Launch(rocketEffect, from, root, target->gameObject(), [self, aim] {
                if (AirstrikeBonus* bonus = self.get(); bonus && aim.get()) bonus->Hit(aim.get());
            });
        flying_.emplace_back(rocket);
        co_await Engine::WaitSeconds(kLaunchInterval);
    }
    // Advanced once per pass, after the last launch, not once per impact.
    if (Rules::LevelRule* rule = Rule()) ++rule->matchDate();
    while (std::any_of(flying_.begin(), flying_.end(), [](const auto& f) { return f.get() && f->exists(); }))
        co_await Engine::WaitSeconds(kWaitStep);
}

// The move is spent on impact, so a rocket whose cell has vanished costs none.
void AirstrikeBonus::Hit(Field::Slot* slot) {
    SessionInfo* session = SessionInfo::current();
    if (!slot || !session) return;
    session->BurnMove();
    const Engine::Vector3 center = slot->CenterPosition();
    Field::IChip::Explode({center.x, center.y}, kExplosionRadius, kExplosionForce);
    auto context = Field::HitContext::Make(Field::HitReason::BombExplosion);
    int score = slot->Hit(nullptr);
    // Neighbours outside the active cells are skipped, so a hit in a corner reaches fewer than
    // eight.
    for (Kit::Side side : Kit::Utils::allSides) {
        if (Field::Slot* near = Field::Slot::allActive().Find(slot->position + side))
            score += near->Hit(context);
    }
    lastScore = score;
    ScoreEffect::ShowScore(center, score, slot->color(), 2);
}

}  // namespace Kestrov::Session
