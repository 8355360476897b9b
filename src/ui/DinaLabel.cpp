/*
 * Fills text templates with live values. Render takes the template, replaces the placeholders
 * listed in `masks` and returns the text, which Refresh writes to the object's labels. Plain words
 * go through a table of functions kept per world, while item words ask the inventory count
 * directly. Braced words without a mask stay in the text as written.
 */
#include "ui/DinaLabel.h"

#include <cmath>
#include <cstdio>
#include <regex>

#include "engine/TextLabel.h"
#include "engine/World.h"
#include "ui/LocalizationAssistant.h"
#include "ui/Reference.h"
#include "ui/UISources.h"

namespace Kestrov::UI {

namespace {
constexpr const char* kUnavailable = "...";

struct WordTable {
    std::map<std::string, std::function<std::string()>> words;
    bool initialized = false;
};
WordTable& Table() { return Engine::World::Current().State<WordTable>(); }

std::string Number(long long value) { return std::to_string(value); }

template <class F>
std::string FromSession(F read) {
    // The session is fetched at each call, so the word follows a change of session; without one it
    // shows "..." and `read` is not called.
    auto session = UISources::current().Session();
    return session ? Number(read(*session)) : kUnavailable;
}
template <class F>
std::string FromDesign(F read) {
    auto design = UISources::current().Selected();
    return design ? Number(read(*design)) : kUnavailable;
}
std::string FromTimer(const std::function<std::optional<double>()>& source) {
    if (!source) return kUnavailable;
    auto seconds = source();
    return seconds ? DinaLabel::FormatTimer(*seconds) : kUnavailable;
}
}  // namespace

std::string DinaLabel::FormatTimer(double seconds) {
    if (seconds < 0) seconds = 0;
    // Fractions are dropped: 3725.9 becomes 3725 and prints as 01:02:05. Hours do not wrap at a
    // day, so 90000 seconds print as 25:00:00.
    const long long whole = static_cast<long long>(std::floor(seconds));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", whole / 3600, (whole / 60) % 60, whole % 60);
    return buffer;
}

void DinaLabel::Initialize() {
    WordTable& table = Table();
    // One filling per world is enough because the table holds functions, not values: each lookup
    // that calls one reads the sources afresh.
    if (table.initialized) return;
    table.initialized = true;
    auto& w = table.words;
    w["CurrentLevel"] = [] { return FromDesign([](auto& d) { return d.number; }); };
    w["CurrentScore"] = [] { return FromSession([](auto& s) { return s.score; }); };
    w["FirstStarScore"] = [] { return FromDesign([](auto& d) { return d.firstStarScore; }); };
    w["SecondStarScore"] = [] { return FromDesign([](auto& d) { return d.secondStarScore; }); };
    w["ThirdStarScore"] = [] { return FromDesign([](auto& d) { return d.thirdStarScore; }); };
    w["BestScore"] = [] {
        auto& sources = UISources::current();
        auto design = sources.Selected();
        // The score is asked for by the selected design's number, so both the design and the
        // source must exist before the call.
        if (!design || !sources.bestScore) return std::string(kUnavailable);
        return Number(sources.bestScore(design->number));
    };
    w["CurrentMoves"] = [] { return FromSession([](auto& s) { return s.movesLeft; }); };
    w["LifesCount"] = [] {
        auto& sources = UISources::current();
        if (!sources.itemCount) return std::string(kUnavailable);
        auto count = sources.itemCount("life");
        return count ? Number(count.value()) : std::string(kUnavailable);
    };
    w["ExtraLifesCount"] = [] {
        if (!UISources::current().itemCount) return std::string(kUnavailable);
        // A negative count is raised to 0, so -1 shows as "0".
        return Number(std::max(0, Reference::Get("ExtraLifes")));
    };
    w["LifeTimer"] = [] { return FromTimer(UISources::current().lifeTimerSeconds); };
    w["DailySpinTimer"] = [] { return FromTimer(UISources::current().dailySpinSeconds); };
    w["RewardedSpinTimer"] = [] { return FromTimer(UISources::current().rewardedSpinSeconds); };
    w["Curent User Level"] = [] {
        auto& source = UISources::current().userLevel;
        // An unset source and a source without a value both end as an empty optional, so one test
        // below covers the two.
        auto level = source ? source() : std::nullopt;
        return level ? Number(*level) : std::string(kUnavailable);
    };
    w["CurrentGoals"] = [] {
        auto& source = UISources::current().goalsLeft;
        auto text = source ? source() : std::nullopt;
        return text ? *text : std::string(kUnavailable);
    };
    w["ProductName"] = [] { return UISources::current().productName; };
    w["ProductVersion"] = [] { return UISources::current().productVersion; };
    w["ProductCompany"] = [] { return UISources::current().productCompany; };
}

const std::map<std::string, std::function<std::string()>>& DinaLabel::words() {
    Initialize();
    return Table().words;
}

std::string DinaLabel::ItemWord(const std::string& maskKey) {
    static const std::regex itemWordFormat("^([A-Za-z]+):([A-Za-z]+)");
    std::smatch match;
    // The key must start with two words of letters joined by a colon, the first being "item":
    // "item:life" asks for the count of "life". Other forms give "{N/A}", and an item for which
    // the source returns no count gives "{WrongKey}".
    if (!std::regex_search(maskKey, match, itemWordFormat) || match[1] != "item") return "{N/A}";
    auto& sources = UISources::current();
    if (!sources.itemCount) return kUnavailable;
    auto count = sources.itemCount(match[2]);
    return count ? Number(count.value()) : "{WrongKey}";
}

std::string DinaLabel::Render() const {
    std::string result = localized ? LocalizationAssistant::Text(key) : text;
    for (auto& mask : masks) {
        const std::string placeholder = "{" + mask.key + "}";
        // Checked before the value is computed, so an unknown word is logged only when the
        // template really uses it. Masks are applied in list order to the same string, which means
        // a value containing a later mask's placeholder has that replaced too.
        if (result.find(placeholder) == std::string::npos) continue;
        std::string value;
        if (mask.item) {
            value = ItemWord(mask.key);
        } else {
            auto it = words().find(mask.key);
            if (it == words().end()) {
                // An authoring error: the word table is fixed.
                Engine::LogError("DinaLabel: no word \"" + mask.key + "\"");
                // The placeholder stays visible in the text, and the remaining masks are still
                // applied.
                continue;
            }
            value = it->second();
        }
        // The search resumes behind the inserted value. An item mask with the key "N/A" gets the
        // value "{N/A}", equal to its own placeholder; searching again from the same position
        // would never end.
        for (size_t at = result.find(placeholder); at != std::string::npos;
             at = result.find(placeholder, at + value.size()))
            result.replace(at, placeholder.size(), value);
    }
    return result;
}

void DinaLabel::Refresh() {
    // Rendered once, so all text labels on the object receive the same string.
    const std::string rendered = Render();
    for (Engine::TextLabel* label : gameObject()->GetComponents<Engine::TextLabel>())
        label->SetText(rendered);
}

std::vector<std::string> DinaLabel::RequriedLocalizationKeys() const {
    if (localized) return {key};
    return {};
}

void DinaLabel::Awake() {
    Initialize();
    // The weak reference turns a refresh raised after this label is gone into a no-op. A disabled
    // label skips the event as well and catches up in OnEnable.
    Engine::WeakRef<DinaLabel> self(this);
    refresh_ = UISources::current().onRefresh.Connect([self] {
        if (self && self->isActiveAndEnabled()) self->Refresh();
    });
}

void DinaLabel::OnEnable() { Refresh(); }

void DinaLabel::Update() {
    if (!update) return;
    const double now = Engine::World::Current().clock().realtimeSinceStartup();
    // With a delay of 1 and the last timed refresh at 10.0, the next comes in the first frame at
    // 11.0 or later. Refreshes from the event or from OnEnable leave `lastTime` alone and so do
    // not postpone it.
    if (now - lastTime < delay) return;
    lastTime = now;
    Refresh();
}

}  // namespace Kestrov::UI
