/*
 * Fills a cell, whenever it is ready, with content drawn from a weighted list of cases. Setup
 * parses each parameter's text into a case and starts the loop; after each wait the loop asks
 * SlotGenerator whether the cell is ready, draws a case, emits its content, then attaches it and
 * sets it up from a copy of the case's record. Serialize writes the cases as elements, and
 * Deserialize turns such elements back into parameter texts for setup to parse.
 */
#include "field/SlotGeneratorExtended.h"

#include <sstream>

#include "engine/Log.h"
#include "engine/World.h"
#include "field/IColored.h"
#include "field/Slot.h"
#include "field/SlotGenerator.h"
#include "kit/Content.h"
#include "kit/Utils.h"
#include "level/ItemColorUtils.h"
#include "level/LevelXmlReader.h"
#include "session/SessionInfo.h"

namespace Kestrov::Field {

std::optional<SlotGeneratorExtended::Case> SlotGeneratorExtended::ParseCase(const std::string& text) {
    pugi::xml_document document;
    if (!document.load_string(text.c_str())) return std::nullopt;
    pugi::xml_node element = document.child("case");
    if (!element) return std::nullopt;
    Level::LevelXmlReader reader(Level::LevelXmlReader::Mode::CollectAllProblems);
    Case result;
    result.content = Level::SlotContent::Deserialize(element, reader);
    if (!reader.ok()) return std::nullopt;
    // Without the parameter the weight stays 1, so cases that give none are equally likely.
    if (const Level::LevelParameter* weight = result.content.FindParameter(weight_parameter))
        result.weight = weight->Float;
    return result;
}

void SlotGeneratorExtended::OnSetupByContentInfo(Slot* /*slot*/, const Level::SlotContent& info) {
    cases.clear();
    for (const Level::LevelParameter& parameter : info.parameters) {
        if (auto parsed = ParseCase(parameter.Text)) {
            cases.push_back(std::move(*parsed));
        } else if (!parameter.Text.empty()) {
            Engine::LogWarning("The generator case \"" + parameter.name +
                               "\" is not a readable <case> element; it is ignored");
        }
    }
    StartRoutine(Routine());
}

// Takes the weights off `r` in list order until nothing is left. With weights 1 and 3, a draw of
// 2.5 leaves 1.5 after the first case and -1.5 after the second, so the second is picked.
const SlotGeneratorExtended::Case* SlotGeneratorExtended::Pick(float r) const {
    for (const Case& c : cases) {
        r -= c.weight;
        if (r <= 0) return &c;
    }
    // Reached with no cases, or when rounding leaves a trace of `r` after the last weight; the
    // loop then skips that turn.
    return nullptr;
}

Engine::Routine SlotGeneratorExtended::Routine() {
    if (cases.empty()) co_return;
    // Summed once, so the cases and their weights must not change while the loop runs.
    float sum = 0;
    for (const Case& c : cases) sum += c.weight;
    for (;;) {
        // The wait comes first, so every `continue` below still pauses before the next attempt.
        co_await Engine::WaitSeconds(delay);
        Slot* target = slot.get();
        if (!SlotGenerator::ReadyToGenerate(target)) continue;
        const Case* chosen = Pick(Engine::World::Current().random().Range(0.0f, sum));
        if (!chosen) continue;
        // The colour is rewritten below; working on a copy leaves the case unchanged for later
        // draws.
        Level::SlotContent record = chosen->content.Clone();
        auto* content = Kit::Content::Emit<ISlotContent>(record.name);
        if (!content) continue;
        content->gameObject()->SetName(record.name);
        if (IColored* colored = content->colored()) {
            const auto* prototype = dynamic_cast<const IColored*>(content->original());
            const bool prototypeColored = prototype && Level::ItemColorUtils::IsColored(prototype->color());
            if (prototypeColored || record.HasParameter("color")) {
                Level::LevelParameter& color = record["color"];
                const Session::SessionInfo* session = Session::SessionInfo::current();
                const auto& mask = session ? session->colorMask : Session::SessionInfo::ColorMask{};
                auto it = mask.find(color.ItemColor);
                // A physical colour found in the session's mask becomes its mapped colour. Any
                // other is replaced by a random value of the mask, or Unknown when that draw gives
                // nothing.
                if (Level::ItemColorUtils::IsPhysicalColor(color.ItemColor) && it != mask.end()) {
                    color.ItemColor = it->second;
                } else {
                    std::vector<Level::ItemColor> values;
                    for (auto& [key, value] : mask) values.push_back(value);
                    color.ItemColor = Kit::Utils::GetRandom(values).value_or(Level::ItemColor::Unknown);
                }
                (void)colored;
            }
        }
        Engine::GameObject* object = content->gameObject();
        object->SetPosition(target->gameObject()->position());
        target->AttachContent(content);
        object->SetParent(target->gameObject(), true);
        content->slot = target;
        // Setup comes last because by now the content has its slot, position and parent, and the
        // record holds the final colour.
        if (auto* setup = dynamic_cast<INeedToBeSetup*>(content)) setup->OnSetupByContentInfo(target, record);
    }
}

void SlotGeneratorExtended::Serialize(pugi::xml_node element) const {
    for (const Case& c : cases) {
        Level::SlotContent record = c.content.Clone();
        record[weight_parameter].Float = c.weight;
        record.Serialize(element, "case");
    }
}

void SlotGeneratorExtended::Deserialize(pugi::xml_node element, Level::SlotContent& entry) {
    int index = 1;
    for (pugi::xml_node child : element.children("case")) {
        std::ostringstream text;
        child.print(text, "", pugi::format_raw);
        // Elements become case1, case2 and so on; the earlier parameter names are not kept, and
        // setup uses names only in its warning.
        entry["case" + std::to_string(index++)].Text = text.str();
    }
}

}  // namespace Kestrov::Field
