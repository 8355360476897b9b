// One frame of `kestrov play` while effects play over the 9 x 9 board of the field page: every
// third of a second a whole row of chips bursts (nine tinted particle bursts, as a big cascade
// leaves) and every second a bomb goes off (the explosion and four beams of a cross bomb), all with
// the shipped prototype file's shapes. Measured as the world's logic plus building the draw list,
// and, in a build with the window front end, also replayed by the SDL2 renderer into an offscreen
// 540 x 960 software target (only what changed is redrawn; effects change every frame).

#include <benchmark/benchmark.h>

#include "app/PlayScene.h"
#include "contents/LineBlast.h"
#include "engine/DrawList.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/World.h"
#include "field/IEffect.h"
#include "kit/Content.h"
#include "ui/CPanel.h"
#include "ui/UIAssistant.h"

#ifdef KESTROV_WITH_SDL
#include <SDL.h>
#include <SDL_ttf.h>

#include "frontend/sdl/SdlRenderer.h"
#endif

using namespace Kestrov;

namespace {

struct Fixture {
    bool blasts = true;  // Bombs go off too, not only rows of chips.
    Engine::World world{42};
    std::optional<App::PlayScene> scene;
    Engine::GameObject* board = nullptr;
    int64_t frame = 0;

    explicit Fixture(bool withBlasts) : blasts(withBlasts) {
        Engine::WorldScope scope(world);
        scene = App::PlayScene::Build(world).value();
        world.RunUntil(
            [this] { return scene->CurrentPage() == "LaunchMenu" && UI::CPanel::uiAnimation() == 0; }, 10);
        UI::UIAssistant::main()->ShowPage("Field", true);
        const char* chips[] = {"ChipRed", "ChipGreen", "ChipBlue", "ChipYellow", "ChipPurple", "ChipOrange"};
        board = Engine::GameObject::Create("Field");
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                auto* slot = Engine::GameObject::Create("Slot", board);
                slot->localPosition = Cell(x, y);
                auto* background = slot->AddComponent<Engine::Sprite>();
                background->image = (x + y) % 2 ? "SlotDark" : "SlotLight";
                background->size = {0.7f, 0.7f};
                auto* picture = Engine::GameObject::Create("Chip", slot)->AddComponent<Engine::Sprite>();
                picture->image = chips[(x * 7 + y * 3) % 6];
                picture->size = {0.6f, 0.6f};
                picture->order = 1;
            }
        world.RunFrames(5);
    }
    static Engine::Vector3 Cell(int x, int y) { return {(x - 4) * 0.7f, (y - 4) * 0.7f, 0}; }

    // One frame: the effects due now are emitted, then the world runs.
    void Step() {
        if (frame % 20 == 0) {
            const int row = static_cast<int>((frame / 20) % 9);
            for (int x = 0; x < 9; ++x)
                if (Field::IEffect* burst = Field::IEffect::Emit("ChipBurst", Cell(x, row), board)) {
                    burst->Repaint(static_cast<Level::ItemColor>((x + row) % 6));
                    burst->Play();
                }
        }
        if (blasts && frame % 60 == 30) {
            const Engine::Vector3 at = Cell(4, static_cast<int>((frame / 60) % 9));
            if (Field::IEffect* explosion = Field::IEffect::Emit("Explosion", at, board)) explosion->Play();
            if (Field::IEffect* beam = Field::IEffect::Emit("LineExplosionEffect", at, board)) {
                beam->Repaint(Level::ItemColor::Blue);
                Contents::LineBlast::OrientEffect(beam->gameObject(), {Kit::Side::Top, Kit::Side::Right,
                                                                       Kit::Side::Bottom, Kit::Side::Left});
                beam->Play();
            }
        }
        world.Frame();
        ++frame;
    }
};

void LogicAndDrawList_FieldWithEffects(benchmark::State& state) {
    Fixture fixture(state.range(0) != 0);
    Engine::WorldScope scope(fixture.world);
    Engine::DrawList list;
    const Engine::Vector2 screen = Engine::Screen::current().size();
    if (!Kit::Content::GetPrototype("ChipBurst")) state.SkipWithError("the prototype file has no ChipBurst");
    size_t commands = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        fixture.Step();
        list.Build(fixture.world, screen);
        benchmark::DoNotOptimize(list.commands.data());
        commands += list.commands.size();
        ++frames;
    }
    state.counters["commands"] = frames ? static_cast<double>(commands) / static_cast<double>(frames) : 0;
}
// Argument: 0 = rows of bursts only, 1 = with the blasts.
BENCHMARK(LogicAndDrawList_FieldWithEffects)->Arg(0)->Arg(1);

#ifdef KESTROV_WITH_SDL
void DrawnOffscreen_FieldWithEffects(benchmark::State& state) {
    if (TTF_Init() != 0) {
        state.SkipWithError("SDL_ttf does not start");
        return;
    }
    {
        Fixture fixture(state.range(0) != 0);
        Engine::WorldScope scope(fixture.world);
        const Engine::Vector2 screen = Engine::Screen::current().size();
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(
            0, static_cast<int>(screen.x), static_cast<int>(screen.y), 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
        {
            FrontEnd::SdlRenderer drawing(renderer, fixture.world.resources().root() / "sprites", true);
            Engine::DrawList list;
            // A second of effects first, so their pictures are rasterised as in the window.
            for (int i = 0; i < 60; ++i) {
                fixture.Step();
                list.Build(fixture.world, screen);
                drawing.Draw(list);
            }
            int64_t frames = 0, pixels = 0;
            for (auto _ : state) {
                fixture.Step();
                list.Build(fixture.world, screen);
                drawing.Draw(list);
                pixels += drawing.lastDamagedPixels();
                ++frames;
            }
            state.counters["redrawnPixels"] =
                frames ? static_cast<double>(pixels) / static_cast<double>(frames) : 0;
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    TTF_Quit();
}
BENCHMARK(DrawnOffscreen_FieldWithEffects)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
