#pragma once
// Replays a frame's draw list on an SDL renderer (a window's, or a software renderer on a surface):
// sprites from content/sprites/<name>.svg rasterised by SDL2_image, plain rectangles, radial and
// horizontal fills, polylines, and texts with the DejaVu fonts through SDL2_ttf.
//
// Where the time goes in software is moving pixels, so the renderer moves as few as it can:
// - a sprite drawn at the same size and tint for two frames running gets its own texture, rasterised
//   at exactly that pixel size with the tint baked in, so it is copied 1:1 (no per-frame scaling or
//   colour modulation) and, when it has no transparent pixel, without blending; a sprite whose size
//   or tint changes every frame (a panel animating) is drawn scaled from a rasterisation at a size
//   rounded up to 32 pixels, as before;
// - only the part of the picture that changed is redrawn: the list is compared with the previous
//   frame's, and the commands crossing the union of the changed commands' old and new bounds are
//   replayed clipped to it. For that the picture is kept between frames: a software target keeps its
//   surface; a window's renderer draws into a texture of the window's size, copied to the window
//   each frame (a window's back buffer is undefined after presenting);
// - the commands at the start of the list that have not changed for a while (a page's backdrop, the
//   board's slots) are drawn once into a layer; a changed area starts from a copy of the layer and
//   replays only the commands after it.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <SDL_pixels.h>
#include <SDL_rect.h>

#include "engine/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace Kestrov::FrontEnd {

class SdlRenderer {
public:
    // `renderer` stays the caller's. Fonts are looked up in the usual Debian places (fonts-dejavu-core).
    // `retained`: the renderer's own target keeps its pixels between frames (a software renderer on
    // a surface); otherwise the picture is kept in a target texture.
    SdlRenderer(SDL_Renderer* renderer, std::filesystem::path spriteFolder, bool retained);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void Draw(const Engine::DrawList& list);
    // The next Draw replays every command (as after a change of the target's size).
    void Invalidate() {
        previous_.clear();
        layerCount_ = 0;
    }
    // Pixels replayed by the last Draw (the changed area's size; 0 when nothing changed), for tests.
    int64_t lastDamagedPixels() const { return lastDamagedPixels_; }
    // Why texts cannot be drawn ("" when fonts loaded).
    const std::string& fontProblem() const { return fontProblem_; }

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int64_t lastUsed = 0;
    };

    // A command as drawn, owning its strings and points, to compare with the next frame's.
    struct Drawn {
        Engine::DrawCommand command;
        std::string image;
        std::string text;
        std::vector<Engine::Vector2> points;
        SDL_Rect bounds{};  // Pixels the command may touch (conservative).
        bool Same(const Drawn& other) const;
    };

    // Replays commands [first, end) that cross `area` (clipped by the caller).
    void Replay(const Engine::DrawList& list, const std::vector<Drawn>& current, const SDL_Rect& area, size_t first,
                size_t end);
    bool EnsureLayer(int width, int height);
    void DrawCommand(const Engine::DrawList& list, const Engine::DrawCommand& command, const SDL_Rect& area);
    SDL_Rect Bounds(const Engine::DrawList& list, const Engine::DrawCommand& command);
    bool EnsureTarget(int width, int height);
    void DrawSprite(const Engine::DrawCommand& command);
    CachedTexture* Baked(const Engine::DrawCommand& command, int width, int height);
    void DrawText(const Engine::DrawCommand& command);
    void DrawLine(const Engine::DrawList& list, const Engine::DrawCommand& command);
    void DrawRadial(const Engine::DrawCommand& command, SDL_Texture* texture);
    void FillQuad(const Engine::DrawCommand& command);
    CachedTexture* Image(std::string_view name, int width, int height);
    // `color` is rendered into the texture (one texture per text, size and colour).
    CachedTexture* TextTexture(std::string_view text, int points, bool bold, SDL_Color color);
    TTF_Font* Font(int points, bool bold);
    void Evict();

    SDL_Renderer* renderer_;
    std::filesystem::path spriteFolder_;
    std::filesystem::path regularFont_;
    std::filesystem::path boldFont_;
    std::string fontProblem_;
    std::map<std::string, CachedTexture> images_;
    std::map<std::string, CachedTexture> texts_;
    std::map<std::string, CachedTexture> baked_;  // Exact size and tint; key: name@WxH#RRGGBBAA.
    std::set<std::string> wantedBefore_;          // Baked keys asked for in the previous frame...
    std::set<std::string> wanted_;                // ...and in this one.
    bool retained_;
    SDL_Texture* picture_ = nullptr;  // The kept picture when the renderer's target does not keep it.
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    std::vector<Drawn> previous_;
    std::vector<int> sameFrames_;  // Per command: frames it has not changed.
    // The first layerCount_ commands of the list, drawn once over the whole target; a changed
    // area starts from a copy of it instead of replaying them.
    SDL_Texture* layer_ = nullptr;
    int layerWidth_ = 0;
    int layerHeight_ = 0;
    size_t layerCount_ = 0;
    int64_t lastDamagedPixels_ = 0;
    // Bounds of the sprites drawn scaled this frame while their exact rasterisation waits a frame.
    std::vector<SDL_Rect> provisional_;
    bool drewProvisional_ = false;
    std::map<int, TTF_Font*> fonts_;  // Key: points * 2 + bold.
    std::set<std::string> missing_;   // Images already reported missing.
    int64_t frame_ = 0;
};

}  // namespace Kestrov::FrontEnd
