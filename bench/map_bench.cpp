// The level map with 1,000 levels (the shipped levels repeated and renumbered; the first 500 won, so
// the map shows completed, current and locked buttons) scrolled fast: a flick of 300 pixels a frame
// (18,000 pixels a second), turned round at each end of the map, so locations are made and destroyed
// every few frames. One frame is the world's logic (the map's inertia, locations and buttons, the
// interface) plus building the draw list, and in a build with the window front end also drawing it
// with the SDL2 renderer into an offscreen 540 x 960 software target. The frame budget is 2 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/PlayScene.h"
#include "engine/DrawList.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "level/LevelAssistant.h"
#include "level/LevelDesign.h"
#include "meta/LevelMapAssistant.h"
#include "meta/LevelMapDisplayer.h"
#include "profile/CurrentUser.h"
#include "profile/ITimeSource.h"
#include "profile/TrueTime.h"
#include "ui/CPanel.h"
#include "ui/UIAssistant.h"

#ifdef KESTROV_WITH_SDL
#include <SDL.h>
#include <SDL_ttf.h>

#include "frontend/sdl/SdlRenderer.h"
#endif

using namespace Kestrov;

namespace {

constexpr int kLevels = 1000;
constexpr float kFlick = 300;  // Pixels a frame.

class NoTimeSource : public Profile::ITimeSource {
public:
    void Start() override {}
    Profile::TimeSourcePoll Poll() override {
        return {Profile::TimeSourcePoll::Status::Failed, std::nullopt};
    }
};

struct Fixture {
    Engine::World world{42};
    std::optional<App::PlayScene> scene;
    Meta::LevelMapDisplayer* map = nullptr;
    float direction = -1;  // Down first: towards the later levels.

    Fixture() {
        Engine::WorldScope scope(world);
        Profile::TrueTime::SetTimeSource(std::make_shared<NoTimeSource>());
        scene = App::PlayScene::Build(world).value();
        world.RunUntil(
            [this] { return scene->CurrentPage() == "LaunchMenu" && UI::CPanel::uiAnimation() == 0; }, 10);
        auto* catalogue = Level::LevelAssistant::main();
        const size_t shipped = catalogue->designs.size();
        for (int number = static_cast<int>(shipped) + 1; number <= kLevels; ++number) {
            auto copy = std::make_shared<Level::LevelDesign>(*catalogue->designs[(number - 1) % shipped]);
            copy->number = number;
            catalogue->designs.push_back(copy);
        }
        Profile::CurrentUser* user = Profile::CurrentUser::main();
        for (int level = 1; level <= kLevels / 2; ++level)
            user->UpdateLevelStatistic(
                level, [level](Profile::User::LevelStatistic& s) { s.bestScore = 400 * (level % 4); });
        UI::UIAssistant::main()->ShowPage("LevelList", true);
        world.RunFrames(5);
        map = scene->interface()->GetComponentInChildren<Meta::LevelMapDisplayer>();
    }

    // The flick goes on; at an end of the map (where the map stops it) it turns round.
    void Flick() {
        if (map->inertion.y == 0) direction = -direction;
        map->inertion = {0, direction * kFlick};
    }
};

void LogicAndDrawList_MapScrollingFast(benchmark::State& state) {
    Fixture fixture;
    Engine::WorldScope scope(fixture.world);
    if (!fixture.map) {
        state.SkipWithError("the level map is missing");
        return;
    }
    Engine::DrawList list;
    const Engine::Vector2 screen = Engine::Screen::current().size();
    for (auto _ : state) {
        fixture.Flick();
        fixture.world.Frame();
        list.Build(fixture.world, screen);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
    state.counters["locations"] = static_cast<double>(
        Meta::LevelMapAssistant::main() ? Meta::LevelMapAssistant::main()->GetLocationCount() : 0);
}
BENCHMARK(LogicAndDrawList_MapScrollingFast)->Unit(benchmark::kMicrosecond);

#ifdef KESTROV_WITH_SDL
void DrawnOffscreen_MapScrollingFast(benchmark::State& state) {
    if (TTF_Init() != 0) {
        state.SkipWithError("SDL_ttf does not start");
        return;
    }
    {
        Fixture fixture;
        Engine::WorldScope scope(fixture.world);
        const Engine::Vector2 screen = Engine::Screen::current().size();
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(
            0, static_cast<int>(screen.x), static_cast<int>(screen.y), 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
        {
            FrontEnd::SdlRenderer drawing(renderer, fixture.world.resources().root() / "sprites", true);
            Engine::DrawList list;
            // Rasterise the pictures and texts once (a full pass over the map), as a player's first
            // scroll does.
            for (int i = 0; i < 400; ++i) {
                fixture.Flick();
                fixture.world.Frame();
                list.Build(fixture.world, screen);
                drawing.Draw(list);
            }
            for (auto _ : state) {
                fixture.Flick();
                fixture.world.Frame();
                list.Build(fixture.world, screen);
                drawing.Draw(list);
            }
            state.counters["commands"] = static_cast<double>(list.commands.size());
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    TTF_Quit();
}
BENCHMARK(DrawnOffscreen_MapScrollingFast)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
