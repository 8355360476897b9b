#include "session/SessionInfo.h"

#include <algorithm>

#include "engine/World.h"
#include "field/IChipPhysic.h"
#include "kit/URandom.h"
#include "kit/Utils.h"
#include "level/ItemColorUtils.h"
#include "level/Project.h"

namespace Kestrov::Session {

namespace {
struct CurrentSession {
    std::shared_ptr<SessionInfo> session;
};

int32_t WrapMultiply(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

void DrawUnknownColor(Level::LevelParameter& parameter, const std::vector<Level::ItemColor>& colors) {
    if (parameter.ItemColor != Level::ItemColor::Unknown) return;
    if (auto drawn = Kit::Utils::GetRandom(colors)) parameter.ItemColor = *drawn;
}
// The content's first "color" parameter, or null.
Level::LevelParameter* ColorParameter(Level::SlotContent& content) {
    for (Level::LevelParameter& parameter : content.parameters)
        if (parameter.name == "color") return &parameter;
    return nullptr;
}
}  // namespace

SessionInfo::SessionInfo() = default;

SessionInfo::SessionInfo(const Level::LevelDesign& design) {
    if (!design.IsLoaded()) {
        auto loaded = design.Load();
        if (loaded.ok()) {
            design_ = std::make_shared<Level::LevelDesign>(loaded.value().Clone());
        } else {
            Engine::LogError("The level " + std::to_string(design.number) + " could not be loaded: " + loaded.error());
            design_ = std::make_shared<Level::LevelDesign>(design.Clone());
        }
    } else {
        design_ = std::make_shared<Level::LevelDesign>(design.Clone());
    }
    SetMask();
    Bake(ColorGeneration::On);
}

SessionInfo* SessionInfo::current() {
    Engine::World* world = Engine::World::CurrentOrNull();
    return world ? world->State<CurrentSession>().session.get() : nullptr;
}

void SessionInfo::SetCurrent(std::shared_ptr<SessionInfo> session) {
    Engine::World::Current().State<CurrentSession>().session = std::move(session);
}

void SessionInfo::SetDesign(const Level::LevelDesign& design) {
    if (baked_) return;
    design_ = std::make_shared<Level::LevelDesign>(design.Clone());
}

void SessionInfo::SetMask() {
    if (baked_ || !design_) return;
    colorMask = GetMask(*design_);
}

void SessionInfo::SetMask(ColorMask mask) {
    if (baked_) return;
    colorMask = std::move(mask);
}

SessionInfo::ColorMask SessionInfo::GetMask(const Level::LevelDesign& design) {
    const std::vector<Level::ItemColor>& physical = Level::ItemColorUtils::physiscalColors();
    Kit::URandom random(WrapMultiply(design.number, Level::Project::randomSeed()));
    std::vector<Level::ItemColor> list;
    if (!design.randomizeColors && !design.mask->empty()) {
        list = *design.mask;
    } else if (!design.randomizeColors) {
        const int count = std::clamp(design.colorCount, 0, static_cast<int>(physical.size()));
        list.assign(physical.begin(), physical.begin() + count);
    } else {
        for (Level::ItemColor color : Kit::Utils::Unsort(physical, &random))
            if (static_cast<int>(color) < 10) list.push_back(color);
    }
    for (Level::ItemColor& color : list) {
        if (color != Level::ItemColor::Unknown) continue;
        std::vector<Level::ItemColor> free;
        for (Level::ItemColor c : physical)
            if (std::find(list.begin(), list.end(), c) == list.end()) free.push_back(c);
        if (auto drawn = Kit::Utils::GetRandom(free)) color = *drawn;
    }
    ColorMask mask;
    const int count = std::min({design.colorCount, static_cast<int>(physical.size()), static_cast<int>(list.size())});
    for (int i = 0; i < count; ++i) mask[physical[static_cast<size_t>(i)]] = list[static_cast<size_t>(i)];
    return mask;
}

void SessionInfo::Bake(ColorGeneration colorGeneration) {
    if (!design_) return;
    Level::LevelDesign& d = *design_;
    activeArea_ = d.area();
    if (colorGeneration == ColorGeneration::On) {
        // The rule's fair colouring of the start position comes with the rule engine; without a rule
        // every unknown colour is drawn from the design colours, then all are mapped through the mask.
        std::vector<Level::ItemColor> colors;
        for (auto& [key, value] : colorMask) colors.push_back(key);
        for (Level::SlotSettings& cell : d.slots)
            for (Level::SlotContent& content : cell.content)
                if (Level::LevelParameter* color = ColorParameter(content)) DrawUnknownColor(*color, colors);
        for (Level::SlotSettings& cell : d.slots) {
            for (Level::SlotContent& content : cell.content) {
                if (content.type != Level::SlotContent::Type::Chip && content.type != Level::SlotContent::Type::Block)
                    continue;
                Level::LevelParameter* color = ColorParameter(content);
                if (!color || !Level::ItemColorUtils::IsPhysicalColor(color->ItemColor)) continue;
                if (auto it = colorMask.find(color->ItemColor); it != colorMask.end()) color->ItemColor = it->second;
            }
        }
    }
    if (d.deep) {
        // Without a deep-level goal the window starts at the top of the field.
        deepIndex = std::max(0, d.deepHeight - d.height());
        activeArea_ = Kit::area({0, deepIndex}, d.fieldSize);
    }
    chipPhysic = Field::IChipPhysic::ForName(d.chipPhysic);
    baked_ = true;
}

void SessionInfo::SetMode(Rules::PlayingMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    Level::Project::onPlayingModeChanged().Invoke(mode);
}

bool SessionInfo::BurnMove() {
    if (!design_ || design_->movesCount < 1) return false;
    --design_->movesCount;
    return true;
}

void SessionInfo::AddMove() {
    if (design_) ++design_->movesCount;
}

void SessionInfo::AddScorePoint(int count) {
    score += count;
    Level::Project::onScoreChanged().Invoke();
    const int stars = GetStarCount();
    if (stars != starCount) {
        starCount = stars;
        Level::Project::onReachedTheStar().Invoke();
    }
}

int SessionInfo::GetStarCount() const {
    if (!design_) return 0;
    if (score >= design_->thirdStarScore) return 3;
    if (score >= design_->secondStarScore) return 2;
    if (score >= design_->firstStarScore) return 1;
    return 0;
}

}  // namespace Kestrov::Session
