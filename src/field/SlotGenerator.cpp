/*
 * Fills an empty cell with new chips for as long as the match runs. InitializeContent sorts the
 * generated chip prototypes into tables that all generators of a world share, and
 * OnSetupByContentInfo stores this cell's chances and conditions there before starting Routine.
 * Routine waits, asks ReadyToGenerate, and creates a chip from the charge, from a controller that
 * agrees, or from the ordinary prototype. Serialize and Deserialize carry the cell's settings and
 * the remaining charge.
 */
#include "field/SlotGenerator.h"

#include <cstdio>
#include <sstream>

#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/IChip.h"
#include "field/IColored.h"
#include "field/IGenerated.h"
#include "field/IGeneratedWithCondition.h"
#include "field/IGeneratedWithProbability.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "level/ItemColorUtils.h"
#include "session/SessionInfo.h"

namespace Kestrov::Field {

namespace {
std::string KeyOf(const char* format, const std::string& name) {
    std::string key(format);
    // The format must contain "{0}": without it find returns npos and replace throws. A format
    // "x{0}" with the name "Bomb" gives "xBomb".
    key.replace(key.find("{0}"), 3, name);
    return key;
}
std::string NameOf(const Engine::WeakRef<ISlotContent>& prototype) {
    ISlotContent* p = prototype.get();
    return p && p->gameObject() ? p->gameObject()->name() : std::string();
}
std::optional<Level::ItemColor> ColorByName(std::string_view name) {
    for (Level::ItemColor color : Level::ItemColorUtils::allColors())
        if (Level::ItemColorUtils::Name(color) == name) return color;
    return std::nullopt;
}
}  // namespace

SlotGenerator::Tables& SlotGenerator::tables() { return Engine::World::Current().State<Tables>(); }

void SlotGenerator::InitializeContent() {
    Tables& t = tables();
    // The tables are filled once per world, whichever of Initialize, setup or Deserialize comes
    // first; each of them calls this because none can rely on the others having run.
    if (t.initialized) return;
    t.initialized = true;
    for (ISlotContent* prototype : Kit::Content::GetPrototypeList<ISlotContent>()) {
        if (!dynamic_cast<IChip*>(prototype) || !dynamic_cast<IGenerated*>(prototype)) continue;
        // The two tests are independent, so a prototype with both interfaces gets a controller in
        // each table.
        if (dynamic_cast<IGeneratedWithProbability*>(prototype))
            t.probability.emplace_back(prototype, std::make_unique<GeneratedWithProbability>());
        if (auto* conditioned = dynamic_cast<IGeneratedWithCondition*>(prototype)) {
            auto controller = std::make_unique<GeneratedWithCondition>();
            controller->chip = conditioned;
            t.condition.emplace_back(prototype, std::move(controller));
        }
    }
    // Conditions go in ahead of probabilities, and Routine takes the first controller that agrees,
    // so a met condition beats any chance. The pointers do not own the controllers; `condition`
    // and `probability` must outlive this list.
    for (auto& [prototype, controller] : t.condition)
        t.generatedChips.emplace_back(prototype, controller.get());
    for (auto& [prototype, controller] : t.probability)
        t.generatedChips.emplace_back(prototype, controller.get());
}

ISlotContent* SlotGenerator::OrdinaryChipPrototype() {
    for (ISlotContent* prototype : Kit::Content::GetPrototypeList<ISlotContent>())
        if (dynamic_cast<IChip*>(prototype) && dynamic_cast<IDefaultSlotContent*>(prototype) &&
            dynamic_cast<IColored*>(prototype))
            return prototype;
    return nullptr;
}

void SlotGenerator::Initialize() {
    ISlotModifier::Initialize();
    InitializeContent();
}

void SlotGenerator::OnSetupByContentInfo(Slot* target, const Level::SlotContent& info) {
    InitializeContent();
    const Kit::int2 cell = target ? target->position : Kit::int2{};
    for (auto& [prototype, controller] : tables().probability) {
        const Level::LevelParameter* p =
            info.FindParameter(KeyOf(GeneratedWithProbability::keyFormat, NameOf(prototype)));
        // A missing parameter is written as 0, or false below, so no older value for this cell
        // stays in the shared tables.
        controller->SetProbabilityMask(cell, p ? p->Float : 0.0f);
    }
    for (auto& [prototype, controller] : tables().condition) {
        const Level::LevelParameter* p =
            info.FindParameter(KeyOf(GeneratedWithCondition::keyFormat, NameOf(prototype)));
        controller->SetConditionMask(cell, p && p->Bool());
    }
    StartRoutine(Routine());
}

bool SlotGenerator::CanBeSetInNewSlot(const Level::LevelDesign& design,
                                      const Level::SlotSettings& slotSettings) const {
    // Rows count from 0, so in a level 9 cells high only y = 8 qualifies; a deep level uses its
    // deep height instead.
    const int top = (design.deep ? design.deepHeight : design.height()) - 1;
    return slotSettings.position.y == top;
}

bool SlotGenerator::ReadyToGenerate(Slot* target) {
    Session::SessionInfo* session = Session::SessionInfo::current();
    if (!session || !session->isPlaying || !target) return false;
    if (target->chip() || target->GetBlock() || ISlotContent::IsGravityLocked()) return false;
    // More than a test: when the cell is empty and nothing locks gravity, a waiting session is
    // switched to Gravity here. The mode is then read again, and any mode but Gravity means no
    // chip this time.
    if (session->GetMode() == Rules::PlayingMode::Wait) session->SetMode(Rules::PlayingMode::Gravity);
    return session->GetMode() == Rules::PlayingMode::Gravity;
}

Engine::Routine SlotGenerator::Routine() {
    ISlotContent* ordinary = OrdinaryChipPrototype();
    for (;;) {
        co_await Engine::WaitSeconds(delay);
        // The slot is looked up after every wait because it may have gone meanwhile;
        // ReadyToGenerate refuses null. A refusal leads back to the wait, so the loop never spins.
        Slot* target = slot.get();
        if (!ReadyToGenerate(target)) continue;
        if (charge.empty()) {
            ISlotContent* extraChip = nullptr;
            for (auto& [prototype, controller] : tables().generatedChips) {
                // Controllers after the first that agrees are not asked. If none agrees, the
                // ordinary prototype is used.
                if (prototype.get() && controller->CanItBeGenerated(target->position)) {
                    extraChip = prototype.get();
                    break;
                }
            }
            FieldAssistant::CreateNewContent(extraChip ? extraChip : ordinary, target, {},
                                             Level::ItemColor::Unknown);
        } else {
            // While a charge is left, its colours are used in order, one per chip, and the
            // controllers are not asked: "A;B" yields A, then B, then normal generation.
            const Level::ItemColor color = charge.front();
            charge.erase(charge.begin());
            FieldAssistant::CreateNewContent(ordinary, target, {}, color);
        }
    }
}

void SlotGenerator::Serialize(pugi::xml_node element) const {
    const Kit::int2 cell = slot.get() ? slot->position : Kit::int2{};
    for (auto& [prototype, controller] : tables().probability) {
        char value[32];
        // Two decimals are kept, so a chance of 0.126 comes back as 0.13.
        std::snprintf(value, sizeof value, "%.2f", controller->GetMask(cell));
        element.append_child(KeyOf(GeneratedWithProbability::keyFormat, NameOf(prototype)).c_str())
            .append_attribute("value") = value;
    }
    for (auto& [prototype, controller] : tables().condition)
        element.append_child(KeyOf(GeneratedWithCondition::keyFormat, NameOf(prototype)).c_str())
            .append_attribute("value") = controller->GetMask(cell) ? "1" : "0";
    if (!charge.empty()) {
        std::string text;
        for (size_t i = 0; i < charge.size(); ++i) {
            if (i) text += ';';
            text += Level::ItemColorUtils::Name(charge[i]);
        }
        element.append_child("charge").text() = text.c_str();
    }
}

void SlotGenerator::Deserialize(pugi::xml_node element, Level::SlotContent& entry) {
    InitializeContent();
    for (auto& [prototype, controller] : tables().probability) {
        const std::string key = KeyOf(GeneratedWithProbability::keyFormat, NameOf(prototype));
        // The values go into the level entry, not the shared tables; OnSetupByContentInfo moves
        // them on from there. A child missing from the record leaves the entry's value unchanged.
        if (pugi::xml_node child = element.child(key.c_str()))
            entry[key].Float = child.attribute("value").as_float();
    }
    for (auto& [prototype, controller] : tables().condition) {
        const std::string key = KeyOf(GeneratedWithCondition::keyFormat, NameOf(prototype));
        if (pugi::xml_node child = element.child(key.c_str()))
            entry[key].SetBool(child.attribute("value").as_int() == 1);
    }
    // Cleared first, so a record without a charge leaves none behind. A name that matches no
    // colour is skipped and the rest keep their order.
    charge.clear();
    if (pugi::xml_node child = element.child("charge")) {
        std::stringstream text(child.text().as_string());
        std::string name;
        while (std::getline(text, name, ';'))
            if (auto color = ColorByName(name)) charge.push_back(*color);
    }
}

}  // namespace Kestrov::Field
