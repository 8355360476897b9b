#pragma once
// A small particle emitter: one play emits `count` particles spread evenly over `duration` seconds,
// each flying from the object's origin in a direction within the spread at its own speed, falling
// with `gravity`, shrinking (or growing) to `endSize` of its birth size and fading out over its
// lifetime. Every particle is a pure function of the seed, its index and the game time since the
// play began, so nothing is stepped per frame: headless runs pay nothing, and two systems with one
// seed show the same picture. The draw list turns the living particles into sprite commands.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace Kestrov::Engine {

class ParticleSystem : public Component {
    KESTROV_COMPONENT(ParticleSystem)
public:
    struct Particle {
        Vector2 position;    // Scene units, in the object's own space.
        float size = 0;      // Scene units, before the object's scale.
        float rotation = 0;  // Degrees counter-clockwise.
        Color color;         // The tint with the particle's fade in its alpha.
        bool alive = false;  // Born and not yet dead; otherwise size and alpha are 0, at the origin.
    };
    // Whether Evaluate lists the particles not alive (not yet born, or dead) as well.
    enum class Listing { Alive, Every };

    int count = 8;             // Particles per play.
    float duration = 0;        // Seconds over which they are emitted; 0 = all at once.
    float lifetimeMin = 0.4f;  // Seconds each particle lives, drawn per particle.
    float lifetimeMax = 0.6f;
    float speedMin = 1;  // Scene units per second at emission.
    float speedMax = 2;
    float sizeMin = 0.1f;  // Scene units at emission.
    float sizeMax = 0.2f;
    float endSize = 0.3f;  // Share of the birth size at the end of the particle's life.
    float gravity = 0;     // Scene units per second squared along y (negative falls).
    float spread = 360;    // Degrees of the emission cone, centred on `direction`.
    float direction = 90;  // Degrees counter-clockwise from +x.
    float spin = 0;        // Largest turn in degrees per second, either way, drawn per particle.
    Color tint = Color::White();
    std::string image;  // content/sprites/<image>.svg; empty draws a plain square.
    int order = 0;      // Drawing order, as a sprite's.
    int32_t seed = 0;

    // Starts a play at the current game time (a system already playing starts again).
    void Play();
    void Stop() { playing_ = false; }
    // Played and some particle may still be alive.
    bool isPlaying() const;
    // Seconds from a play's start to the death of its last particle.
    float Duration() const;
    double startTime() const { return startTime_; }

    // The particles `age` seconds after the play began, in emission order; `out` is cleared. With
    // Listing::Every there is one entry per particle of the play (the draw list keeps its length
    // while an effect plays, which the renderer's frame-to-frame comparison relies on).
    void Evaluate(double age, std::vector<Particle>& out, Listing listing = Listing::Alive) const;
    // The same at the current game time; none when not playing (also once the play is over).
    void Current(std::vector<Particle>& out, Listing listing = Listing::Alive) const;

private:
    bool playing_ = false;
    double startTime_ = 0;
};

}  // namespace Kestrov::Engine
