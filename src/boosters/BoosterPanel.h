#pragma once
// A row of booster buttons, one per registered booster of the panel's family that suits the
// current level (Validate), in the order of their prototype names. The pre-level menu holds the
// single-use panel, the field page the multiple-use one. The row is rebuilt each time the panel is
// shown and when the session changes.

#include <vector>

#include "engine/GameObject.h"
#include "engine/Life.h"
#include "kit/ComponentAssistant.h"

namespace Kestrov::Session {
class SessionInfo;
}

namespace Kestrov::Boosters {

class IBooster;
class BoosterButton;

class BoosterPanel : public Engine::Component {
    KESTROV_COMPONENT(BoosterPanel)
public:
    enum class Type : int { SingleUse = 0, MultipleUse = 1 };

    Engine::WeakRef<Engine::GameObject> button;  // The button prototype (an inactive object).
    Type type = Type::SingleUse;
    float spacing = 1.8f;  // Scene units between the buttons' centres.

    // Destroys the row and makes it again.
    void Fill();
    std::vector<BoosterButton*> Buttons() const;
    // The registered booster prototypes of a family, by prototype name.
    static std::vector<IBooster*> Prototypes(Type family);
    // Whether the booster suits the current session: a rule-exclusive one its rule, a goal-exclusive
    // one at least one of its goals; any other booster does.
    static bool Validate(const IBooster* prototype);
    // The same for a given session (its rule and goals).
    static bool Suits(const IBooster* prototype, const Session::SessionInfo* session);

protected:
    void OnEnable() override { Fill(); }
    void Update() override;

private:
    const void* filledFor_ = nullptr;  // The session the row was made for.
};

}  // namespace Kestrov::Boosters
