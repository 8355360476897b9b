#pragma once
// Shows a score bonus ("Mix", "Megamatch", "Multimatch"): credits its points, and when the caption
// is not already playing shows "caption\n<size=60%>+points</size>", plays its sound and runs the
// caption animation. One instance per world (`Feedback::main()`).

#include <string>

#include "engine/Routine.h"
#include "kit/ComponentAssistant.h"

namespace Kestrov::Session {

class Feedback : public Kit::ComponentAssistant<Feedback> {
    KESTROV_COMPONENT(Feedback)
public:
    std::string label;          // The caption text.
    float animationLength = 1;  // Seconds the caption animation plays.
    int shown = 0;              // Captions shown (the points of every bonus count, shown or not).

    // Looks the bonus up in the current rule's table; nothing for an unknown name. The points are
    // credited even when no Feedback component exists, so the score never depends on the screen.
    static void Play(const std::string& name);
    bool IsAnimating() const;

private:
    Engine::Routine Show(std::string caption, std::string clip);
    double animationEnd_ = -1;
};

}  // namespace Kestrov::Session
