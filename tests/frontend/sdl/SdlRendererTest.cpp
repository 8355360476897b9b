// The renderer redraws only what changed and keeps still commands in a layer; whatever path a frame
// takes, the picture must be the one a fresh renderer draws from the same list. Drawn headless with
// the software renderer on a surface.

#ifdef KESTROV_WITH_SDL

#include "BuildPaths.h"
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DrawList.h"
#include "frontend/sdl/SdlRenderer.h"

namespace {

using namespace Kestrov;

constexpr int kWidth = 200, kHeight = 300;

struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<FrontEnd::SdlRenderer> drawing;

    Target() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        drawing = std::make_unique<FrontEnd::SdlRenderer>(
            renderer, std::filesystem::path(KESTROV_CONTENT_DIR) / "sprites", true);
    }
    ~Target() {
        drawing.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&pixels[static_cast<size_t>(y) * kWidth],
                        static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch, kWidth * 4);
        return pixels;
    }
};

// A small scene: backdrop, two bars, a board of slots and chips, a text; `chipX` moves one chip.
// The list views `text`: it must outlive the list (literals, or strings the caller keeps).
Engine::DrawList Scene(float chipX, std::string_view text, bool withBar) {
    static const char* const kChips[] = {"ChipRed", "ChipBlue", "ChipGreen"};
    Engine::DrawList list;
    auto add = [&list](Engine::DrawCommand c) { list.commands.push_back(c); };
    Engine::DrawCommand clear;
    clear.kind = Engine::DrawCommand::Kind::Clear;
    clear.color = {0.1f, 0.1f, 0.2f, 1};
    add(clear);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            Engine::DrawCommand slot;
            slot.image = (x + y) % 2 ? "SlotDark" : "SlotLight";
            slot.center = {40.0f + x * 50, 100.0f + y * 50};
            slot.size = {50, 50};
            add(slot);
        }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            Engine::DrawCommand chip;
            chip.image = kChips[(x + y) % 3];
            chip.center = {40.0f + x * 50 + (x == 1 && y == 1 ? chipX : 0), 100.0f + y * 50};
            chip.size = {42, 42};
            add(chip);
        }
    if (withBar) {
        Engine::DrawCommand bar;  // A translucent bar over the board's top.
        bar.center = {100, 80};
        bar.size = {200, 30};
        bar.color = {0, 0, 0, 0.5f};
        add(bar);
    }
    Engine::DrawCommand label;
    label.kind = Engine::DrawCommand::Kind::Text;
    label.text = text;
    label.center = {100, 270};
    label.size = {24, 24};
    label.color = {1, 1, 0.5f, 1};
    add(label);
    return list;
}

class SdlRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    static void TearDownTestSuite() { TTF_Quit(); }

    // What a renderer that has seen nothing before draws for `list` (after its rasterisations settle).
    static std::vector<uint32_t> Fresh(const Engine::DrawList& list) {
        Target target;
        for (int i = 0; i < 3; ++i) {
            target.drawing->Invalidate();
            target.drawing->Draw(list);
        }
        return target.Pixels();
    }
};

TEST_F(SdlRendererTest, IncrementalFramesMatchAFreshDrawing) {
    struct Step {
        const char* what;
        float chipX;
        std::string text;
        bool withBar;
    };
    // Each step is drawn for 12 frames, long enough for the still commands to go into the layer.
    const std::vector<Step> steps = {
        {"the first picture", 0, "Moves 20", true},
        {"a chip moves right", 17, "Moves 20", true},
        {"the chip moves back", 0, "Moves 20", true},
        {"the text changes", 0, "Moves 19", true},
        {"a command goes away", 0, "Moves 19", false},
        {"a command comes back, the chip moves", -9, "Moves 19", true},
    };
    Target target;
    for (const auto& step : steps) {
        const Engine::DrawList list = Scene(step.chipX, step.text, step.withBar);
        for (int frame = 0; frame < 12; ++frame) {
            target.drawing->Draw(list);
            // The frame a sprite first shows it is drawn scaled from a coarse rasterisation, and
            // from the exact one from the next frame on.
            if (frame == 1 || frame == 11) {
                const auto expected = Fresh(list);
                const auto actual = target.Pixels();
                size_t differing = 0;
                for (size_t i = 0; i < actual.size(); ++i) differing += actual[i] != expected[i];
                EXPECT_EQ(differing, 0u) << step.what << ", frame " << frame;
            }
        }
    }
}

