#include "frontend/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Log.h"

namespace Kestrov::FrontEnd {

namespace {
constexpr float kPi = 3.14159265358979f;
// Images are rasterised at sizes rounded up to this many pixels, so a panel that scales while it
// animates reuses a few rasterisations instead of making one per frame.
constexpr int kImageStep = 32;
// Cached textures unused for this many frames are dropped.
constexpr int64_t kKeepFrames = 180;
// DejaVu's line height is about 1.17 times its point size.
constexpr float kLineHeightPerPoint = 1.17f;

SDL_Color ToSdl(const Engine::Color& c) {
    return {Engine::Color::ToByte(c.r), Engine::Color::ToByte(c.g), Engine::Color::ToByte(c.b),
            Engine::Color::ToByte(c.a)};
}

std::filesystem::path FindFont(const char* file) {
    for (const char* folder :
         {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/local/share/fonts/dejavu"}) {
        std::filesystem::path path = std::filesystem::path(folder) / file;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

int RoundUp(float pixels) {
    const int p = std::max(1, static_cast<int>(std::ceil(pixels)));
    return (p + kImageStep - 1) / kImageStep * kImageStep;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::filesystem::path spriteFolder)
    : renderer_(renderer), spriteFolder_(std::move(spriteFolder)) {
    regularFont_ = FindFont("DejaVuSans.ttf");
    boldFont_ = FindFont("DejaVuSans-Bold.ttf");
    if (boldFont_.empty()) boldFont_ = regularFont_;
    if (regularFont_.empty())
        fontProblem_ =
            "the DejaVu fonts are not installed (Debian package fonts-dejavu-core); texts are not drawn";
    if (!fontProblem_.empty()) Engine::LogWarning(fontProblem_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, t] : images_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

void SdlRenderer::Draw(const Engine::DrawList& list) {
    ++frame_;
    for (const auto& command : list.commands) {
        switch (command.kind) {
            case Engine::DrawCommand::Kind::Clear: {
                const SDL_Color c = ToSdl(command.color);
                SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
                SDL_RenderClear(renderer_);
                break;
            }
            case Engine::DrawCommand::Kind::Sprite:
                DrawSprite(command);
                break;
            case Engine::DrawCommand::Kind::Text:
                DrawText(command);
                break;
            case Engine::DrawCommand::Kind::Line:
                DrawLine(list, command);
                break;
        }
    }
    if (frame_ % 60 == 0) Evict();
}

void SdlRenderer::Evict() {
    for (auto* cache : {&images_, &texts_})
        for (auto it = cache->begin(); it != cache->end();) {
            if (frame_ - it->second.lastUsed > kKeepFrames) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = cache->erase(it);
            } else {
                ++it;
            }
        }
}

SdlRenderer::CachedTexture* SdlRenderer::Image(std::string_view name, int width, int height) {
    std::string key = std::string(name) + "@" + std::to_string(width) + "x" + std::to_string(height);
    auto it = images_.find(key);
    if (it != images_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    CachedTexture cached;
    cached.lastUsed = frame_;
    const std::string file = (spriteFolder_ / (std::string(name) + ".svg")).string();
    SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
    SDL_Surface* surface = source ? IMG_LoadSizedSVG_RW(source, width, height) : nullptr;
    if (source) SDL_RWclose(source);
    if (!surface) {
        if (missing_.insert(std::string(name)).second)
            Engine::LogWarning("Sprite \"" + std::string(name) + "\" not drawn: " + file + ": " +
                               SDL_GetError());
    } else {
        cached.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        cached.width = surface->w;
        cached.height = surface->h;
        SDL_FreeSurface(surface);
        if (cached.texture) SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    }
    auto& stored = images_[key] = cached;
    return stored.texture ? &stored : nullptr;
}

void SdlRenderer::FillQuad(const Engine::DrawCommand& command) {
    const SDL_Color c = ToSdl(command.color);
    const float hw = command.size.x / 2, hh = std::fabs(command.size.y) / 2;
    if (command.rotation == 0) {
        // Upright rectangles (backgrounds, bars, backdrops): the renderer's fast fill.
        float width = 2 * hw;
        if (command.fill == Engine::Sprite::FillMethod::Horizontal) width *= command.fillAmount;
        const SDL_FRect rect{command.center.x - hw, command.center.y - hh, width, 2 * hh};
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        // An opaque fill needs no blending, which the software renderer would do per pixel anyway.
        SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderFillRectF(renderer_, &rect);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    const float r = command.rotation * kPi / 180;
    const float cs = std::cos(r), sn = std::sin(r);
    auto corner = [&](float x, float y) {
        SDL_Vertex v{};
        v.position = {command.center.x + x * cs - y * sn, command.center.y + x * sn + y * cs};
        v.color = c;
        return v;
    };
    float right = hw;
    if (command.fill == Engine::Sprite::FillMethod::Horizontal) right = -hw + 2 * hw * command.fillAmount;
    const SDL_Vertex vertices[4] = {corner(-hw, -hh), corner(right, -hh), corner(right, hh), corner(-hw, hh)};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, vertices, 4, indices, 6);
}

void SdlRenderer::DrawRadial(const Engine::DrawCommand& command, SDL_Texture* texture) {
    // A fan from the centre, clockwise from the top, up to fillAmount of a full turn; each point is
    // where the ray meets the sprite's rectangle.
    const SDL_Color c = ToSdl(command.color);
    const float hw = command.size.x / 2, hh = std::fabs(command.size.y) / 2;
    if (hw <= 0 || hh <= 0 || command.fillAmount <= 0) return;
    auto vertex = [&](float x, float y) {
        SDL_Vertex v{};
        v.position = {command.center.x + x, command.center.y + y};
        v.color = c;
        v.tex_coord = {(x + hw) / (2 * hw), (y + hh) / (2 * hh)};
        return v;
    };
    std::vector<SDL_Vertex> vertices{vertex(0, 0)};
    const int steps = std::max(2, static_cast<int>(std::ceil(command.fillAmount * 72)));
    for (int i = 0; i <= steps; ++i) {
        const float angle = 2 * kPi * command.fillAmount * i / steps;
        const float dx = std::sin(angle), dy = -std::cos(angle);
        const float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f,
                                 std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f);
        vertices.push_back(vertex(dx * t, dy * t));
    }
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i)
        indices.insert(indices.end(), {0, i, i + 1});
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void SdlRenderer::DrawSprite(const Engine::DrawCommand& command) {
    if (command.color.a <= 0) return;
    if (command.image.empty()) {
        if (command.fill == Engine::Sprite::FillMethod::Radial360) {
            DrawRadial(command, nullptr);
        } else {
            FillQuad(command);
        }
        return;
    }
    const float w = command.size.x, h = std::fabs(command.size.y);
    if (w < 0.5f || h < 0.5f) return;
    CachedTexture* image = Image(command.image, RoundUp(w), RoundUp(h));
    if (!image) return;
    const SDL_Color c = ToSdl(command.color);
    SDL_SetTextureColorMod(image->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(image->texture, c.a);
    if (command.fill == Engine::Sprite::FillMethod::Radial360) {
        DrawRadial(command, image->texture);
        return;
    }
    SDL_Rect source{0, 0, image->width, image->height};
    SDL_FRect target{command.center.x - w / 2, command.center.y - h / 2, w, h};
    if (command.fill == Engine::Sprite::FillMethod::Horizontal) {
        source.w = static_cast<int>(std::round(image->width * command.fillAmount));
        target.w = w * command.fillAmount;
        if (source.w <= 0) return;
    }
    const SDL_RendererFlip flip = command.size.y < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    if (command.rotation == 0 && flip == SDL_FLIP_NONE) {
        // The plain copy: the software renderer's turning path costs a temporary surface per call.
        SDL_RenderCopyF(renderer_, image->texture, &source, &target);
        return;
    }
    const SDL_FPoint pivot{w / 2, h / 2};
    SDL_RenderCopyExF(renderer_, image->texture, &source, &target, command.rotation, &pivot, flip);
}

TTF_Font* SdlRenderer::Font(int points, bool bold) {
    const int key = points * 2 + (bold ? 1 : 0);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const auto& file = bold ? boldFont_ : regularFont_;
    TTF_Font* font = file.empty() ? nullptr : TTF_OpenFont(file.string().c_str(), points);
    if (!font && fontProblem_.empty()) {
        fontProblem_ = "cannot open the font " + file.string() + ": " + TTF_GetError();
        Engine::LogWarning(fontProblem_);
    }
    fonts_[key] = font;
    return font;
}

SdlRenderer::CachedTexture* SdlRenderer::TextTexture(std::string_view text, int points, bool bold) {
    std::string key = std::to_string(points) + (bold ? "b:" : "r:") + std::string(text);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    CachedTexture cached;
    cached.lastUsed = frame_;
    if (TTF_Font* font = Font(points, bold)) {
        const std::string line(text);
        if (SDL_Surface* surface =
                TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255})) {
            cached.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            cached.width = surface->w;
            cached.height = surface->h;
            SDL_FreeSurface(surface);
        }
    }
    auto& stored = texts_[key] = cached;
    return stored.texture ? &stored : nullptr;
}

void SdlRenderer::DrawText(const Engine::DrawCommand& command) {
    const float lineHeight = std::fabs(command.size.y);
    const int points = std::clamp(static_cast<int>(std::lround(lineHeight / kLineHeightPerPoint)), 4, 400);
    if (lineHeight < 2 || command.color.a <= 0) return;
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
        const size_t end = command.text.find('\n', start);
        lines.push_back(
            command.text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const float scale = std::fabs(command.size.x) / lineHeight;  // Horizontal squash of the object, if any.
    float y = command.center.y - lineHeight * static_cast<float>(lines.size()) / 2;
    const SDL_Color c = ToSdl(command.color);
    for (auto line : lines) {
        if (!line.empty()) {
            if (CachedTexture* t =
                    TextTexture(line, points, command.weight == Engine::TextLabel::Weight::Bold)) {
                const float w = t->width * scale, h = static_cast<float>(t->height);
                float x = command.center.x - w / 2;
                if (command.alignment == Engine::TextLabel::Alignment::Left) x = command.center.x;
                if (command.alignment == Engine::TextLabel::Alignment::Right) x = command.center.x - w;
                SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(t->texture, c.a);
                const SDL_FRect target{x, y + (lineHeight - h) / 2, w, h};
                if (command.rotation == 0) {
                    SDL_RenderCopyF(renderer_, t->texture, nullptr, &target);
                } else {
                    SDL_RenderCopyExF(renderer_, t->texture, nullptr, &target, command.rotation, nullptr,
                                      SDL_FLIP_NONE);
                }
            }
        }
        y += lineHeight;
    }
}

void SdlRenderer::DrawLine(const Engine::DrawList& list, const Engine::DrawCommand& command) {
    const SDL_Color c = ToSdl(command.color);
    const float half = std::max(0.5f, command.width / 2);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (uint32_t i = 0; i + 1 < command.pointCount; ++i) {
        const Engine::Vector2 a = list.points[command.firstPoint + i],
                              b = list.points[command.firstPoint + i + 1];
        const Engine::Vector2 d = (b - a).Normalized();
        const Engine::Vector2 n{-d.y * half, d.x * half};
        const int base = static_cast<int>(vertices.size());
        for (Engine::Vector2 p : {a + n, b + n, b - n, a - n}) {
            SDL_Vertex v{};
            v.position = {p.x, p.y};
            v.color = c;
            vertices.push_back(v);
        }
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (!vertices.empty())
        SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
}

}  // namespace Kestrov::FrontEnd
