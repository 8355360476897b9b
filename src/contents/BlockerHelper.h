#pragma once
// What the layered blockers share: the match-adjacency trigger (a chip that a match destroys next
// to the blocker hits the blocker's cell), hitting a cell with its score popup, waiting for a clip,
// the "layer" level parameter and its saved form, and an event subscription that a prototype copy
// does not inherit.

#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/Routine.h"
#include "kit/int2.h"
#include "level/SlotContent.h"

namespace Kestrov::Field {
class Slot;
class ISlotContent;
}  // namespace Kestrov::Field

namespace Kestrov::Contents {

class BlockerHelper {
public:
    // A connection owned by one live content. Copies (a prototype's emitted copy) start without one.
    class Listener {
    public:
        Listener() = default;
        Listener(const Listener&) {}
        Listener& operator=(const Listener&) { return *this; }
        void Set(Engine::Connection connection) { connection_ = std::move(connection); }
        void Reset() { connection_.Disconnect(); }
        bool connected() const { return connection_.connected(); }

    private:
        Engine::ScopedConnection connection_;
    };

    // The content about to be destroyed was a chip hit by a match wave (reason Matching; colour
    // bombs and rockets hit with that reason too). Its cell, when it has one, goes to `cell`.
    static bool IsMatchedChip(Field::ISlotContent* content, Kit::int2& cell);
    // Stones (and lava, a kind of stone) do not break ice: the prototype name or the class it was
    // catalogued under is "StoneChip" or "LavaChip".
    static bool IsStone(const Field::ISlotContent* content);
    // Hits the slot without a hit context and shows the points over it when the hit gave some.
    static int HitCell(Field::Slot* slot);
    // Waits while the content's animator plays the clip (at once headless, where there is none).
    static Engine::Routine WaitForClip(Field::ISlotContent* content, std::string clip);

    // The entry's "layer" parameter, `fallback` when it has none, kept within 1..`maximum`; a value
    // outside is logged with the content's name and cell and clamped.
    static int ReadLayer(const Level::SlotContent& info, int fallback, int maximum, Kit::int2 cell);
    // The saved form: attribute "layer"; reading it back sets the entry's "layer" parameter.
    static void SerializeLayer(pugi::xml_node element, int layer);
    static void DeserializeLayer(pugi::xml_node element, Level::SlotContent& entry);
};

}  // namespace Kestrov::Contents
