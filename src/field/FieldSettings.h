#pragma once
// The project's field and motion settings as the field reads them: from the scene's Project component
// when there is one, else the values a fresh Project has (so a bare test world behaves like the game).

#include "level/Project.h"

namespace Kestrov::Field {

struct FieldSettings {
    float slot_offset = 0.7f;        // Scene units between neighbouring cell centres.
    float chip_start_velosity = 4;   // Scene units per second when a chip starts to fall.
    float chip_acceleration = 20;    // Scene units per second squared.
    float chip_max_velocity = 17;    // Scene units per second.
    float explosion_multiplier = 1;  // Strength of explosion pushes.

    static FieldSettings Current() {
        FieldSettings settings;
        if (const Level::Project* project = Level::Project::main()) {
            settings.slot_offset = project->slot_offset;
            settings.chip_start_velosity = project->chip_start_velosity;
            settings.chip_acceleration = project->chip_acceleration;
            settings.chip_max_velocity = project->chip_max_velocity;
            settings.explosion_multiplier = project->explosion_multiplier;
        }
        return settings;
    }
    static float SlotOffset() {
        const Level::Project* project = Level::Project::main();
        return project ? project->slot_offset : 0.7f;
    }
};

}  // namespace Kestrov::Field
