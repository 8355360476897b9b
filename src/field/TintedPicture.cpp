/*
 * Turns an item colour into a display shade and writes it to pictures. SetTint remembers the
 * colour, gets its shade from ColorOf and passes either the target or each component of its own
 * object to Tint, which picks the field to write by the component's type.
 */
#include "field/TintedPicture.h"

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"

namespace Kestrov::Field {

Engine::Color TintedPicture::ColorOf(Level::ItemColor color) {
    // The fills of content/sprites/Chip<Colour>.svg.
    switch (color) {
        case Level::ItemColor::Red:
            return Engine::Color::FromHex(0xE53935);
        case Level::ItemColor::Green:
            return Engine::Color::FromHex(0x43A047);
        case Level::ItemColor::Blue:
            return Engine::Color::FromHex(0x1E88E5);
        case Level::ItemColor::Yellow:
            return Engine::Color::FromHex(0xFDD835);
        case Level::ItemColor::Purple:
            return Engine::Color::FromHex(0x8E24AA);
        case Level::ItemColor::Orange:
            return Engine::Color::FromHex(0xFB8C00);
        default:
            return Engine::Color::White();
    }
}

namespace {
// A failed cast gives null, so components of other types pass through untouched. Taking the alpha
// from the current tint keeps a faded picture faded.
void Tint(Engine::Component* picture, Engine::Color shade) {
    if (auto* sprite = dynamic_cast<Engine::Sprite*>(picture)) sprite->tint = shade.WithAlpha(sprite->tint.a);
    if (auto* particles = dynamic_cast<Engine::ParticleSystem*>(picture))
        particles->tint = shade.WithAlpha(particles->tint.a);
    if (auto* label = dynamic_cast<Engine::TextLabel*>(picture))
        label->color = shade.WithAlpha(label->color.a);
}
}  // namespace

void TintedPicture::SetTint(Level::ItemColor value) {
    color = value;
    const Engine::Color shade = ColorOf(value);
    // An unset or vanished target falls through to the whole object below.
    if (Engine::Component* picture = target.get()) {
        Tint(picture, shade);
        return;
    }
    if (Engine::GameObject* object = gameObject())
        for (auto& component : object->components()) Tint(component.get(), shade);
}

// Without this, a copy would go on tinting the original's picture.
void TintedPicture::RemapReferences(const Engine::CloneMap& map) { target = map.Map(target.get()); }

}  // namespace Kestrov::Field
