/*
 * Runs a wheel of fortune as a small state machine that Update moves on each frame: speed up,
 * hold, slow down, land. Spin settles the outcome first, taking the spin item and having the
 * assistant draw and credit a reward, and the animation then only has to stop on drawn_. Build
 * lays out one segment per reward in table order, so drawn_ serves both as an index into items and
 * as the position that the target angle is computed from. The button press, the refusal notice and
 * the prize flights run on their own timers beside the phases. Counters are refreshed before the
 * draw and again on landing or disabling, so the prize does not show early.
 */
#include "meta/SpinWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/World.h"
#include "kit/ObjectTag.h"
#include "meta/SpinWhellItem.h"
#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileServices.h"
#include "profile/RewardedSpinTask.h"
#include "ui/AudioAssistant.h"
#include "ui/Button.h"
#include "ui/UIAssistant.h"

namespace Kestrov::Meta {

namespace {
// Returns the target itself once it is within one step, so callers can compare with == to learn
// that a movement has ended. It also means a long frame cannot overshoot.
float MoveTowards(float value, float target, float step) {
    if (std::fabs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}
}  // namespace

void SpinWheel::Awake() {
    if (auto* button = spinButton ? spinButton->GetComponent<UI::Button>() : nullptr) {
        // The handler holds only a weak reference, so a click that arrives after this component is
        // gone does nothing.
        Engine::WeakRef<SpinWheel> self(this);
        button->onClick.Connect([self] {
            if (self) self->Spin();
        });
    }
    if (auto* button = rewardedSpinButton ? rewardedSpinButton->GetComponent<UI::Button>() : nullptr)
        button->onClick.Connect([] {
            Profile::CurrentUser* user = Profile::CurrentUser::main();
            if (user && user->rewardedSpin) user->rewardedSpin->Get();
        });
    Engine::WeakRef<SpinWheel> self(this);
    // The connection is kept in refresh_ so that OnDestroy can disconnect it.
    refresh_ = Profile::ItemCounter::refresh().Connect([self] {
        if (self) self->RewardedRefresh();
    });
    Build();
}

// With no wheel, prototype or assistant this returns before touching the old segments, so a failed
// rebuild leaves the wheel as it was. Otherwise the old segments go first and items is refilled in
// reward order, which Land relies on when it looks up items[drawn_].
void SpinWheel::Build() {
    const SpinWheelAssistant* assistant = SpinWheelAssistant::main();
    if (!wheel || !segmentPrototype || !assistant) return;
    for (auto& item : items)
        if (item) Engine::GameObject::Destroy(item->gameObject());
    items.clear();
    for (const SpinWheelAssistant::Reward& reward : assistant->rewards) {
        Engine::GameObject* segment = segmentPrototype->Clone(wheel.get());
        segment->SetName("Item#" + std::to_string(reward.index));
        segment->localPosition = {};
        segment->SetActive(true);
        auto* item = segment->AddComponent<SpinWhellItem>();
        item->SetInfo(reward);
        items.emplace_back(item);
    }
}

void SpinWheel::OnEnable() {
    RewardedRefresh();
    // An idle wheel starts at a random angle each time the page opens. A running spin must keep
    // its angle, because target_ is worked out from it.
    if (!spinnig) SetAngle(Engine::World::Current().random().Range(0.0f, 360.0f));
}

void SpinWheel::OnDisable() {
    // Leaving the page stops the animation; the prize was credited when the button was pressed.
    if (phase_ != Phase::Idle) Profile::ItemCounter::RefreshAll();
    phase_ = Phase::Idle;
    spinnig = false;
    // Scale, target and speed go back to rest together; otherwise AnimateButton would resume half
    // a press when the page is shown again.
    buttonScale_ = buttonTarget_ = 1;
    buttonSpeed_ = 0;
    if (spinButton) spinButton->localScale = {1, 1, 1};
    for (Flight& flight : flights_)
        if (flight.icon) Engine::GameObject::Destroy(flight.icon.get());
    flights_.clear();
}

// Two separate conditions: the profile's rewarded spin decides whether the button is visible, and
// the ads ready to show decide whether it can be pressed. Runs when the page is enabled and on
// each counter refresh.
void SpinWheel::RewardedRefresh() {
    if (!rewardedSpinButton) return;
    Profile::CurrentUser* user = Profile::CurrentUser::main();
    const bool available = user && user->rewardedSpin && user->rewardedSpin->IsAvailable();
    if (rewardedSpinButton->activeSelf() != available) rewardedSpinButton->SetActive(available);
    // Paying with an ad: pressable only while the game has a rewarded ad ready.
    auto& ads = Profile::ProfileServices::Current().rewardedAds;
    if (auto* button = rewardedSpinButton->GetComponent<UI::Button>())
        button->SetInteractable(ads && ads->CountOfReadyRewardedAds() > 0);
}

void SpinWheel::SetAngle(float degrees) {
    angle_ = degrees;
    if (wheel) wheel->localRotation = degrees;
}

// Rounds to the nearest multiple of 30 because segments are centred on those angles, not starting
// at them. With angle_ at -700 the pointer is at 340 degrees, and 340 / 30 = 11.3 gives segment
// 11. At 350 degrees the quotient rounds to 12, which the final modulo folds back to segment 0.
int SpinWheel::SegmentAtPointer() const {
    // Segment i sits at i x 30 degrees on the wheel; the pointer is at the wheel's 0 less its turn.
    const float step = 360.0f / SpinWheelAssistant::itemCount;
    float at = std::fmod(-angle_, 360.0f);
    // fmod keeps the sign of its first argument, so a positive angle_ gives a negative remainder
    // here.
    if (at < 0) at += 360;
    return static_cast<int>(std::lround(at / step)) % SpinWheelAssistant::itemCount;
}

// The spinnig flag blocks a second press from here until Land or OnDisable clears it; the refusal
// and the empty draw clear it before returning. The order matters: the spin item is taken before
// the reward is drawn, so the save inside EmitReward covers both changes at once.
void SpinWheel::Spin() {
    if (spinnig) return;
    spinnig = true;
    Profile::CurrentUser* user = Profile::CurrentUser::main();
    // True only when there is a user, which is why the code past the refusal uses the pointer
    // without another test.
    const bool pressed = user && user->GetItem(Profile::ItemID::spin) >= 1;
    Profile::ProfileServices::SendEvent("Spin Wheel Pressed", 0,
                                        {std::string("Success:") + (pressed ? "True" : "False")});
    UI::AudioAssistant::Shot(pressed ? "ButtonSuccess" : "ButtonFailed");
    PressButton(pressed);
    if (!pressed) {
        if (notEnoughSpins) notEnoughSpins->SetActive(true);
        notEnoughLeft_ = notEnoughSeconds;
        spinnig = false;
        return;
    }
    (*user)[Profile::ItemID::spin] -= 1;
    // Refreshed before the draw, so the counters show the spent spin but not yet the prize; Land
    // refreshes them again.
    Profile::ItemCounter::RefreshAll();
    SpinWheelAssistant* assistant = SpinWheelAssistant::main();
    const SpinWheelAssistant::Reward* reward = assistant ? assistant->EmitReward() : nullptr;
    // EmitReward returns null before it reaches its own save, so the spent spin has to be saved
    // here.
    if (!reward) {
        // Nothing drawn (an empty table): the spin is spent, the wheel stays.
        (void)user->Save();
        drawn_ = -1;
        spinnig = false;
        return;
    }
    drawn_ = reward->index;
    velocity_ = 0;
    phase_ = Phase::Accelerating;
}

void SpinWheel::PressButton(bool pressed) {
    // A press already running stops where it is and starts over from there.
    buttonTarget_ = pressed ? pressedScale : refusedScale;
    buttonSpeed_ = pressSpeed;
    buttonBackSpeed_ = pressed ? releaseSpeed : pressSpeed;
}

void SpinWheel::AnimateButton(float dt) {
    if (buttonSpeed_ <= 0) return;
    buttonScale_ = MoveTowards(buttonScale_, buttonTarget_, buttonSpeed_ * dt);
    if (buttonScale_ == buttonTarget_) {
        if (buttonTarget_ == 1) {
            buttonSpeed_ = 0;  // Back at rest.
        } else {
            buttonTarget_ = 1;
            buttonSpeed_ = buttonBackSpeed_;
        }
    }
    if (spinButton) spinButton->localScale = {buttonScale_, buttonScale_, 1};
}

void SpinWheel::Tick(float speed) {
    if (speed <= 0) return;
    // Keeps the clicks about soundRate degrees of turning apart: 0.04 seconds at 500 degrees a
    // second, 0.2 seconds at 100. Update adds to sinceTick_ and calls this at most once a frame,
    // so a slow frame gives one click, not several.
    if (sinceTick_ > soundRate / speed) {
        sinceTick_ = 0;
        UI::AudioAssistant::Shot("Tick");
    }
}

void SpinWheel::Land() {
    phase_ = Phase::Idle;
    Profile::ItemCounter::RefreshAll();
    // A new spin may start from here on, even while the icons of this prize are still flying.
    spinnig = false;
    // The prize's icons fly from the drawn segment to the bottom bar, 0.1 seconds apart.
    if (!prizeTarget)
        for (const auto& root : Engine::World::Current().roots())
            for (Kit::ObjectTag* tag : root->GetComponentsInChildren<Kit::ObjectTag>(false))
                if (tag->tag == "BottomDeep" && !prizeTarget) prizeTarget = tag->gameObject();
    // The range check covers a drawn_ of -1 and an items list shorter than the reward table that
    // was drawn from.
    SpinWhellItem* segment =
        drawn_ >= 0 && drawn_ < static_cast<int>(items.size()) ? items[drawn_].get() : nullptr;
    Engine::GameObject* icon = segment ? segment->gameObject()->FindChild("Icon") : nullptr;
    if (!icon || !prizeTarget) return;
    const int n = SpinWheelAssistant::FlyingIcons(segment->reward.count);
    // Both ends are taken once in world space, so the flight path stays fixed even if the wheel is
    // turned again meanwhile.
    const Engine::Vector3 from = icon->position(), to = prizeTarget->position();
    auto* source = icon->GetComponent<Engine::Sprite>();
    for (int i = 0; i < n; ++i) {
        auto* flying = Engine::GameObject::Create("Prize", gameObject());
        flying->SetActive(false);
        auto* picture = flying->AddComponent<Engine::Sprite>();
        if (source) {
            picture->image = source->image;
            picture->size = source->size;
        }
        // Earlier icons get the higher order: with five icons the values run from 805 down to 801.
        picture->order = 800 + n - i;
        flying->localPosition = gameObject()->InverseTransformPoint(from);
        flights_.push_back({flying, {from.x, from.y}, {to.x, to.y}, 0.1f * static_cast<float>(i), 0});
    }
}

void SpinWheel::Update() {
    const float dt = Engine::World::Current().clock().unscaledDeltaTime();
    sinceTick_ += dt;
    AnimateButton(dt);
    if (notEnoughLeft_ > 0) {
        notEnoughLeft_ -= dt;
        if (notEnoughLeft_ <= 0 && notEnoughSpins) notEnoughSpins->SetActive(false);
    }
    switch (phase_) {
        case Phase::Idle:
            break;
        case Phase::Accelerating:
            // The step is the full speed times dt, so reaching 500 degrees a second takes one
            // second whatever the frame rate.
            velocity_ = MoveTowards(velocity_, spinningMaxVelocity, spinningMaxVelocity * dt);
            SetAngle(angle_ - velocity_ * dt);
            Tick(velocity_);
            if (velocity_ >= spinningMaxVelocity) {
                phase_ = Phase::FullSpeed;
                fullSpeedLeft_ = fullSpeedSeconds;
            }
            break;
        case Phase::FullSpeed:
            SetAngle(angle_ - spinningMaxVelocity * dt);
            Tick(spinningMaxVelocity);
            fullSpeedLeft_ -= dt;
            if (fullSpeedLeft_ <= 0) {
                // From the current angle (0 to 360) down onto the drawn segment, anywhere within it.
                float start = std::fmod(angle_, 360.0f);
                if (start < 0) start += 360;
                // Taking off whole turns does not change what is seen, but it bounds the distance
                // left to travel, since target_ below is an absolute angle.
                SetAngle(start);
                // u lies within 0.45 of a segment either way, at most 13.5 degrees from the
                // centre, so the stop stays clear of the border where SegmentAtPointer would round
                // to a neighbour.
                const float u = Engine::World::Current().random().Range(-0.5f, 0.5f) * 0.9f;
                const float step = 360.0f / SpinWheelAssistant::itemCount;
                // Segment i is under the pointer when the wheel stands at -30 x i, and the extra
                // turns keep the target below the start. For drawn_ 3 and u 0.2 this is 360 - 90 -
                // 1080 + 6 = -804; SegmentAtPointer then sees 84 degrees, and 84 / 30 = 2.8 rounds
                // to 3. The way down is roughly two to four turns.
                target_ = 360 - static_cast<float>(drawn_) * step - 1080 + u * step;
                phase_ = Phase::Decelerating;
            }
            break;
        case Phase::Decelerating: {
            // The wanted speed follows the degrees left, capped at full speed: with 99 degrees to
            // go it is 100. The extra 1 keeps it above zero, so the wheel reaches the target
            // instead of creeping towards it for ever.
            const float towards = std::min(spinningMaxVelocity, std::fabs(angle_ - target_) + 1);
            velocity_ = MoveTowards(velocity_, towards, (velocity_ + 5) * dt);
            SetAngle(MoveTowards(angle_, target_, velocity_ * dt));
            Tick(velocity_);
            // Exact equality works because MoveTowards returns target_ itself on the last step.
            if (angle_ == target_) Land();
            break;
        }
    }
    // The flying prizes: each waits its turn, then flies in a straight line and goes.
    for (Flight& flight : flights_) {
        if (!flight.icon) continue;
        if (flight.delay > 0) {
            flight.delay -= dt;
            continue;
        }
        if (!flight.icon->activeSelf()) flight.icon->SetActive(true);
        flight.time += dt;
        // The share of the path covered, capped at 1 so that a long frame ends on the target and
        // not beyond it; 0.3 seconds into a flight it is one half.
        const float k = std::min(1.0f, flight.time / flightSeconds);
        const Engine::Vector2 at = flight.from + (flight.to - flight.from) * k;
        flight.icon->localPosition = gameObject()->InverseTransformPoint({at.x, at.y, 0});
        if (k >= 1) {
            Engine::GameObject::Destroy(flight.icon.get());
            flight.icon = nullptr;
        }
    }
    // Finished flights are removed only after the loop, since erasing inside it would invalidate
    // the iteration.
    std::erase_if(flights_, [](const Flight& f) { return !f.icon; });
}

}  // namespace Kestrov::Meta
