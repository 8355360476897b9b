/*
 * Drives a ring of lights from one shared state, kept with the current world and not in any single
 * dot. The first dot to wake takes control, clones the others and places them all. Each frame,
 * whichever dot updates first advances the shared program, and then every dot works out its own
 * light from the common time and pattern. Lit holds the patterns as a plain function of its
 * arguments, except that the pauses of the sweep are decided in Update.
 */
#include "meta/SpinWheelDot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/World.h"

namespace Kestrov::Meta {

namespace {

// The program shared by the dots of a world. Only weak references are held, so the state does not
// keep a dot alive.
struct WheelLights {
    Engine::WeakRef<SpinWheelDot> controller;
    std::vector<Engine::WeakRef<SpinWheelDot>> all;
    SpinWheelDot::Pattern pattern = SpinWheelDot::Pattern::Running;
    double time = 0;          // Seconds since the controller was enabled.
    double patternStart = 0;  // When the current pattern began.
    double sweepStart = -1;   // The whole second the running sweep began at; -1 while waiting.
    bool sweepFull = false;   // The sweep's 0.2 seconds of every dot lit.
    double fullUntil = 0;
    int64_t ranFrame = -1;  // The frame the program last moved on in.
};

WheelLights& Lights() { return Engine::World::Current().State<WheelLights>(); }

// The angle in degrees between two directions, 0 to 180.
double AngleBetween(double one, double other) {
    // Time-based angles grow without limit, so whole turns are dropped first. For 350 and 10 the
    // difference is 340, which is folded to 20.
    double d = std::fmod(std::fabs(one - other), 360.0);
    return d > 180 ? 360 - d : d;
}

}  // namespace

SpinWheelDot* SpinWheelDot::controller() { return Lights().controller.get(); }
const std::vector<Engine::WeakRef<SpinWheelDot>>& SpinWheelDot::all() { return Lights().all; }
SpinWheelDot::Pattern SpinWheelDot::pattern() { return Lights().pattern; }

bool SpinWheelDot::Lit(Pattern pattern, double time, float angle, int index, double sweepStart) {
    const double degrees = static_cast<double>(angle) * 360;
    switch (pattern) {
        case Pattern::Running:
            // The light makes one turn a second. At time 1.25 it stands at 450 degrees, which is
            // the same place as a dot with angle 0.25.
            return AngleBetween(time * 360, degrees) < 40;
        case Pattern::Halves:
            // Rounding makes the halves swap at each half second: at time 3.2 the odd dots are
            // lit, from 3.5 the even ones. Comparing with 0 also works when the difference is
            // negative.
            return (static_cast<long long>(std::lround(time)) - index) % 2 == 0;
        case Pattern::TwoRunning:
            return AngleBetween(time * 360, degrees) < 30 || AngleBetween(-time * 360, degrees) < 15;
        case Pattern::Sweep:
            return sweepStart >= 0 && angle < time - sweepStart;
        case Pattern::Blink:
            return std::lround(time * 2) % 2 == 0;
    }
    return false;
}

void SpinWheelDot::Awake() {
    WheelLights& lights = Lights();
    // References to dots that no longer exist are dropped before this one is added.
    std::erase_if(lights.all, [](const auto& dot) { return !dot; });
    lights.all.emplace_back(this);
    if (lights.controller) return;
    // Control must be taken before any cloning; otherwise each copy would find no controller and
    // start making copies of its own.
    lights.controller = this;
    index = 0;
    angle = 0;
    const int made = std::max(1, count);
    for (int i = 1; i < made; ++i) {
        // The copy's Awake finds the controller and only registers itself.
        Engine::GameObject* copy = gameObject()->Clone(gameObject()->parent());
        copy->SetName(gameObject()->name() + "#" + std::to_string(i));
        if (auto* dot = copy->GetComponent<SpinWheelDot>()) {
            dot->index = i;
            dot->angle = static_cast<float>(i) / static_cast<float>(made);
        }
    }
    // Placed in a second pass, because a copy gets its angle only after its Awake has run. Sine
    // for x and cosine for y turn clockwise from the top: angle 0.25 gives x = radius and y = 0.
    for (const auto& dot : lights.all) {
        if (!dot) continue;
        const double turn = static_cast<double>(dot->angle) * 2 * 3.14159265358979;
        dot->gameObject()->localPosition = {static_cast<float>(radius * std::sin(turn)),
                                            static_cast<float>(radius * std::cos(turn)), 0};
        // Forces the unlit look so that state and picture agree from the start; Update afterwards
        // acts only on changes.
        dot->Show(false);
    }
}

void SpinWheelDot::OnEnable() {
    WheelLights& lights = Lights();
    // Only the controller restarts the program; another dot being enabled must not set the time
    // back for the rest.
    if (lights.controller.get() != this) return;
    lights.time = 0;
    lights.patternStart = 0;
    lights.pattern = Pattern::Running;
    lights.sweepStart = -1;
    lights.sweepFull = false;
}

void SpinWheelDot::OnDestroy() {
    WheelLights& lights = Lights();
    std::erase_if(lights.all, [this](const auto& dot) { return !dot || dot.get() == this; });
    // Without a controller the remaining dots stop updating, and the next dot to wake takes over.
    if (lights.controller.get() == this) lights.controller = nullptr;
}

void SpinWheelDot::RunProgram() {
    WheelLights& lights = Lights();
    lights.time += Engine::World::Current().clock().unscaledDeltaTime();
    const double t = lights.time;
    if (t - lights.patternStart >= patternSeconds) {
        // Steps through the enum in its declared order and wraps after Blink, so a new pattern has
        // to go before Blink or this test has to change.
        lights.pattern = lights.pattern == Pattern::Blink
                             ? Pattern::Running
                             : static_cast<Pattern>(static_cast<int>(lights.pattern) + 1);
        lights.patternStart = t;
        lights.sweepStart = -1;
        lights.sweepFull = false;
    }
    if (lights.pattern != Pattern::Sweep) return;
    const double fraction = t - std::floor(t);
    if (lights.sweepFull) {
        if (t < lights.fullUntil) return;
        lights.sweepFull = false;  // And wait for the next whole second.
    }
    if (lights.sweepStart < 0) {
        // Waits for a frame within 0.05 seconds after a whole second, then counts from that second
        // exactly. A sweep caught at 6.02 starts at 6; if it ends at 7.01, every dot stays lit
        // until 7.21, and the next wait runs to 8.
        if (fraction <= 0.05) lights.sweepStart = std::floor(t);
    } else if (t - lights.sweepStart >= 1) {
        lights.sweepStart = -1;
        lights.sweepFull = true;
        lights.fullUntil = t + 0.2;
    }
}

void SpinWheelDot::Update() {
    WheelLights& lights = Lights();
    // With the controller disabled the dots keep their last look.
    if (!lights.controller || !lights.controller->isActiveAndEnabled()) return;
    // The first dot to update in a frame moves the program on, so every dot sees the same pattern.
    const int64_t frame = Engine::World::Current().clock().frameCount();
    if (lights.ranFrame != frame) {
        lights.ranFrame = frame;
        RunProgram();
    }
    // While a sweep waits to begin, neither branch below sets a value, so the dot keeps its
    // current state.
    bool lit = state;
    if (lights.pattern == Pattern::Sweep) {
        if (lights.sweepFull) {
            lit = true;
        } else if (lights.sweepStart >= 0) {
            lit = Lit(Pattern::Sweep, lights.time, angle, index, lights.sweepStart);
        }
    } else {
        lit = Lit(lights.pattern, lights.time, angle, index, -1);
    }
    if (lit != state) Show(lit);
}

void SpinWheelDot::Show(bool lit) {
    state = lit;
    if (auto* picture = GetComponent<Engine::Sprite>()) {
        const std::string& image = lit ? litSprite : unlitSprite;
        // An empty image name leaves the picture alone, though the state still changes.
        if (!image.empty()) picture->image = image;
    }
}

}  // namespace Kestrov::Meta
