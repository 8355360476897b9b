#pragma once
// Answers the question dialog for a simulated run, on the frame after a question opens: the
// automatic player's question ("AI") with the chosen way of picking moves (0 best, 1 random), and
// the extra-moves offer with "continue" (0) only when offers are accepted and the run's coins pay
// for it, else "break" (1), which ends the level as lost. `kestrov play --ai` uses it too, and may
// leave the offer to the person at the screen.

#include "engine/Component.h"

namespace Kestrov::App {

class SimQuestionAnswerer : public Engine::Component {
    KESTROV_COMPONENT(SimQuestionAnswerer)
public:
    int aiAnswer = 0;
    bool acceptOffers = false;
    bool answerOffers = true;  // False: the extra-moves offer is left open for someone else.
    int offersBought = 0;      // Offers answered with "continue".

protected:
    void Update() override;
    bool UpdateIsIdle() const override;

private:
    int seenSerial_ = 0;
};

}  // namespace Kestrov::App
