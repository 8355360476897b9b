/*
 * Draws one booster from a list of prototype names when a live copy is initialized, and passes the
 * later calls on to it. Initialize filters the names through Candidates, emits a copy of the one
 * drawn and keeps it in the weak reference that Logic, FirstMessage and OnKill read. That
 * reference stays empty on the prototype or when nothing suited, so each of them handles the empty
 * case.
 */
#include "boosters/SurpriseBooster.h"

#include "boosters/BoosterPanel.h"
#include "engine/Log.h"
#include "kit/Content.h"
#include "kit/URandom.h"

namespace Kestrov::Boosters {

// Surprises are left out so that one cannot nest in another. A name listed twice stays in twice
// and is twice as likely to be drawn.
std::vector<ISingleUseBooster*> SurpriseBooster::Candidates() const {
    std::vector<ISingleUseBooster*> found;
    for (const std::string& name : boostersInside) {
        auto* inside = Kit::Content::GetPrototype<ISingleUseBooster>(name);
        if (inside && !dynamic_cast<SurpriseBooster*>(inside) && BoosterPanel::Validate(inside))
            found.push_back(inside);
    }
    return found;
}

// Asks about the given rule only, without the panel's validation that Candidates applies. A
// booster that is not rule-exclusive suits any rule; an empty list suits none.
bool SurpriseBooster::IsCompatibleWith(const Rules::LevelRule* rule) const {
    for (const std::string& name : boostersInside) {
        auto* inside = Kit::Content::GetPrototype<ISingleUseBooster>(name);
        if (!inside || dynamic_cast<SurpriseBooster*>(inside)) continue;
        const auto* exclusive = dynamic_cast<const Rules::ILevelRuleExclusive*>(inside);
        if (!exclusive || exclusive->IsCompatibleWith(rule)) return true;
    }
    return false;
}

void SurpriseBooster::Initialize() {
    ISingleUseBooster::Initialize();
    // Only a live copy draws; the prototype stays as it is.
    if (!original()) return;
    const std::vector<ISingleUseBooster*> candidates = Candidates();
    if (candidates.empty()) {
        Engine::LogWarning("The surprise booster holds no booster that suits this level");
        return;
    }
    ISingleUseBooster* drawn =
        candidates[static_cast<size_t>(Kit::URandom::main().Range(0, static_cast<int>(candidates.size()) - 1))];
    ISingleUseBooster* made = Kit::Content::Emit<ISingleUseBooster>(drawn);
    if (!made) return;
    made->gameObject()->SetParent(gameObject());
    made->gameObject()->ResetTransform();
    logic = made;
}

void SurpriseBooster::OnKill() {
    if (ISingleUseBooster* inside = logic.get()) inside->Kill();
}

// With nothing drawn the use ends at once without an effect.
Engine::Routine SurpriseBooster::Logic() {
    ISingleUseBooster* inside = logic.get();
    if (!inside) co_return;
    Engine::Routine run = inside->Logic();
    co_await std::move(run);
}

std::string SurpriseBooster::FirstMessage() const {
    const ISingleUseBooster* inside = logic.get();
    return inside ? inside->FirstMessage() : Localize(FirstMessageLocalizedKey());
}

}  // namespace Kestrov::Boosters
