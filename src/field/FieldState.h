#pragma once
// The field's class-wide state in one place per world: the slot registry, the gravity lockers and
// the project's motion settings as they were when the field was built. The falling chips read all
// three every frame, so one look-up serves them.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Life.h"
#include "engine/World.h"
#include "field/FieldSettings.h"
#include "field/SlotMap.h"
#include "kit/ILiveContent.h"
#include "kit/int2.h"

namespace Kestrov::Field {

struct FieldState {
    SlotMap all;
    SlotMap allActive;
    std::optional<std::vector<Kit::int2>> interactive;
    std::vector<Engine::WeakRef<Kit::ILiveContent>> gravityLockers;
    // Read from the project when the field is linked (Slot::InitializeAll); before that, on first use.
    std::optional<FieldSettings> settings;
    uint64_t linksVersion = NextLinksVersion();  // See Slot::linksVersion.

    static uint64_t NextLinksVersion();

    // Asked many times a frame: inline, so the world's remembered answer costs no call.
    [[gnu::always_inline]] static FieldState& Of() { return Engine::World::Current().State<FieldState>(); }
    const FieldSettings& Settings() {
        if (!settings) settings = FieldSettings::Current();
        return *settings;
    }
};

}  // namespace Kestrov::Field
