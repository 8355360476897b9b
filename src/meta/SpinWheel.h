#pragma once
// The spin wheel's page: the segments of the reward table around "Wheel", the spin button, the
// "no spins" notice, the ad-spin button and the prize icons that fly to the bottom bar. A spin costs
// one spin item; the prize is drawn, credited and saved when the button is pressed, then the wheel
// speeds up to 500 degrees a second, keeps that speed 2 seconds and slows down onto the drawn
// segment (the pointer at the top lands anywhere within it). Times are real (unscaled) seconds.

#include <vector>

#include "engine/Event.h"
#include "engine/Life.h"
#include "engine/Math.h"
#include "meta/SpinWheelAssistant.h"

namespace Kestrov::Meta {

class SpinWhellItem;

class SpinWheel : public Engine::Component {
    KESTROV_COMPONENT(SpinWheel)
public:
    SpinWheel() = default;
    SpinWheel(const SpinWheel& other)
        : Component(other),
          wheel(other.wheel),
          spinButton(other.spinButton),
          notEnoughSpins(other.notEnoughSpins),
          rewardedSpinButton(other.rewardedSpinButton),
          segmentPrototype(other.segmentPrototype),
          prizeTarget(other.prizeTarget) {}

    static constexpr float spinningMaxVelocity = 500;
    static constexpr float soundRate = 20;
    static constexpr float fullSpeedSeconds = 2;
    static constexpr float notEnoughSeconds = 1.5f;
    static constexpr float flightSeconds = 0.6f;
    // The spin button's press: its scale goes to `pressedScale` (a spin) or `refusedScale` (none) at
    // `pressSpeed` units of scale a second, then back to 1 at `releaseSpeed` or `pressSpeed`.
    static constexpr float pressedScale = 0.8f;
    static constexpr float refusedScale = 0.95f;
    static constexpr float pressSpeed = 3;
    static constexpr float releaseSpeed = 0.6f;

    enum class Phase { Idle, Accelerating, FullSpeed, Decelerating };

    Engine::WeakRef<Engine::GameObject> wheel;
    Engine::WeakRef<Engine::GameObject> spinButton;
    Engine::WeakRef<Engine::GameObject> notEnoughSpins;
    Engine::WeakRef<Engine::GameObject> rewardedSpinButton;
    Engine::WeakRef<Engine::GameObject> segmentPrototype;
    // Where the prize icons fly (the bottom bar's spins); found by the tag "BottomDeep" when unset.
    Engine::WeakRef<Engine::GameObject> prizeTarget;
    std::vector<Engine::WeakRef<SpinWhellItem>> items;
    bool spinnig = false;

    // Makes the segments from the reward table.
    void Build();
    void Spin();
    void RewardedRefresh();

    Phase phase() const { return phase_; }
    float velocity() const { return velocity_; }
    float angle() const { return angle_; }
    // The segment the pointer (at the top) points into now, from the wheel's angle.
    int SegmentAtPointer() const;
    // The drawn reward of the running or last spin (-1 when none).
    int drawnIndex() const { return drawn_; }
    int flyingIcons() const { return static_cast<int>(flights_.size()); }
    // The spin button's scale now (1 at rest).
    float buttonScale() const { return buttonScale_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override { refresh_.Disconnect(); }

private:
    struct Flight {
        Engine::WeakRef<Engine::GameObject> icon;
        Engine::Vector2 from, to;
        float delay = 0;
        float time = 0;
    };
    void SetAngle(float degrees);
    void Tick(float speed);
    void Land();
    void PressButton(bool pressed);
    void AnimateButton(float dt);

    Phase phase_ = Phase::Idle;
    float velocity_ = 0;
    float angle_ = 0;
    float target_ = 0;
    float fullSpeedLeft_ = 0;
    float notEnoughLeft_ = 0;
    float sinceTick_ = 0;
    int drawn_ = -1;
    float buttonScale_ = 1;
    float buttonTarget_ = 1;
    float buttonSpeed_ = 0;
    float buttonBackSpeed_ = 0;
    std::vector<Flight> flights_;
    Engine::Connection refresh_;
};

}  // namespace Kestrov::Meta
