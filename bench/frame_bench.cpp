// One frame of `kestrov play`: the world's logic (components, routines, the interface) plus building
// the draw list, and, in a build with the window front end, replaying it with the SDL2 renderer into
// an offscreen 540 x 960 software target. Scenes: the launch menu, the level list, and the field page
// over a 9 x 9 board of slot backgrounds and chips (the board as the field will draw it).
// Drawn three ways: as the renderer does it (only what changed since the previous frame), with one
// chip of the board moving every frame (a swap in progress), with all 81 chips moving every frame
// (the board falling), and the whole picture every frame (the worst case, as after a change of the
// window's size).

#include <benchmark/benchmark.h>

#include "app/PlayScene.h"
#include "engine/DrawList.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/World.h"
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

enum class Scene { LaunchMenu, LevelList, Field };

// Trusted time that never comes: the measured frames do no network work.
class NoTimeSource : public Profile::ITimeSource {
public:
    void Start() override {}
    Profile::TimeSourcePoll Poll() override { return {Profile::TimeSourcePoll::Status::Failed, std::nullopt}; }
};

// A world at the given page, settled (no panel animating).
struct Fixture {
    Engine::World world{42};
    std::optional<App::PlayScene> scene;
    Engine::GameObject* movingChip = nullptr;  // One chip of the board (field scene only).
    std::vector<Engine::GameObject*> chips;    // All of them.

    explicit Fixture(Scene which) {
        Engine::WorldScope scope(world);
        Profile::TrueTime::SetTimeSource(std::make_shared<NoTimeSource>());
        scene = App::PlayScene::Build(world).value();
        world.RunUntil(
            [this] { return scene->CurrentPage() == "LaunchMenu" && UI::CPanel::uiAnimation() == 0; }, 10);
        auto* ui = UI::UIAssistant::main();
        if (which == Scene::LevelList) ui->ShowPage("LevelList", true);
        if (which == Scene::Field) {
            ui->ShowPage("Field", true);
            BuildBoard();
        }
        world.RunFrames(5);
    }

    // 81 slot backgrounds and 81 chips in the six colours under the field camera.
    void BuildBoard() {
        const char* chips[] = {"ChipRed", "ChipGreen", "ChipBlue", "ChipYellow", "ChipPurple", "ChipOrange"};
        auto* field = Engine::GameObject::Create("Field");
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                auto* slot = Engine::GameObject::Create("Slot", field);
                slot->localPosition = {(x - 4) * 0.7f, (y - 4) * 0.7f, 0};
                auto* background = slot->AddComponent<Engine::Sprite>();
                background->image = (x + y) % 2 ? "SlotDark" : "SlotLight";
                background->size = {0.7f, 0.7f};
                auto* chip = Engine::GameObject::Create("Chip", slot);
                auto* picture = chip->AddComponent<Engine::Sprite>();
                picture->image = chips[(x * 7 + y * 3) % 6];
                picture->size = {0.6f, 0.6f};
                picture->order = 1;
                if (x == 4 && y == 4) movingChip = chip;
                this->chips.push_back(chip);
            }
    }
};

void Frame(benchmark::State& state, Scene which) {
    Fixture fixture(which);
    Engine::WorldScope scope(fixture.world);
    Engine::DrawList list;
    const Engine::Vector2 screen = Engine::Screen::current().size();
    for (auto _ : state) {
        fixture.world.Frame();
        list.Build(fixture.world, screen);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
}

void LogicAndDrawList_LaunchMenu(benchmark::State& state) { Frame(state, Scene::LaunchMenu); }
void LogicAndDrawList_LevelList(benchmark::State& state) { Frame(state, Scene::LevelList); }
void LogicAndDrawList_FieldPage(benchmark::State& state) { Frame(state, Scene::Field); }
BENCHMARK(LogicAndDrawList_LaunchMenu);
BENCHMARK(LogicAndDrawList_LevelList);
BENCHMARK(LogicAndDrawList_FieldPage);

#ifdef KESTROV_WITH_SDL
enum class Redraw { Changed, ChipMoving, BoardFalling, Whole };

void Drawn(benchmark::State& state, Scene which, Redraw redraw) {
    if (TTF_Init() != 0) {
        state.SkipWithError("SDL_ttf does not start");
        return;
    }
    {
        Fixture fixture(which);
        Engine::WorldScope scope(fixture.world);
        const Engine::Vector2 screen = Engine::Screen::current().size();
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(
            0, static_cast<int>(screen.x), static_cast<int>(screen.y), 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
        {
            FrontEnd::SdlRenderer drawing(renderer, fixture.world.resources().root() / "sprites", true);
            Engine::DrawList list;
            // Texts are fitted with the renderer's font metrics, as in the window.
            list.measureText = [&drawing](std::string_view line, float lineHeight, bool bold) {
                return drawing.MeasureText(line, lineHeight, bold);
            };
            // Rasterise the pictures and texts once, as the first frames in the window do.
            for (int i = 0; i < 3; ++i) {
                list.Build(fixture.world, screen);
                drawing.Draw(list);
            }
            int64_t frame = 0, pixels = 0;
            for (auto _ : state) {
                fixture.world.Frame();
                if (redraw == Redraw::ChipMoving && fixture.movingChip)
                    fixture.movingChip->localPosition.y = 0.05f * static_cast<float>(frame % 10);
                if (redraw == Redraw::BoardFalling)
                    for (auto* chip : fixture.chips) chip->localPosition.y = 0.05f * static_cast<float>(frame % 10);
                if (redraw == Redraw::Whole) drawing.Invalidate();
                list.Build(fixture.world, screen);
                drawing.Draw(list);
                pixels += drawing.lastDamagedPixels();
                ++frame;
            }
            state.counters["commands"] = static_cast<double>(list.commands.size());
            state.counters["redrawnPixels"] = frame ? static_cast<double>(pixels) / static_cast<double>(frame) : 0;
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    TTF_Quit();
}

void DrawnOffscreen_LaunchMenu(benchmark::State& state) { Drawn(state, Scene::LaunchMenu, Redraw::Changed); }
void DrawnOffscreen_LevelList(benchmark::State& state) { Drawn(state, Scene::LevelList, Redraw::Changed); }
void DrawnOffscreen_FieldPage(benchmark::State& state) { Drawn(state, Scene::Field, Redraw::Changed); }
void DrawnOffscreen_FieldPageChipMoving(benchmark::State& state) {
    Drawn(state, Scene::Field, Redraw::ChipMoving);
}
void DrawnOffscreen_FieldPageBoardFalling(benchmark::State& state) {
    Drawn(state, Scene::Field, Redraw::BoardFalling);
}
void DrawnOffscreen_LaunchMenuWhole(benchmark::State& state) { Drawn(state, Scene::LaunchMenu, Redraw::Whole); }
void DrawnOffscreen_FieldPageWhole(benchmark::State& state) { Drawn(state, Scene::Field, Redraw::Whole); }
BENCHMARK(DrawnOffscreen_LaunchMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawnOffscreen_LevelList)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawnOffscreen_FieldPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawnOffscreen_FieldPageChipMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawnOffscreen_FieldPageBoardFalling)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawnOffscreen_LaunchMenuWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawnOffscreen_FieldPageWhole)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
