#pragma once
// Replays a frame's draw list on an SDL renderer (a window's, or a software renderer on a surface):
// sprites from content/sprites/<name>.svg rasterised by SDL2_image at the size they are drawn (kept
// in a cache by name and size step), plain rectangles, radial and horizontal fills, polylines, and
// texts with the DejaVu fonts through SDL2_ttf (each text kept as a texture while it is in use).

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace Kestrov::Engine {
struct DrawCommand;
struct DrawList;
}  // namespace Kestrov::Engine

namespace Kestrov::FrontEnd {

class SdlRenderer {
public:
    // `renderer` stays the caller's. Fonts are looked up in the usual Debian places (fonts-dejavu-core).
    SdlRenderer(SDL_Renderer* renderer, std::filesystem::path spriteFolder);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void Draw(const Engine::DrawList& list);
    // Why texts cannot be drawn ("" when fonts loaded).
    const std::string& fontProblem() const { return fontProblem_; }

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int64_t lastUsed = 0;
    };

    void DrawSprite(const Engine::DrawCommand& command);
    void DrawText(const Engine::DrawCommand& command);
    void DrawLine(const Engine::DrawList& list, const Engine::DrawCommand& command);
    void DrawRadial(const Engine::DrawCommand& command, SDL_Texture* texture);
    void FillQuad(const Engine::DrawCommand& command);
    CachedTexture* Image(std::string_view name, int width, int height);
    CachedTexture* TextTexture(std::string_view text, int points, bool bold);
    TTF_Font* Font(int points, bool bold);
    void Evict();

    SDL_Renderer* renderer_;
    std::filesystem::path spriteFolder_;
    std::filesystem::path regularFont_;
    std::filesystem::path boldFont_;
    std::string fontProblem_;
    std::map<std::string, CachedTexture> images_;
    std::map<std::string, CachedTexture> texts_;
    std::map<int, TTF_Font*> fonts_;  // Key: points * 2 + bold.
    std::set<std::string> missing_;   // Images already reported missing.
    int64_t frame_ = 0;
};

}  // namespace Kestrov::FrontEnd