TEST_F(SdlRendererTest, TranslucentCommandsOverTheBareClearColourKeepTheirPixelsWhenDrawnFlattened) {
    // The scene's slots lie over the clear colour only, its bar over slots; a second bar and a
    // half-transparent slot picture at the top lie over nothing but the clear colour.
    Engine::DrawList list = Scene(0, "Moves 20", true);
    Engine::DrawCommand topBar;
    topBar.center = {100, 20};
    topBar.size = {200, 30};
    topBar.color = {0.06f, 0.14f, 0.21f, 0.88f};
    list.commands.push_back(topBar);
    Engine::DrawCommand faded;
    faded.image = "SlotLight";
    faded.center = {170, 48};  // Clear of both bars' edges.
    faded.size = {20, 20};
    faded.color = {1, 1, 1, 0.6f};
    list.commands.push_back(faded);
    struct Case {
        const char* what;
        bool invalidate;  // Every frame drawn whole, or only what changed.
    };
    for (const Case& c : {Case{"whole frames", true}, Case{"changed areas", false}}) {
        Target exact, flat;
        exact.drawing->SetFlattening(FrontEnd::SdlRenderer::Flattening::Off);
        flat.drawing->SetFlattening(FrontEnd::SdlRenderer::Flattening::OverClear);
        for (int frame = 0; frame < 14; ++frame) {
            // A chip moves now and then, so the changed-area frames replay over the layer.
            list.commands[10 + 4].center.x = 90.0f + static_cast<float>(frame / 5) * 3;
            for (Target* t : {&exact, &flat}) {
                if (c.invalidate) t->drawing->Invalidate();
                t->drawing->Draw(list);
            }
            const auto expected = exact.Pixels(), actual = flat.Pixels();
            size_t differing = 0;
            for (size_t i = 0; i < actual.size(); ++i) differing += actual[i] != expected[i];
            EXPECT_EQ(differing, 0u) << c.what << ", frame " << frame;
        }
        EXPECT_EQ(exact.drawing->lastFlattenedCommands(), 0u);
        // The nine slots, the top bar and the faded picture; not the bar over the slots, nor the chips.
        EXPECT_EQ(flat.drawing->lastFlattenedCommands(), 11u) << c.what;
    }
}

// The scene with effects playing at `frame`: bursts of particles in two far corners (inserted among
// the chips, growing and fading, gone after a while), a beam turned a quarter, a half or a three-
// quarter turn across the board, a sparkle at an odd angle; the text at the end stays put.
Engine::DrawList EffectScene(int frame, bool corners, bool beam) {
    Engine::DrawList list = Scene(0, "Moves 20", true);
    std::vector<Engine::DrawCommand> effects;
    auto particle = [&](const char* image, Engine::Vector2 at, float size, float alpha, float rotation) {
        Engine::DrawCommand c;
        c.image = image;
        c.center = at;
        c.size = {size, size};
        c.color = {1, 0.8f, 0.6f, alpha};
        c.rotation = rotation;
        effects.push_back(c);
    };
    if (corners) {
        const int count = frame < 6 ? frame : 6 - (frame - 6) / 2;  // Grows, then dies out.
        for (int k = 0; k < count; ++k) {
            const float t = static_cast<float>(frame + k);
            particle("Circle", {12.0f + k * 4 + t, 12.0f + k * 3}, 6 + t * 0.7f, 0.9f - t * 0.03f, 0);
            particle("Circle", {186.0f - k * 3 - t, 286.0f - k * 4}, 5 + t * 0.5f, 0.8f - t * 0.02f, 0);
        }
    }
    if (beam) {
        const float turns[] = {90, -90, 180, 270};
        Engine::DrawCommand c;
        c.image = "Beam";
        c.center = {90, 150};
        c.size = {150.0f + static_cast<float>(frame) * 3, 14};
        c.color = {0.6f, 0.8f, 1, 0.9f};
        c.rotation = turns[frame % 4];
        effects.push_back(c);
        particle("Sparkle", {90, 150}, 30, 0.7f, 17.0f * static_cast<float>(frame));
    }
    // After the chips (1 clear + 9 slots + 9 chips), before the bar and the text.
    list.commands.insert(list.commands.begin() + 19, effects.begin(), effects.end());
    return list;
}

