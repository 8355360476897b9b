/*
 * Opens an SDL window, turns its events into the engine's pointer, wheel and key input, and passes
 * drawing, text measuring and sound on to an SdlRenderer and an SdlAudio that it owns. Open has to
 * succeed before events are pumped or frames drawn, since both use the window and renderer it
 * makes. Screen holds the renderer's size in pixels: UpdateScreenSize writes it, and PumpEvents
 * scales pointer positions to it. Render leaves the finished frame on the renderer's output, where
 * a screenshot can read it until Present shows it.
 */
#include "frontend/sdl/SdlFrontEnd.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/DrawList.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "frontend/sdl/SdlAudio.h"
#include "frontend/sdl/SdlRenderer.h"

namespace Kestrov::FrontEnd {

namespace {
// The character a key types: its own, a capital letter with shift (or caps lock), "_" for shift and "-".
char TypedCharacter(const SDL_Keysym& key) {
    const char c = static_cast<char>(key.sym);
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    // Shift and caps lock cancel out: on the "a" key one of them alone gives 'A', both or neither
    // give 'a'. The cast to char loses nothing because PumpEvents passes on only codes 32 to 126.
    if (c >= 'a' && c <= 'z' && (shift != ((key.mod & KMOD_CAPS) != 0)))
        return static_cast<char>(c - 'a' + 'A');
    if (c == '-' && shift) return '_';
    return c;
}
}  // namespace

SdlFrontEnd::SdlFrontEnd() = default;

SdlFrontEnd::~SdlFrontEnd() {
    // The reverse of Open. The drawing goes first because its textures belong to renderer_ and its
    // fonts need SDL_ttf still running; the renderer goes before its window, and SDL_Quit comes
    // last. The tests are needed because Open can return part way and leave the later members
    // unset.
    drawing_.reset();
    audio_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (imageStarted_) IMG_Quit();
    if (ttfStarted_) TTF_Quit();
    if (videoStarted_) SDL_Quit();
}

Engine::Result<void> SdlFrontEnd::Open(const std::string& title, int width, int height) {
    // Touches arrive as finger events; the mouse copies SDL makes of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // "1" asks for linear filtering of scaled textures. SDL reads the hint when a texture is
    // created, so it is set before there are any.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Engine::Error{std::string("SDL: ") + SDL_GetError()};
    videoStarted_ = true;
    if (TTF_Init() != 0) return Engine::Error{std::string("SDL_ttf: ") + TTF_GetError()};
    ttfStarted_ = true;
    IMG_Init(IMG_INIT_PNG);
    imageStarted_ = true;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return Engine::Error{std::string("cannot create the window: ") + SDL_GetError()};
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // No accelerated renderer (a virtual display): draw in software.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return Engine::Error{std::string("cannot create a renderer: ") + SDL_GetError()};
    const std::filesystem::path content = Engine::World::Current().resources().root();
    // The false means not retained: a window's back buffer cannot be relied on after a present, so
    // the SdlRenderer keeps the frame in a texture of its own.
    drawing_ = std::make_unique<SdlRenderer>(renderer_, content / "sprites", false);
    audio_ = std::make_unique<SdlAudio>(content / "sounds");
    UpdateScreenSize(Engine::World::Current());
    return Engine::Ok();
}

void SdlFrontEnd::UpdateScreenSize(Engine::World& world) {
    int w = 0, h = 0;
    // The output size is in pixels, which may be more than the window's points. A failed or empty
    // answer leaves the last size standing.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    Engine::WorldScope scope(world);
    Engine::Screen::current().width = w;
    Engine::Screen::current().height = h;
}

bool SdlFrontEnd::PumpEvents(Engine::World& world) {
    Engine::WorldScope scope(world);
    // Window points to renderer pixels (they differ on high-density displays).
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    const Engine::Vector2 screen = Engine::Screen::current().size();
    // A window 800 points wide with an output of 1600 pixels turns x = 100 into 100 * 1600 / 800 =
    // 200. The std::max keeps a window size of 0 from dividing by zero.
    auto toPixels = [&](int x, int y) {
        return Engine::Vector2{x * screen.x / std::max(1, windowW), y * screen.y / std::max(1, windowH)};
    };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                return false;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize(world);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
                    Engine::Screen::PointerDown(toPixels(event.button.x, event.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
                    Engine::Screen::PointerUp(toPixels(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID)
                    Engine::Screen::PointerMove(toPixels(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEWHEEL:
                // Added up, not assigned, so several wheel events in one pump all count.
                Engine::Screen::current().wheelSteps += static_cast<float>(event.wheel.y);
                break;
            case SDL_FINGERDOWN:
                // Finger positions arrive as 0 to 1 across the window, so they are multiplied by
                // the pixel size directly: 0.5 of 1600 is 800.
                Engine::Screen::PointerDown({event.tfinger.x * screen.x, event.tfinger.y * screen.y});
                break;
            case SDL_FINGERMOTION:
                Engine::Screen::PointerMove({event.tfinger.x * screen.x, event.tfinger.y * screen.y});
                break;
            case SDL_FINGERUP:
                Engine::Screen::PointerUp({event.tfinger.x * screen.x, event.tfinger.y * screen.y});
                break;
            case SDL_KEYDOWN:
                // Back and typed characters ignore the repeats of a held key, while enter and
                // backspace let them through. Enter and backspace need branches of their own
                // because their key codes lie outside the 32 to 126 taken as characters.
                if ((event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) &&
                    !event.key.repeat)
                    world.input().PressBack();
                else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
                    world.input().PressKey('\n');
                else if (event.key.keysym.sym == SDLK_BACKSPACE)
                    world.input().PressKey('\b');
                else if (!event.key.repeat && event.key.keysym.sym >= 32 && event.key.keysym.sym < 127)
                    world.input().PressKey(TypedCharacter(event.key.keysym));
                break;
            default:
                break;
        }
    }
    return true;
}

void SdlFrontEnd::Render(const Engine::DrawList& list) { drawing_->Draw(list); }

float SdlFrontEnd::MeasureText(std::string_view line, float lineHeight, bool bold) {
    // A measured width is 0 or more, so -1 can only mean that there is nothing to measure with.
    if (!drawing_ || !drawing_->fontProblem().empty()) return -1;
    return drawing_->MeasureText(line, lineHeight, bold);
}

Engine::Result<void> SdlFrontEnd::SaveScreenshot(const std::filesystem::path& file) {
    // Reads the renderer's current output, so it belongs after Render and before Present. The
    // extension ".png" selects PNG; other names get BMP data.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return Engine::Error{std::string("screenshot: ") + SDL_GetError()};
    int failed =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch);
    if (failed == 0) {
        failed = file.extension() == ".png" ? IMG_SavePNG(surface, file.string().c_str())
                                            : SDL_SaveBMP(surface, file.string().c_str());
    }
    // Copied before the surface is freed, as a later SDL call may replace the error text.
    const std::string problem = failed ? SDL_GetError() : "";
    SDL_FreeSurface(surface);
    if (failed) return Engine::Error{"screenshot " + file.string() + " not saved: " + problem};
    return Engine::Ok();
}

void SdlFrontEnd::Present() { SDL_RenderPresent(renderer_); }

void SdlFrontEnd::PlaySounds(Engine::World& world) {
    if (audio_) audio_->Update(world);
}

std::string SdlFrontEnd::Report(const std::string& name) const { return audio_ ? audio_->Record(name) : ""; }

}  // namespace Kestrov::FrontEnd
