/*
 * Counts moves down and, when the count runs out, drops chips on the field. The reactor calls the
 * function from GetReactorLogic, which runs Reaction; that starts AddChips on the field and waits
 * for it. The countdown, ranges and names are saved to and restored from XML.
 */
#include "field/ChipsProvider.h"

#include <sstream>

#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/ISlotContent.h"
#include "kit/Content.h"
#include "kit/URandom.h"
#include "kit/Utils.h"

namespace Kestrov::Field {

ChipsProvider::ChipsProvider(Kit::IntRange period, Kit::IntRange count,
                             std::vector<std::string> prototypeNames)
    : movesPeriod(period), chipsCount(count), prototypes(std::move(prototypeNames)) {
    moves = Kit::URandom::main().Range(movesPeriod);
}

std::function<Engine::Routine()> ChipsProvider::GetReactorLogic() {
    // The function captures this provider, which must outlive it and the routines it makes.
    return [this] { return Reaction(); };
}

Engine::Routine ChipsProvider::Reaction() {
    moves -= 1;
    // With moves at 3, the first two calls leave 2 and 1 and end here; the third reaches 0, draws
    // a new period and drops.
    if (moves >= 1) co_return;
    moves = Kit::URandom::main().Range(movesPeriod);
    // Started on the field's component so it outlives the reactor's routine if that one is stopped.
    if (FieldAssistant* field = FieldAssistant::main()) {
        Engine::RoutineHandle drop = field->StartRoutine(AddChips(2));
        // A named condition: g++ 12 destroys a capturing lambda written inside the co_await
        // expression twice, which releases the handle's life block one time too many.
        std::function<bool()> dropped = [drop] { return !drop.get() || drop->finished; };
        co_await Engine::WaitUntil(dropped);
    }
}

Engine::Routine ChipsProvider::AddChips(int count) {
    // Zero is not negative, so it drops nothing instead of drawing a count.
    if (count < 0) count = Kit::URandom::main().Range(chipsCount);
    for (int i = 0; i < count; ++i) {
        if (auto name = Kit::Utils::GetRandom(prototypes)) {
            if (FieldAssistant* field = FieldAssistant::main())
                field->Add(*name, nullptr, Level::ItemColor::Unknown);
        }
        // The wait also follows the last chip, so a drop of two lasts about 0.2 s.
        co_await Engine::WaitSeconds(0.1);
    }
}

void ChipsProvider::Serialize(pugi::xml_node element) const {
    element.append_attribute("moves") = moves;
    element.append_attribute("period") = movesPeriod.ToString().c_str();
    element.append_attribute("count") = chipsCount.ToString().c_str();
    std::string names;
    for (size_t i = 0; i < prototypes.size(); ++i) names += (i ? "," : "") + prototypes[i];
    element.append_attribute("prefabs") = names.c_str();
}

void ChipsProvider::Deserizalie(pugi::xml_node element) {
    // The present value is the fallback, so a missing attribute leaves the countdown as it was.
    moves = element.attribute("moves").as_int(moves);
    if (auto period = Kit::IntRange::TryParse(element.attribute("period").as_string()))
        movesPeriod = period.value();
    if (auto count = Kit::IntRange::TryParse(element.attribute("count").as_string()))
        chipsCount = count.value();
    // Unlike the ranges, the names are not kept when their attribute is missing: the list ends up
    // empty.
    prototypes.clear();
    std::stringstream text(element.attribute("prefabs").as_string());
    std::string name;
    while (std::getline(text, name, ','))
        if (Kit::Content::GetPrototype(name)) prototypes.push_back(name);
}

}  // namespace Kestrov::Field
