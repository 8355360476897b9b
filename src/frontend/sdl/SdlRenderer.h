#pragma once
// Replays a frame's draw list on an SDL renderer (a window's, or a software renderer on a surface):
// sprites from content/sprites/<name>.svg rasterised by SDL2_image (or a fetched picture, "file:PATH",
// read as it is), plain rectangles, radial and
// horizontal fills, polylines, and texts with the DejaVu fonts through SDL2_ttf.
//
// Where the time goes in software is moving pixels, so the renderer moves as few as it can:
// - a sprite drawn at the same size and tint for two frames running gets its own texture, rasterised
//   at exactly that pixel size with the tint baked in, so it is copied 1:1 (no per-frame scaling or
//   colour modulation) and, when it has no transparent pixel, without blending; a sprite whose size
//   or tint changes every frame (a panel animating) is drawn scaled from a rasterisation at a size
//   rounded up to 32 pixels, as before;
// - only the parts of the picture that changed are redrawn: the list is matched with the previous
//   frame's (the unchanged run at its start, the one at its end, and in between in order, skipping a
//   few inserted or removed commands), and the changed commands' old and new bounds are gathered into
//   a few rectangles (near or overlapping ones merged, the parts of others that cross one cut away so no
//   pixel is drawn twice, all into one when there are many); the commands crossing each rectangle are
//   replayed clipped to it. So a beam across the board and two bursts in its corners redraw those three
//   places, not the box around them. For that the picture is kept between frames: a software target keeps its
//   surface; a window's renderer draws into a texture of the window's size, copied to the window each frame
//   (a window's back buffer is undefined after presenting);
// - the commands at the start of the list that have not changed for a while (a page's backdrop, the
//   board's slots) are drawn once into a layer; a changed area starts from a copy of the layer and
//   replays only the commands after it;
// - on a software target, blending is the costly part of a whole redraw (about 3 ns a pixel against
//   0.2 for a plain copy), and most translucent pixels of a page lie over nothing but its clear
//   colour (the slot backgrounds' soft edges, the bars' see-through fill). A translucent sprite or
//   fill that no earlier command of the list touches is drawn opaque, from a copy blended over the
//   clear colour once by the same blitter: the same pixels, without blending them every frame.

#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DrawList.h"

