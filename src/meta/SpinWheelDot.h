#pragma once
// The lights round the spin wheel. The first dot made becomes the controller and makes count - 1
// copies of itself beside it, dot i at i / count of a turn round its parent (the wheel's centre),
// `radius` away, clockwise from the top. While the controller is enabled, a light program runs
// through five patterns, over and over, on unscaled time since the controller was enabled:
//   1. a running light: lit within 40 degrees of time x 360 degrees; 2 seconds;
//   2. alternating halves: lit when the rounded seconds and the dot's index have the same parity; 2 s;
//   3. two running lights: within 30 degrees of time x 360, or within 15 degrees of time x -360; 2 s;
//   4. a filling sweep: after waiting for the start of a whole second, lit when the dot's angle is
//      below the fraction of the second; then 0.2 seconds with every dot lit, and again from the wait,
//      for 2 seconds in all;
//   5. blinking: every dot lit when time x 2, rounded, is even; 2 seconds.
// Each dot shows `litSprite` or `unlitSprite` on its Sprite, changed only when its state changes.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Life.h"

namespace Kestrov::Meta {

class SpinWheelDot : public Engine::Component {
    KESTROV_COMPONENT(SpinWheelDot)
public:
    enum class Pattern { Running, Halves, TwoRunning, Sweep, Blink };
    static constexpr float patternSeconds = 2;

    int count = 2;
    float angle = 0;  // Where the dot is, as a share of a turn clockwise from the top.
    int index = 0;
    float radius = 1;  // Scene units from the parent's centre.
    std::string unlitSprite;
    std::string litSprite;
    bool state = false;

    // Whether a dot at `angle` (a share of a turn) with `index` is lit in `pattern` at `time` seconds of
    // the program; `sweepStart` is the whole second the running sweep started at (pattern 4 only).
    static bool Lit(Pattern pattern, double time, float angle, int index, double sweepStart);

    // The class-wide state: the controller, every dot, the current pattern.
    static SpinWheelDot* controller();
    static const std::vector<Engine::WeakRef<SpinWheelDot>>& all();
    static Pattern pattern();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RunProgram();
    void Show(bool lit);
};

}  // namespace Kestrov::Meta
