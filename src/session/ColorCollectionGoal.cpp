/*
 * Keeps a separate number to destroy for each colour and counts chips down as they are about to be
 * destroyed. SetInfo translates design colours through the session's mask and fills two
 * structures: colorTarget, keyed by the colour in play, and designOrder_, which remembers which
 * design index each one came from. Events, counters and slot ratings work with the colour in play;
 * OpenParts and saving go back through designOrder_. GetCurrentCounters records the counters it
 * makes, so that later collections can be directed to them.
 */
#include "session/ColorCollectionGoal.h"

#include <charconv>

#include "field/IColored.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "level/ItemColorUtils.h"
#include "level/Project.h"
#include "session/SessionInfo.h"

namespace Kestrov::Session {

namespace {
// An index outside the palette gives Unknown, which the callers use as the end of the list.
Level::ItemColor DesignColor(int index) {
    const auto& physical = Level::ItemColorUtils::physiscalColors();
    return index >= 0 && index < static_cast<int>(physical.size()) ? physical[static_cast<size_t>(index)]
                                                                   : Level::ItemColor::Unknown;
}
// A colour the mask does not mention stands for itself.
Level::ItemColor Masked(const SessionInfo::ColorMask& mask, Level::ItemColor color) {
    auto it = mask.find(color);
    return it == mask.end() ? color : it->second;
}
}  // namespace

void ColorCollectionGoal::SetInfo(const Level::LevelGoalInfo& goalInfo, SessionInfo& session) {
    ILevelGoal::SetInfo(goalInfo, session);
    Listen(Level::Project::onSlotContentPrepareToDestroy().Connect(
        [this](Field::ISlotContent* content) { OnPrepareToDestroy(content); }));
    // Cleared first, so a repeated call does not mix old colours with new ones.
    colorTarget.clear();
    designOrder_.clear();
    // Here "count" is the number of colours, while "count_0", "count_1" and so on hold the
    // amounts. If the mask turns the first physical colour into Blue and "count_0" is 10, then
    // colorTarget[Blue] becomes 10 and designOrder_ starts with Blue.
    const int entries = IntParameter(goalInfo, "count");
    for (int i = 0; i < entries; ++i) {
        const Level::ItemColor design = DesignColor(i);
        if (design == Level::ItemColor::Unknown) break;
        const Level::ItemColor inPlay = Masked(session.colorMask, design);
        colorTarget[inPlay] = IntParameter(goalInfo, CountName(i));
        designOrder_.push_back(inPlay);
    }
}

void ColorCollectionGoal::OnPrepareToDestroy(Field::ISlotContent* content) {
    if (!content) return;
    const Field::IColored* colored = content->colored();
    if (!colored) return;
    const Level::ItemColor color = colored->color();
    auto it = colorTarget.find(color);
    if (it == colorTarget.end() || it->second <= 0) return;
    // The counter is optional: when none was made for this colour, or it no longer exists, Collect
    // gets null.
    TargetCounter* target = nullptr;
    if (auto c = colorCounters.find(color);
        c != colorCounters.end() && c->second.get() && c->second->exists())
        target = c->second.get();
    // The amount changes inside the callback, which may run after the goal has gone, hence the
    // weak reference. Several chips can be accepted before their callbacks run, so an amount may
    // drop below zero; the checks treat that as finished.
    Engine::WeakRef<ColorCollectionGoal> self(this);
    Collect(content, target, color, [self, color] {
        if (ColorCollectionGoal* goal = self.get()) --goal->colorTarget[color];
    });
}

std::vector<std::string> ColorCollectionGoal::OpenParts() {
    std::vector<std::string> open;
    const std::string name = info.type.empty() ? std::string(TypeName()) : info.type;
    // The position in designOrder_ is the design index, so the name uses the design colour while
    // the amount is looked up by the colour in play.
    for (size_t i = 0; i < designOrder_.size(); ++i) {
        auto it = colorTarget.find(designOrder_[i]);
        if (it == colorTarget.end() || it->second <= 0) continue;
        open.push_back(name + " " + std::string(Level::ItemColorUtils::Name(DesignColor(static_cast<int>(i)))));
    }
    return open;
}

// A goal without any colours counts as complete.
bool ColorCollectionGoal::IsComplete() {
    for (const auto& [color, left] : colorTarget)
        if (left > 0) return false;
    return true;
}

std::vector<TargetCounter*> ColorCollectionGoal::GetCurrentCounters(SessionInfo&) {
    std::vector<TargetCounter*> result;
    for (const auto& [color, left] : colorTarget) {
        auto* made = TargetCounter::Make<TargetCounterColor>(counter);
        made->SetColor(color);
        made->SetGoal(this);
        // Replaces the counter remembered for this colour, so collections go to the latest one
        // made.
        colorCounters[color] = made;
        result.push_back(made);
    }
    return result;
}

std::vector<TargetCounter*> ColorCollectionGoal::GetPreviewCounters(ILevelGoal* goal,
                                                                    const Level::LevelDesign& design,
                                                                    const Level::LevelGoalInfo& goalInfo,
                                                                    PreviewType type) {
    std::vector<TargetCounter*> result;
    // Current amounts exist only in a running goal; without one of this type the list stays empty.
    if (type == PreviewType::Current) {
        auto* live = dynamic_cast<ColorCollectionGoal*>(goal);
        if (!live) return result;
        for (const auto& [color, left] : live->colorTarget) {
            auto* made = TargetCounter::Make<TargetCounterColor>(counter);
            made->SetColor(color);
            made->SetGoal(live);
            // ShowValue finds the amount by the counter's colour, so SetColor has to come first.
            live->ShowValue(made);
            result.push_back(made);
        }
        return result;
    }
    // Target and Complete previews need no running goal: the mask is taken from the design itself.
    const SessionInfo::ColorMask mask = SessionInfo::GetMask(design);
    const int entries = IntParameter(goalInfo, "count");
    for (int i = 0; i < entries; ++i) {
        const Level::ItemColor designColor = DesignColor(i);
        if (designColor == Level::ItemColor::Unknown) break;
        auto* made = TargetCounter::Make<TargetCounterColor>(counter);
        made->SetColor(Masked(mask, designColor));
        if (type == PreviewType::Complete) {
            made->Complete();
        } else {
            made->ShowValue(std::to_string(IntParameter(goalInfo, CountName(i))));
        }
        result.push_back(made);
    }
    return result;
}

// Counters without a colour are left untouched. A colour that has no target here is shown as
// complete.
void ColorCollectionGoal::ShowValue(TargetCounter* target) {
    auto* colored = dynamic_cast<TargetCounterColor*>(target);
    if (!colored) return;
    auto it = colorTarget.find(colored->color);
    const int left = it == colorTarget.end() ? 0 : it->second;
    if (left < 1) {
        target->Complete();
    } else {
        target->ShowValue(std::to_string(left));
    }
}

// Only a slot whose physical colour is still wanted earns the destroy reward; a finished colour
// rates 0.
int ColorCollectionGoal::GetAssess(const Field::Slot* slot) const {
    if (!slot) return 0;
    const Level::ItemColor color = slot->color();
    if (!Level::ItemColorUtils::IsPhysicalColor(color)) return 0;
    auto it = colorTarget.find(color);
    if (it == colorTarget.end() || it->second <= 0) return 0;
    return DestroyReward(slot->GetCurrentContent());
}

void ColorCollectionGoal::Serialize(pugi::xml_node element) const {
    // Written in design-colour order, the order "count_i" is read back in, so a resumed session
    // gives every colour its own target even when the mask reorders the colours.
    std::string text;
    std::vector<Level::ItemColor> order = designOrder_;
    // Since colorTarget is public, its size may differ from the remembered order; the map's own
    // order is used then.
    if (order.size() != colorTarget.size()) {
        order.clear();
        for (const auto& [color, left] : colorTarget) order.push_back(color);
    }
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0) text += ",";
        auto it = colorTarget.find(order[i]);
        text += std::to_string(it == colorTarget.end() ? 0 : it->second);
    }
    element.append_attribute("count") = text.c_str();
}

// Splits the saved list back into the parameters SetInfo reads: "3,0,7" gives "count_0" 3,
// "count_1" 0, "count_2" 7 and "count" 3. Finished colours keep their 0, because leaving one out
// would shift the later amounts to other colours.
void ColorCollectionGoal::Deserialize(pugi::xml_node element, Level::LevelGoalInfo& goalInfo) const {
    const std::string text = element.attribute("count").as_string();
    int n = 0;
    size_t start = 0;
    while (!text.empty() && start <= text.size()) {
        const size_t end = text.find(',', start);
        const std::string part =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A damaged number counts as nothing left rather than stopping the resume.
        int value = 0;
        // from_chars leaves value at 0 when the part does not start with a number or does not fit
        // an int; for "12x" it stores 12.
        std::from_chars(part.data(), part.data() + part.size(), value);
        goalInfo[CountName(n)].SetInt(value);
        ++n;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    goalInfo["count"].SetInt(n);
}

}  // namespace Kestrov::Session
