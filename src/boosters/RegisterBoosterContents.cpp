/*
 * Binds each booster class name to a factory that turns a prototype object and its parameter list
 * into a configured booster. RegisterBoosterContents passes the names to the sink through the
 * Booster template, whose factory adds the component, fills the shared fields with Common and then
 * runs the class's own reader, if it has one. CheckBoosterContents looks prototypes up by name, so
 * it has to run after all of them are made.
 */
#include "boosters/RegisterBoosterContents.h"

#include <sstream>

#include "boosters/ExtraMovesBooster.h"
#include "boosters/FireworkBooster.h"
#include "boosters/GloveBooster.h"
#include "boosters/PaintBooster.h"
#include "boosters/PearlBooster.h"
#include "boosters/SurpriseBooster.h"
#include "boosters/TornadoBooster.h"
#include "kit/Content.h"
#include "level/LevelParameter.h"

namespace Kestrov::Boosters {

namespace {
using Values = std::vector<Level::LevelParameter>;

const Level::LevelParameter* Value(const Values& values, std::string_view name) {
    return Level::LevelParameter::Find(values, name);
}

// A missing parameter and an empty one look the same to the callers: both give an empty string.
std::string TextOf(const Values& values, std::string_view name) {
    const auto* value = Value(values, name);
    return value ? value->Text : std::string();
}

// Splits at commas and trims spaces, tabs and newlines; blank pieces are dropped, so "A, ,B" gives
// "A" and "B".
std::vector<std::string> BoosterNames(const std::string& text) {
    std::vector<std::string> names;
    std::stringstream list(text);
    std::string name;
    while (std::getline(list, name, ',')) {
        const size_t first = name.find_first_not_of(" \t\n");
        const size_t last = name.find_last_not_of(" \t\n");
        if (first != std::string::npos) names.push_back(name.substr(first, last - first + 1));
    }
    return names;
}

// The values every booster reads.
void Common(IBooster& booster, Profile::ItemID item, const Values& values) {
    booster.itemID = item;
    booster.icon = TextOf(values, "icon");
    booster.title = TextOf(values, "title");
    booster.description = TextOf(values, "description");
    // Either text alone turns localization off for the whole booster, so a title without a
    // description leaves the description empty.
    booster.localized = booster.title.empty() && booster.description.empty();
}

// T is named explicitly at each call, which lets a lambda without captures convert to the function
// pointer; a reader that captures something would not compile.
template <class T>
void Booster(const Contents::EffectFactorySink& sink, const char* className, Profile::ItemID item,
             void (*extra)(T&, const Values&) = nullptr) {
    // The item and the reader are captured by value, so the factory does not depend on this call's
    // arguments staying alive.
    sink(className, [item, extra](Engine::GameObject& prototype, const Values& values) {
        auto* booster = prototype.AddComponent<T>();
        Common(*booster, item, values);
        if (extra) extra(*booster, values);
    });
}
}  // namespace

void RegisterBoosterContents(const Contents::EffectFactorySink& sink) {
    using Profile::ItemID;
    Booster<ExtraMovesBooster>(sink, "ExtraMovesBooster", ItemID::extramoves, [](ExtraMovesBooster& b, const Values& v) {
        // Without the parameter the class's own default stays in place; the same goes for
        // chipsCount below, which then remains 12.
        if (const auto* count = Value(v, "movesCount")) b.movesCount = count->Int();
        b.effect = TextOf(v, "effect");
    });
    Booster<PaintBooster>(sink, "PaintBooster", ItemID::paint, [](PaintBooster& b, const Values& v) {
        if (const auto* count = Value(v, "chipsCount")) b.chipsCount = count->Int();
        b.rocektEffect = TextOf(v, "rocektEffect");
    });
    Booster<PearlBooster>(sink, "PearlBooster", ItemID::pearl);
    Booster<SurpriseBooster>(sink, "SurpriseBooster", ItemID::surprise, [](SurpriseBooster& b, const Values& v) {
        b.boostersInside = BoosterNames(TextOf(v, "boostersInside"));
    });
    Booster<FireworkBooster>(sink, "FireworkBooster", ItemID::firework, [](FireworkBooster& b, const Values& v) {
        b.rocketEffect = TextOf(v, "rocketEffect");
        b.strikeEffect = TextOf(v, "strikeEffect");
    });
    Booster<GloveBooster>(sink, "GloveBooster", ItemID::glove);
    Booster<TornadoBooster>(sink, "TornadoBooster", ItemID::tornado);
}

// Gathers every bad name instead of stopping at the first, joined by "; ".
std::string CheckBoosterContents() {
    std::string problems;
    for (SurpriseBooster* surprise : Kit::Content::GetPrototypeList<SurpriseBooster>())
        for (const std::string& name : surprise->boostersInside)
            if (!Kit::Content::GetPrototype<ISingleUseBooster>(name)) {
                if (!problems.empty()) problems += "; ";
                problems += "the booster \"" + surprise->gameObject()->name() + "\" holds \"" + name +
                            "\", which is not a registered single-use booster";
            }
    return problems;
}

}  // namespace Kestrov::Boosters