TEST_F(SdlRendererTest, FramesRedrawnInSeveralAreasMatchWholeFrames) {
    struct Case {
        const char* what;
        bool corners, beam;
    };
    const Case cases[] = {
        {"bursts in two far corners", true, false},
        {"a turned beam", false, true},
        {"bursts and a beam", true, true},
    };
    for (const Case& c : cases) {
        Target partial, whole;
        // The board stands still first, so the still commands go into the layer.
        for (int frame = 0; frame < 12; ++frame)
            for (Target* t : {&partial, &whole}) t->drawing->Draw(Scene(0, "Moves 20", true));
        size_t mostAreas = 0;
        for (int frame = 0; frame < 20; ++frame) {
            const Engine::DrawList list = frame < 18 ? EffectScene(frame, c.corners, c.beam)
                                                     : Scene(0, "Moves 20", true);  // The effects end.
            whole.drawing->Invalidate();
            whole.drawing->Draw(list);
            partial.drawing->Draw(list);
            const auto& areas = partial.drawing->lastDamagedAreas();
            mostAreas = std::max(mostAreas, areas.size());
            for (size_t a = 0; a < areas.size(); ++a)
                for (size_t b = a + 1; b < areas.size(); ++b)
                    EXPECT_FALSE(SDL_HasIntersection(&areas[a], &areas[b]))
                        << c.what << ", frame " << frame << ": areas " << a << " and " << b << " overlap";
            EXPECT_LT(partial.drawing->lastDamagedPixels(), int64_t{kWidth} * kHeight)
                << c.what << ", frame " << frame << ": drawn whole";
            const auto expected = whole.Pixels(), actual = partial.Pixels();
            size_t differing = 0;
            for (size_t i = 0; i < actual.size(); ++i) differing += actual[i] != expected[i];
            EXPECT_EQ(differing, 0u) << c.what << ", frame " << frame;
        }
        if (c.corners) {
            EXPECT_GE(mostAreas, 2u) << c.what << ": the corners redrawn apart";
        }
    }
}

TEST_F(SdlRendererTest, QuarterTurnedSpritesFaceAsTheRenderersOwnTurn) {
    // Quarter turns are drawn from a turned copy; a hair off a quarter turn goes through the
    // renderer's own turning. The two pictures of a lopsided sprite (an arrow) must nearly agree.
    for (const float turn : {90.0f, 180.0f, 270.0f, -90.0f}) {
        auto draw = [](float rotation) {
            Target target;
            Engine::DrawList list;
            Engine::DrawCommand clear;
            clear.kind = Engine::DrawCommand::Kind::Clear;
            clear.color = {0, 0, 0, 1};
            list.commands.push_back(clear);
            Engine::DrawCommand arrow;
            arrow.image = "Arrow";
            arrow.center = {100, 150};
            arrow.size = {120, 60};
            arrow.rotation = rotation;
            list.commands.push_back(arrow);
            target.drawing->Draw(list);
            return target.Pixels();
        };
        const auto turned = draw(turn), reference = draw(turn + 0.01f);
        int64_t difference = 0, ink = 0;
        for (size_t i = 0; i < turned.size(); ++i)
            for (int shift : {0, 8, 16}) {
                const int a = (turned[i] >> shift) & 255, b = (reference[i] >> shift) & 255;
                difference += std::abs(a - b);
                ink += b;
            }
        ASSERT_GT(ink, 0) << "the arrow is drawn";
        EXPECT_LT(static_cast<double>(difference), 0.15 * static_cast<double>(ink)) << "turned by " << turn;
    }
}

TEST_F(SdlRendererTest, ChangesInFarCornersRedrawTheCornersOnly) {
    Target target;
    for (int frame = 0; frame < 12; ++frame) target.drawing->Draw(Scene(0, "Moves 20", true));
    // A particle appears in each corner, between the chips and the bar: the commands after them are
    // the same as before, only further on in the list.
    for (int frame = 0; frame < 3; ++frame) target.drawing->Draw(EffectScene(1, true, false));
    target.drawing->Draw(EffectScene(2, true, false));
    const auto& areas = target.drawing->lastDamagedAreas();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_LT(target.drawing->lastDamagedPixels(), 2 * 40 * 40)
        << "the two corners, not the box around them nor the bar and text after them";
}

TEST_F(SdlRendererTest, RedrawsOnlyTheChangedArea) {
    Target target;
    const auto still = Scene(0, "Moves 20", true);
    target.drawing->Draw(still);
    EXPECT_EQ(target.drawing->lastDamagedPixels(), int64_t{kWidth} * kHeight)
        << "the first frame is drawn whole";
    target.drawing->Draw(still);
    EXPECT_GT(target.drawing->lastDamagedPixels(), 0) << "the sprites again, from their exact rasterisations";
    target.drawing->Draw(still);
    EXPECT_EQ(target.drawing->lastDamagedPixels(), 0) << "nothing changed";
    target.drawing->Draw(Scene(5, "Moves 20", true));
    const int64_t moved = target.drawing->lastDamagedPixels();
    EXPECT_GT(moved, 42 * 42);
    EXPECT_LT(moved, 60 * 60) << "one chip moved by 5 pixels";
}

}  // namespace

#endif  // KESTROV_WITH_SDL
