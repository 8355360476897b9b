#pragma once
// The SDL2 window of `kestrov play`: a resizable window with a vsync renderer, mouse and touch fed to
// the engine's input (mouse = touch), escape (and the Android back key) as the back key, the mouse
// wheel, screenshots, and sound through SDL2_mixer.

#include <memory>

#include "app/PlayFrontEnd.h"

struct SDL_Window;
struct SDL_Renderer;

namespace Kestrov::FrontEnd {

class SdlAudio;
class SdlRenderer;

class SdlFrontEnd : public App::PlayFrontEnd {
public:
    SdlFrontEnd();
    ~SdlFrontEnd() override;

    Engine::Result<void> Open(const std::string& title, int width, int height) override;
    bool PumpEvents(Engine::World& world) override;
    void Render(const Engine::DrawList& list) override;
    float MeasureText(std::string_view line, float lineHeight, bool bold) override;
    Engine::Result<void> SaveScreenshot(const std::filesystem::path& file) override;
    void Present() override;
    void PlaySounds(Engine::World& world) override;
    // "sounds": the one-shots started so far with their counts; "music": the loop playing.
    std::string Report(const std::string& name) const override;

private:
    void UpdateScreenSize(Engine::World& world);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawing_;
    std::unique_ptr<SdlAudio> audio_;
    bool videoStarted_ = false;
    bool ttfStarted_ = false;
    bool imageStarted_ = false;
};

}  // namespace Kestrov::FrontEnd