struct SDL_Renderer;
struct SDL_Surface;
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
    // Pixels replayed by the last Draw (the changed areas' sizes added up; 0 when nothing changed),
    // and the rectangles they were replayed in, for tests and benchmarks.
    int64_t lastDamagedPixels() const { return lastDamagedPixels_; }
    const std::vector<SDL_Rect>& lastDamagedAreas() const { return areas_; }
    // Whether translucent commands over the bare clear colour are drawn from copies blended over it
    // once (the default on a software renderer; other renderers blend on the graphics card anyway).
    enum class Flattening { Off, OverClear };
    void SetFlattening(Flattening flattening) { flattening_ = flattening; }
    // Commands of the last Draw's list planned to be drawn flattened, for tests.
    size_t lastFlattenedCommands() const {
        return static_cast<size_t>(
            std::count_if(backgrounds_.begin(), backgrounds_.end(), [](uint32_t b) { return b != 0; }));
    }
    // The width in pixels of one line of text drawn `lineHeight` pixels high (as DrawText draws it),
    // for fitting texts to their boxes; 0 without fonts.
    float MeasureText(std::string_view line, float lineHeight, bool bold);
    // Why texts cannot be drawn ("" when fonts loaded).
    const std::string& fontProblem() const { return fontProblem_; }

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int64_t lastUsed = 0;
        // Baked sprites with translucent pixels keep their pixels, to blend over a colour once.
        SDL_Surface* pixels = nullptr;
    };

    // A command as drawn, owning its strings and points, to compare with the next frame's.
    struct Drawn {
        Engine::DrawCommand command;
        std::string image;
        std::string text;
        std::vector<Engine::Vector2> points;
        SDL_Rect bounds{};  // Pixels the command may touch (conservative).
        // For the flattening plan: the pixels it draws (its baked copy's exactly, once that exists),
        // whether they are translucent, and whether that can no longer change while the command
        // stays the same (false for a sprite whose baked copy did not exist yet).
        SDL_Rect covers{};
        bool translucent = false;
        bool settled = false;
        bool Same(const Drawn& other) const;
    };

    // Replays commands [first, end) that cross `area` (clipped by the caller).
    void Replay(const Engine::DrawList& list, const std::vector<Drawn>& current, const SDL_Rect& area,
                size_t first, size_t end);
    bool EnsureLayer(int width, int height);
    void DrawCommand(const Engine::DrawList& list, const Engine::DrawCommand& command, const SDL_Rect& area);
    SDL_Rect Bounds(const Engine::DrawList& list, const Engine::DrawCommand& command);
    bool EnsureTarget(int width, int height);
    void DrawSprite(const Engine::DrawCommand& command);
    CachedTexture* Baked(const Engine::DrawCommand& command, int width, int height);
    static std::string BakedKey(const Engine::DrawCommand& command, int width, int height);
    // Per command of `current`: the clear colour (0xFFRRGGBB) when the command is translucent and
    // nothing drawn since the clear touches its pixels, else 0.
    // `match[i]`: the index in the previous frame's list of the same command, or -1 (a matched
    // command's plan data is carried over).
    void PlanFlattening(std::vector<Drawn>& current, const std::vector<int>& match);
    // Which command of the previous frame each of `current` is (-1: none), in order.
    std::vector<int> Match(const std::vector<Drawn>& current) const;
    // Adds a changed rectangle to areas_, merging it with those it is near.
    void AddDamage(SDL_Rect rect);
    // The baked sprite blended once over `background` (opaque), or null.
    CachedTexture* Flattened(const Engine::DrawCommand& command, int width, int height, uint32_t background);
    // The colour of `color` blended over `background` as the software blitter blends a fill.
    SDL_Color BlendedOver(SDL_Color color, uint32_t background);
    void DrawText(const Engine::DrawCommand& command);
    void DrawLine(const Engine::DrawList& list, const Engine::DrawCommand& command);
    // Textured triangles; the image is rasterised once at this size for all meshes.
    void DrawMesh(const Engine::DrawList& list, const Engine::DrawCommand& command);
    static constexpr int kMeshTextureWidth = 256;
    static constexpr int kMeshTextureHeight = 64;
    void DrawRadial(const Engine::DrawCommand& command, SDL_Texture* texture);
    void FillQuad(const Engine::DrawCommand& command);
    // The sprite's picture rasterised at that size, or null (warned once per name) when it cannot be read.
    SDL_Surface* LoadSvg(std::string_view name, int width, int height);
    CachedTexture* Image(std::string_view name, int width, int height);
    // The rasterisation at width x height turned clockwise by `quarter` quarter turns (0-3).
    CachedTexture* TurnedImage(std::string_view name, int width, int height, int quarter);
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
    std::map<std::string, CachedTexture> baked_;      // Exact size and tint; key: name@WxH#RRGGBBAA.
    std::map<std::string, CachedTexture> flattened_;  // Key: the baked key + "/" + background.
    Flattening flattening_ = Flattening::Off;
    std::vector<uint32_t> backgrounds_;           // Per command of the frame (see PlanFlattening).
    uint32_t background_ = 0;                     // The command being drawn's.
    std::map<uint64_t, SDL_Color> blendedFills_;  // Key: the fill's RGBA and the background's RGB.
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
    std::vector<SDL_Rect> areas_;  // The changed areas of the frame, clipped to the target.
    // Bounds of the sprites drawn scaled this frame while their exact rasterisation waits a frame.
    std::vector<SDL_Rect> provisional_;
    bool drewProvisional_ = false;
    std::map<int, TTF_Font*> fonts_;  // Key: points * 2 + bold.
    std::map<std::string, int> measured_;  // Widths of measured lines; key: points, weight and text.
    std::set<std::string> missing_;   // Images already reported missing.
    int64_t frame_ = 0;
};

}  // namespace Kestrov::FrontEnd
