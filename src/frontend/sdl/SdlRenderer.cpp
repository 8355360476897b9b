/*
 * Draws a DrawList with SDL, repainting only the areas that changed. Draw copies the commands with
 * their bounds, Match pairs them with the previous frame's, and the bounds of new and vanished
 * ones become areas that Replay paints again in list order. The long-still start of the list is
 * kept in layer_ and the whole frame in picture_, which is copied to the output last. Rasterised
 * images, tinted copies and texts are cached as textures that Evict drops by age. For a software
 * renderer, PlanFlattening also finds translucent commands that lie on bare clear colour, so that
 * they can be drawn without blending.
 */
#include "frontend/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
// A command unchanged for this many frames may go into the kept layer...
constexpr int kLayerAfterFrames = 10;
// ...which is redrawn (a whole frame's work) only when that adds at least this many commands.
constexpr size_t kLayerMinGrowth = 8;
// Changed commands are matched with last frame's across up to this many inserted or removed ones.
constexpr size_t kMatchLookahead = 8;
// Two changed rectangles are redrawn as their bounding box when it has at most this many pixels
// more than the two (each area costs a pass over the list and a layer copy of its own)...
constexpr int64_t kMergeSlackPixels = 2048;
// ...and all as one box past this many areas.
constexpr size_t kMaxAreas = 16;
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
        // With an error_code the test answers false for a folder that cannot be read, where the
        // other overload would throw, so the search goes on to the next folder. The first hit
        // wins; an empty path means no folder has the file.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

int RoundUp(float pixels) {
    // At least one step, even for a size of 0: 1 to 32 pixels give 32, and 33 gives (33 + 31) / 32
    // * 32 = 64.
    const int p = std::max(1, static_cast<int>(std::ceil(pixels)));
    return (p + kImageStep - 1) / kImageStep * kImageStep;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::filesystem::path spriteFolder, bool retained)
    : renderer_(renderer), spriteFolder_(std::move(spriteFolder)), retained_(retained) {
    // A missing bold font is replaced by the regular one and is no problem; a missing regular font
    // sets fontProblem_, which the front end checks before it measures text.
    regularFont_ = FindFont("DejaVuSans.ttf");
    boldFont_ = FindFont("DejaVuSans-Bold.ttf");
    if (boldFont_.empty()) boldFont_ = regularFont_;
    if (regularFont_.empty())
        fontProblem_ =
            "the DejaVu fonts are not installed (Debian package fonts-dejavu-core); texts are not drawn";
    if (!fontProblem_.empty()) Engine::LogWarning(fontProblem_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // A software renderer blends pixel by pixel on the processor, which is the work that
    // flattening saves.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        flattening_ = Flattening::OverClear;
}

SdlRenderer::~SdlRenderer() {
    // Textures belong to the SDL_Renderer and fonts to SDL_ttf, so this object has to be destroyed
    // while both are still running. A cache entry may hold no texture: failed loads are remembered
    // too.
    for (auto& [key, t] : images_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto* cache : {&baked_, &flattened_})
        for (auto& [key, t] : *cache) {
            if (t.texture) SDL_DestroyTexture(t.texture);
            if (t.pixels) SDL_FreeSurface(t.pixels);
        }
    if (picture_) SDL_DestroyTexture(picture_);
    if (layer_) SDL_DestroyTexture(layer_);
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

bool SdlRenderer::Drawn::Same(const Drawn& other) const {
    // The image and text are compared through the strings that Drawn owns, not through the
    // command's views, whose memory belongs to an older list. Floats are compared exactly, so the
    // smallest movement counts as a change and gets redrawn.
    const Engine::DrawCommand &a = command, &b = other.command;
    auto sameColor = [](const Engine::Color& x, const Engine::Color& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    };
    auto sameVector = [](Engine::Vector2 x, Engine::Vector2 y) { return x.x == y.x && x.y == y.y; };
    if (a.kind != b.kind || !sameColor(a.color, b.color) || !sameVector(a.center, b.center) ||
        !sameVector(a.size, b.size) || a.rotation != b.rotation || a.fill != b.fill ||
        a.fillAmount != b.fillAmount || a.alignment != b.alignment || a.weight != b.weight ||
        a.width != b.width || image != other.image || text != other.text ||
        points.size() != other.points.size())
        return false;
    for (size_t i = 0; i < points.size(); ++i)
        if (!sameVector(points[i], other.points[i])) return false;
    return true;
}

bool SdlRenderer::EnsureTarget(int width, int height) {
    // A retained renderer's output keeps its pixels from frame to frame, so it needs no texture.
    // Otherwise a change of size makes a new, empty picture_, and previous_ is cleared with it so
    // that the next comparison finds nothing and the whole frame is drawn. When creation fails
    // picture_ stays null, and the next frame tries again.
    if (retained_) return true;
    if (picture_ && pictureWidth_ == width && pictureHeight_ == height) return true;
    if (picture_) SDL_DestroyTexture(picture_);
    picture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    pictureWidth_ = width;
    pictureHeight_ = height;
    previous_.clear();
    return picture_ != nullptr;
}

void SdlRenderer::Draw(const Engine::DrawList& list) {
    ++frame_;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const bool kept = EnsureTarget(width, height);
    if (!kept) previous_.clear();  // No target texture: every frame is drawn whole.
    if (picture_) SDL_SetRenderTarget(renderer_, picture_);

    // The frame as drawn, to compare with the previous one and with the next.
    std::vector<Drawn> current;
    current.reserve(list.commands.size());
    for (const auto& command : list.commands) {
        // A Drawn outlives this call as part of previous_, so it takes its own copies of the
        // strings and points that the command only refers to.
        Drawn drawn;
        drawn.command = command;
        drawn.image = command.image;
        drawn.text = command.text;
        if (command.kind == Engine::DrawCommand::Kind::Line ||
            command.kind == Engine::DrawCommand::Kind::Mesh)
            drawn.points.assign(list.points.begin() + command.firstPoint,
                                list.points.begin() + command.firstPoint + command.pointCount);
        if (command.kind == Engine::DrawCommand::Kind::Mesh) {
            // Its texture coordinates and triangles count as its points too.
            drawn.points.insert(drawn.points.end(), list.uvs.begin() + command.firstPoint,
                                list.uvs.begin() + command.firstPoint + command.pointCount);
            // An index is stored as the x of a point so that Same compares it along with the rest.
            // A float holds whole numbers exactly up to 16777216.
            for (uint32_t i = 0; i < command.indexCount; ++i)
                drawn.points.push_back({static_cast<float>(list.indices[command.firstIndex + i]), 0});
        }
        drawn.bounds = Bounds(list, command);
        current.push_back(std::move(drawn));
    }

    // Both calls read previous_, so they come before it is replaced at the end, and Replay needs
    // the backgrounds_ that the second one fills.
    const std::vector<int> match = Match(current);
    PlanFlattening(current, match);

    // The changed areas: the bounds of the commands that are new this frame and of those that are
    // gone. (A matched command drawn flattened or not makes the same pixels, so its plan may change.)
    const SDL_Rect whole{0, 0, width, height};
    areas_.clear();
    // Sprites drawn scaled last frame are drawn again, from their exact rasterisation.
    for (const auto& r : provisional_) AddDamage(r);
    // Emptied before the replays below, which fill it again for the next frame.
    provisional_.clear();
    if (previous_.empty()) {
        areas_.assign(1, whole);
    } else {
        // A sprite that moves is unmatched in both lists: its new bounds are damaged by the first
        // loop and its old ones by the second, which uncovers what was behind it.
        std::vector<char> matched(previous_.size(), 0);
        for (size_t i = 0; i < current.size(); ++i) {
            if (match[i] < 0) {
                AddDamage(current[i].bounds);
            } else {
                matched[static_cast<size_t>(match[i])] = 1;
            }
        }
        for (size_t j = 0; j < previous_.size(); ++j)
            if (!matched[j]) AddDamage(previous_[j].bounds);
    }
    lastDamagedPixels_ = 0;
    // Areas are cut to the output. When one lies wholly outside it is erased and k stays put,
    // because the next area has moved into its place.
    for (size_t k = 0; k < areas_.size();) {
        SDL_Rect clipped{};
        if (SDL_IntersectRect(&areas_[k], &whole, &clipped)) {
            areas_[k++] = clipped;
            lastDamagedPixels_ += static_cast<int64_t>(clipped.w) * clipped.h;
        } else {
            areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }

    // How long each command has stood still; the run of long-still commands at the start of the
    // list (a page's backdrop, the board's slots) is kept drawn in the layer.
    std::vector<int> sameFrames(current.size(), 0);
    size_t still = 0;
    bool leading = true;
    // A command's count grows by one for each frame in which it is matched and starts again at 0
    // when it is new. "leading" holds only while all commands so far sit at the same index as last
    // frame: one inserted at index 3 ends the run there, however long the later ones have stood
    // still.
    for (size_t i = 0; i < current.size(); ++i) {
        const int before = match[i];
        if (before >= 0 && static_cast<size_t>(before) < sameFrames_.size())
            sameFrames[i] = sameFrames_[static_cast<size_t>(before)] + 1;
        leading = leading && before == static_cast<int>(i);
        if (leading && sameFrames[i] >= kLayerAfterFrames) still = i + 1;
    }
    sameFrames_ = std::move(sameFrames);
    if (layerCount_ > 0) {
        // The layer holds commands that have not changed since it was drawn, or it is dropped.
        bool valid = layer_ && layerCount_ <= current.size();
        for (size_t i = 0; valid && i < layerCount_; ++i) valid = match[i] == static_cast<int>(i);
        // With a count of 0 the layer's pixels are ignored, but its texture is kept for the next
        // time.
        if (!valid) layerCount_ = 0;
    }
    // With 20 commands in the layer it is redrawn once 28 have stood still; with none, once 8
    // have. This comes before the areas are painted, so they can start from the new layer in the
    // same frame.
    if (kept && still >= layerCount_ + kLayerMinGrowth && EnsureLayer(width, height)) {
        SDL_SetRenderTarget(renderer_, layer_);
        Replay(list, current, whole, 0, still);
        layerCount_ = still;
        SDL_SetRenderTarget(renderer_, picture_);
    }

    // Each area starts from the layer (or the list's clear), so areas that overlap are still right.
    for (const SDL_Rect& area : areas_) {
        // The clip keeps a replayed command from reaching beyond the area, where a translucent one
        // would be blended a second time over its own earlier pixels.
        SDL_RenderSetClipRect(renderer_, &area);
        size_t first = 0;
        if (layerCount_ > 0) {
            SDL_RenderCopy(renderer_, layer_, &area, &area);
            first = layerCount_;
        }
        Replay(list, current, area, first, current.size());
    }
    if (!areas_.empty()) SDL_RenderSetClipRect(renderer_, nullptr);
    // Without a picture that lasts, the next frame has to find previous_ empty, which makes it
    // draw everything.
    previous_ = kept ? std::move(current) : std::vector<Drawn>{};

    // The copy to the output is made even when nothing changed, since the output's old contents
    // are not relied on. BLENDMODE_NONE replaces those contents whatever alpha the picture holds.
    if (picture_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    }
    // This frame's requests become the "last frame" that Baked looks up next time, and wanted_
    // starts empty.
    std::swap(wantedBefore_, wanted_);
    wanted_.clear();
    if (frame_ % 60 == 0) Evict();
}

std::vector<int> SdlRenderer::Match(const std::vector<Drawn>& current) const {
    // Gives for each current command the index of its equal in previous_, or -1. The indices found
    // rise along the list and none is used twice, so matched commands keep their stacking order.
    // Draw relies on that: a pair that had swapped places would look different where it overlaps,
    // though neither command changed.
    const size_t n = current.size(), m = previous_.size();
    std::vector<int> match(n, -1);
    size_t head = 0;
    while (head < n && head < m && current[head].Same(previous_[head])) {
        match[head] = static_cast<int>(head);
        ++head;
    }
    size_t tail = 0;
    // The head + tail limits stop the two runs from claiming a command twice: with A, A before and
    // a single A now, the head takes the first one and the tail loop does not start.
    while (head + tail < n && head + tail < m && current[n - 1 - tail].Same(previous_[m - 1 - tail])) {
        match[n - 1 - tail] = static_cast<int>(m - 1 - tail);
        ++tail;
    }
    // In between, in order: a command that differs is taken as replaced, unless the other list has
    // it a few places further on (commands inserted or removed there, a burst starting or ending).
    size_t i = head, j = head;
    const size_t endCurrent = n - tail, endPrevious = m - tail;
    while (i < endCurrent && j < endPrevious) {
        if (current[i].Same(previous_[j])) {
            match[i++] = static_cast<int>(j++);
            continue;
        }
        size_t skip = 0;
        bool inserted = false;
        // The nearest match wins. If X was inserted before B, current[i] is X and previous_[j] is
        // B; at d = 1 current[i + 1] equals B, so i moves on by 1, X stays at -1, and the next
        // round pairs the two Bs. With no match within reach both sides advance, which counts as
        // one command replaced by another.
        for (size_t d = 1; d <= kMatchLookahead && !skip; ++d) {
            if (i + d < endCurrent && current[i + d].Same(previous_[j])) {
                skip = d;
                inserted = true;
            } else if (j + d < endPrevious && current[i].Same(previous_[j + d])) {
                skip = d;
            }
        }
        if (!skip) {
            ++i;
            ++j;
        } else if (inserted) {
            i += skip;
        } else {
            j += skip;
        }
    }
    return match;
}

void SdlRenderer::AddDamage(SDL_Rect rect) {
    if (rect.w <= 0 || rect.h <= 0) return;
    auto area = [](const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; };
    // Merged with any area whose bounding box with it costs hardly more than the two drawn apart.
    for (size_t k = 0; k < areas_.size();) {
        SDL_Rect both;
        SDL_UnionRect(&rect, &areas_[k], &both);
        // Two 10x10 squares 20 pixels apart have a 40x10 box: 400 is at most 100 + 100 + 2048, so
        // they merge. Two 100x100 squares 100 apart have a box of 30000 pixels against 22048 and
        // stay separate.
        if (area(both) <= area(rect) + area(areas_[k]) + kMergeSlackPixels) {
            rect = both;
            areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(k));
            k = 0;  // The bigger rectangle may now take in areas it passed.
        } else {
            ++k;
        }
    }
    // What the areas it still crosses (a beam across a burst) do not cover, so no pixel is drawn twice.
    std::vector<SDL_Rect> pieces{rect};
    for (const SDL_Rect& other : areas_) {
        std::vector<SDL_Rect> outside;
        for (const SDL_Rect& p : pieces) {
            SDL_Rect common;
            if (!SDL_IntersectRect(&p, &other, &common)) {
                outside.push_back(p);
                continue;
            }
            const int right = p.x + p.w, bottom = p.y + p.h;
            const int commonRight = common.x + common.w, commonBottom = common.y + common.h;
            // Up to four strips are left of a piece: above and below the common part at full
            // width, then left and right of it at its height, so the strips do not overlap. A
            // 100x20 piece at 0,0 crossed by an area covering x 40 to 60 over its full height
            // leaves two 40x20 pieces, at x = 0 and x = 60.
            if (common.y > p.y) outside.push_back({p.x, p.y, p.w, common.y - p.y});
            if (bottom > commonBottom) outside.push_back({p.x, commonBottom, p.w, bottom - commonBottom});
            if (common.x > p.x) outside.push_back({p.x, common.y, common.x - p.x, common.h});
            if (right > commonRight)
                outside.push_back({commonRight, common.y, right - commonRight, common.h});
        }
        pieces = std::move(outside);
    }
    areas_.insert(areas_.end(), pieces.begin(), pieces.end());
    if (areas_.size() > kMaxAreas) {
        // Many scattered changes: one box around them all, as each area replays the list's tail.
        SDL_Rect all = areas_.front();
        for (const SDL_Rect& r : areas_) SDL_UnionRect(&all, &r, &all);
        // The box covers all the areas it replaces, so no damage is lost, only some unchanged
        // pixels are painted again.
        areas_.assign(1, all);
    }
}

bool SdlRenderer::EnsureLayer(int width, int height) {
    // A new texture holds nothing yet, so layerCount_ goes back to 0 and Draw has to fill the
    // layer before using it. Its blend mode is NONE because copying it into an area must replace
    // the old pixels there, not mix with them.
    if (layer_ && layerWidth_ == width && layerHeight_ == height) return true;
    if (layer_) SDL_DestroyTexture(layer_);
    layer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    layerWidth_ = width;
    layerHeight_ = height;
    layerCount_ = 0;
    if (layer_) SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    return layer_ != nullptr;
}

void SdlRenderer::Replay(const Engine::DrawList& list, const std::vector<Drawn>& current,
                         const SDL_Rect& area, size_t first, size_t end) {
    // Paints commands first to end - 1 in list order, skipping those whose bounds miss the area.
    // The list, current and backgrounds_ share the same indices. The caller sets the render target
    // and the clip.
    for (size_t i = first; i < end; ++i) {
        SDL_Rect overlap;
        const auto& command = list.commands[i];
        // A clear under an opaque upright fill that covers the area (a page's backdrop) would only
        // be painted over.
        if (command.kind == Engine::DrawCommand::Kind::Clear && i + 1 < end) {
            const auto& next = list.commands[i + 1];
            // The fill has to contain the area completely and have alpha 255; otherwise some of
            // the clear colour would show and the clear must still be painted.
            const float hw = next.size.x / 2, hh = std::fabs(next.size.y) / 2;
            if (next.kind == Engine::DrawCommand::Kind::Sprite && next.image.empty() && next.rotation == 0 &&
                next.fill == Engine::Sprite::FillMethod::None && ToSdl(next.color).a == 255 &&
                next.center.x - hw <= area.x && next.center.x + hw >= area.x + area.w &&
                next.center.y - hh <= area.y && next.center.y + hh >= area.y + area.h)
                continue;
        }
        if (command.kind == Engine::DrawCommand::Kind::Clear ||
            SDL_IntersectRect(&current[i].bounds, &area, &overlap)) {
            // Baked raises this flag when a sprite has to be drawn scaled for now. Its bounds then
            // go into provisional_, and the next Draw damages them so that the sprite is painted
            // again even though its command has not changed.
            drewProvisional_ = false;
            background_ = i < backgrounds_.size() ? backgrounds_[i] : 0;
            DrawCommand(list, command, area);
            // Reset so that the planned colour applies to this one command only.
            background_ = 0;
            if (drewProvisional_) provisional_.push_back(current[i].bounds);
        }
    }
}

void SdlRenderer::DrawCommand(const Engine::DrawList& list, const Engine::DrawCommand& command,
                              const SDL_Rect& area) {
    switch (command.kind) {
        case Engine::DrawCommand::Kind::Clear: {
            // RenderClear ignores the clip rectangle; the changed area is filled instead.
            const SDL_Color c = ToSdl(command.color);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
            // The fill has to replace what is there, so blending is off for it. It is switched
            // back on because BLEND is the mode the constructor set and the other fills return to.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(renderer_, &area);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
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
        case Engine::DrawCommand::Kind::Mesh:
            DrawMesh(list, command);
            break;
    }
}

SDL_Rect SdlRenderer::Bounds(const Engine::DrawList& list, const Engine::DrawCommand& command) {
    // Two pixels of margin for rounding and smoothed edges.
    constexpr float kMargin = 2;
    // Draw uses the result both to find damage and to skip commands, so it must not be smaller
    // than what is painted: pixels outside it would stay behind as leftovers when the command
    // moves or goes.
    float left = 0, top = 0, right = 0, bottom = 0;
    switch (command.kind) {
        case Engine::DrawCommand::Kind::Clear:
            return {0, 0, 1 << 20, 1 << 20};
        case Engine::DrawCommand::Kind::Sprite:
        case Engine::DrawCommand::Kind::Text: {
            float hw = std::fabs(command.size.x) / 2, hh = std::fabs(command.size.y) / 2;
            if (command.kind == Engine::DrawCommand::Kind::Text) {
                // A text spreads past its box: as wide as its widest line, as tall as its lines.
                const float lineHeight = std::fabs(command.size.y);
                // The same sum as in DrawText and MeasureText, and it has to stay the same, or the
                // width would be taken from another font size. A line height of 24 gives 24 / 1.17
                // = 20.5, so 21 points. The texture made for measuring stays in the cache, where
                // DrawText finds it.
                const int points =
                    std::clamp(static_cast<int>(std::lround(lineHeight / kLineHeightPerPoint)), 4, 400);
                const float scale = lineHeight > 0 ? std::fabs(command.size.x) / lineHeight : 0;
                float widest = 0;
                int lines = 0;
                for (size_t start = 0;; ++lines) {
                    const size_t end = command.text.find('\n', start);
                    auto line = command.text.substr(
                        start, end == std::string_view::npos ? std::string_view::npos : end - start);
                    if (!line.empty() && lineHeight >= 2)
                        if (CachedTexture* t =
                                TextTexture(line, points, command.weight == Engine::TextLabel::Weight::Bold,
                                            ToSdl(command.color)))
                            widest = std::max(widest, t->width * scale);
                    // The break comes before ++lines, so lines counts the line breaks: "a\nb" ends
                    // with 1, and the height below uses lines + 1 = 2.
                    if (end == std::string_view::npos) break;
                    start = end + 1;
                }
                hh = lineHeight * static_cast<float>(lines + 1) / 2;
                // Left and right alignments start at the centre: take both sides.
                hw = command.alignment == Engine::TextLabel::Alignment::Center ? widest / 2 : widest;
            }
            if (command.rotation != 0) {
                if (command.fill == Engine::Sprite::FillMethod::Radial360) {
                    // A radial fill is drawn unturned.
                } else if (command.kind == Engine::DrawCommand::Kind::Sprite) {
                    // A sprite turns about its centre: the box around its turned corners (a beam
                    // turned upright stays a thin strip).
                    const float r = command.rotation * kPi / 180;
                    // A 200x10 beam turned by 90 degrees has hw = 100 and hh = 5; with cs near 0
                    // and sn = 1 this gives w = 5 and h = 100.
                    const float cs = std::fabs(std::cos(r)), sn = std::fabs(std::sin(r));
                    const float w = hw * cs + hh * sn, h = hw * sn + hh * cs;
                    hw = w;
                    hh = h;
                } else {
                    // Each line of a text turns about its own centre: any turn, within the circle.
                    hw = hh = std::hypot(hw, hh);
                }
            }
            left = command.center.x - hw;
            right = command.center.x + hw;
            top = command.center.y - hh;
            bottom = command.center.y + hh;
            break;
        }
        case Engine::DrawCommand::Kind::Mesh:
        case Engine::DrawCommand::Kind::Line: {
            // A line or mesh without points has no first point to start from. The empty rectangle
            // adds no damage and meets no area.
            if (command.pointCount == 0) return {0, 0, 0, 0};
            const Engine::Vector2 first = list.points[command.firstPoint];
            left = right = first.x;
            top = bottom = first.y;
            for (uint32_t i = 1; i < command.pointCount; ++i) {
                const Engine::Vector2 p = list.points[command.firstPoint + i];
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
            }
            // For a line this is the same half width that DrawLine uses, with its minimum of half
            // a pixel.
            const float half =
                command.kind == Engine::DrawCommand::Kind::Mesh ? 0.5f : std::max(0.5f, command.width / 2);
            left -= half;
            right += half;
            top -= half;
            bottom += half;
            break;
        }
    }
    // Far off-screen values are clamped before they become ints.
    auto toInt = [](float v) { return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)); };
    // Rounded outwards: a left edge of 10.3 gives floor(8.3) = 8 and a right edge of 20.2 gives
    // ceil(22.2) = 23, so the rectangle is 15 pixels wide.
    const int x0 = toInt(std::floor(left - kMargin)), y0 = toInt(std::floor(top - kMargin));
    const int x1 = toInt(std::ceil(right + kMargin)), y1 = toInt(std::ceil(bottom + kMargin));
    return {x0, y0, x1 - x0, y1 - y0};
}

void SdlRenderer::Evict() {
    for (auto* cache : {&images_, &texts_, &baked_, &flattened_})
        for (auto it = cache->begin(); it != cache->end();) {
            // An entry goes once 181 frames have passed since its last use. Entries for failed
            // loads go the same way, so such a sprite or text is tried again after a while.
            if (frame_ - it->second.lastUsed > kKeepFrames) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
                it = cache->erase(it);
            } else {
                ++it;
            }
        }
}

SDL_Surface* SdlRenderer::LoadSvg(std::string_view name, int width, int height) {
    // "file:PATH" is a picture the game fetched (a player's avatar, a BMP), read as it is.
    const bool picture = name.rfind("file:", 0) == 0;
    const std::string file =
        picture ? std::string(name.substr(5)) : (spriteFolder_ / (std::string(name) + ".svg")).string();
    // The size is used for an SVG only; a "file:" picture comes back in its own size, and
    // "file:/a/b.bmp" is read from "/a/b.bmp". The 0 passed to the loaders leaves the source open
    // for the close below. The caller frees the surface. missing_ limits the warning to one per
    // name.
    SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
    SDL_Surface* surface = !source ? nullptr : picture ? IMG_Load_RW(source, 0) : IMG_LoadSizedSVG_RW(source, width, height);
    if (source) SDL_RWclose(source);
    if (!surface && missing_.insert(std::string(name)).second)
        Engine::LogWarning("Sprite \"" + std::string(name) + "\" not drawn: " + file + ": " + SDL_GetError());
    return surface;
}

SdlRenderer::CachedTexture* SdlRenderer::Image(std::string_view name, int width, int height) {
    // The texture is untinted, so one rasterisation serves all tints of a name and size; callers
    // set the tint before they draw. The pointer leads into the cache, where Evict may free the
    // entry, so it is for use within the frame.
    std::string key = std::string(name) + "@" + std::to_string(width) + "x" + std::to_string(height);
    auto it = images_.find(key);
    if (it != images_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    CachedTexture cached;
    cached.lastUsed = frame_;
    if (SDL_Surface* surface = LoadSvg(name, width, height)) {
        cached.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        cached.width = surface->w;
        cached.height = surface->h;
        SDL_FreeSurface(surface);
        if (cached.texture) SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    }
    // Stored even without a texture, so that a file that cannot be read is not opened again on
    // each draw.
    auto& stored = images_[key] = cached;
    return stored.texture ? &stored : nullptr;
}

std::string SdlRenderer::BakedKey(const Engine::DrawCommand& command, int width, int height) {
    const SDL_Color c = ToSdl(command.color);
    // One "#" and eight hex digits, so opaque white gives "#ffffffff" and a 64x64 sprite named gem
    // the key "gem@64x64#ffffffff". PlanFlattening and Flattened look up copies by this key too,
    // so the three have to pass the same rounded size.
    char tint[16];
    std::snprintf(tint, sizeof tint, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return std::string(command.image) + "@" + std::to_string(width) + "x" + std::to_string(height) + tint;
}

SdlRenderer::CachedTexture* SdlRenderer::Baked(const Engine::DrawCommand& command, int width, int height) {
    const SDL_Color c = ToSdl(command.color);
    std::string key = BakedKey(command, width, height);
    auto it = baked_.find(key);
    // A sprite is baked in two steps. In its first frame the key goes into wanted_, nothing is
    // returned and DrawSprite scales a shared rasterisation instead; in the next, the key is in
    // wantedBefore_ and the copy is made. A sprite that grows a little in each frame asks for a
    // new key each time and stays with the scaled drawing.
    if (it != baked_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    // Rasterising costs milliseconds: only for a sprite that held this size and tint last frame too.
    if (!wantedBefore_.count(key)) {
        wanted_.insert(std::move(key));
        drewProvisional_ = true;
        return nullptr;
    }
    CachedTexture cached;
    cached.lastUsed = frame_;
    SDL_Surface* loaded = LoadSvg(command.image, width, height);
    SDL_Surface* surface = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (surface && (surface->w != width || surface->h != height)) {
        // The picture's own proportions differ from the sprite's: stretched once, here.
        SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (exact && SDL_SoftStretchLinear(surface, nullptr, exact, nullptr) == 0) {
            SDL_FreeSurface(surface);
            surface = exact;
        } else if (exact) {
            SDL_FreeSurface(exact);
        }
    }
    if (surface) {
        // The tint, as the renderer's colour and alpha modulation would apply it.
        bool opaque = true;
        SDL_LockSurface(surface);
        for (int y = 0; y < surface->h; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w; ++x) {
                const uint32_t p = row[x];
                // Whole-number arithmetic that rounds down: a pixel alpha of 128 under a tint
                // alpha of 128 gives 128 * 128 / 255 = 64. A tint channel of 255 leaves the value
                // as it was.
                const uint32_t a = (p >> 24) * c.a / 255, r = ((p >> 16) & 255) * c.r / 255,
                               g = ((p >> 8) & 255) * c.g / 255, b = (p & 255) * c.b / 255;
                row[x] = a << 24 | r << 16 | g << 8 | b;
                opaque = opaque && a == 255;
            }
        }
        SDL_UnlockSurface(surface);
        cached.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        cached.width = surface->w;
        cached.height = surface->h;
        // The pixels stay only where Flattened can use them, and the cache entry then owns the
        // surface until Evict or the destructor frees it. An opaque copy has no use for them, as
        // it is already drawn without blending.
        if (!opaque && flattening_ == Flattening::OverClear) {
            cached.pixels = surface;
        } else {
            SDL_FreeSurface(surface);
        }
        if (cached.texture)
            SDL_SetTextureBlendMode(cached.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    auto& stored = baked_[key] = cached;
    return stored.texture ? &stored : nullptr;
}

void SdlRenderer::PlanFlattening(std::vector<Drawn>& current, const std::vector<int>& match) {
    // The plan is one number per command: the clear colour it lies on directly, or 0 for ordinary
    // blending. Last frame's plan is moved out first because the unchanged start of the list
    // copies from it.
    std::vector<uint32_t> before = std::move(backgrounds_);
    backgrounds_.assign(current.size(), 0);
    if (flattening_ != Flattening::OverClear) return;
    // A command's plan depends only on the commands up to it: while they are all as last frame,
    // so is the plan.
    size_t unchanged = 0;
    // An unsettled command ends the run even when it is unchanged, because its baked copy may
    // exist by now and alter what it covers.
    while (unchanged < current.size() && unchanged < before.size() &&
           match[unchanged] == static_cast<int>(unchanged) && previous_[unchanged].settled)
        ++unchanged;
    uint32_t clear = 0;             // Since the last clear: its colour...
    std::vector<SDL_Rect> touched;  // ...and the pixels the commands after it may have drawn.
    touched.reserve(current.size());
    // Rectangles that only touch do not overlap: one covering x 0 to 10 and one starting at x = 10
    // share no pixel.
    auto overlaps = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (size_t i = 0; i < current.size(); ++i) {
        Drawn& drawn = current[i];
        const Engine::DrawCommand& command = drawn.command;
        if (command.kind == Engine::DrawCommand::Kind::Clear) {
            const SDL_Color c = ToSdl(command.color);
            // The full alpha keeps a black clear apart from 0, which stands for "no clear yet".
            // Earlier commands no longer matter, as the clear paints over them.
            clear = 0xFF000000u | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
            touched.clear();
            continue;
        }
        if (match[i] >= 0 && previous_[static_cast<size_t>(match[i])].settled) {
            // Unchanged, and its baked copy was there already: as planned last frame.
            const Drawn& old = previous_[static_cast<size_t>(match[i])];
            drawn.covers = old.covers;
            drawn.translucent = old.translucent;
            drawn.settled = true;
        } else {
            // The cautious default: a command may touch all of its bounds and is not a candidate
            // for flattening. The cases below narrow that down.
            drawn.covers = drawn.bounds;
            drawn.translucent = false;
            drawn.settled = true;
            if (command.kind == Engine::DrawCommand::Kind::Sprite && command.color.a > 0) {
                const float w = command.size.x, h = std::fabs(command.size.y);
                if (command.image.empty()) {
                    drawn.translucent = command.rotation == 0 &&
                                        command.fill != Engine::Sprite::FillMethod::Radial360 &&
                                        ToSdl(command.color).a != 255;
                } else if (command.fill == Engine::Sprite::FillMethod::None && command.rotation == 0 &&
                           command.size.y > 0 && w >= 0.5f && h >= 0.5f && w <= 4096 && h <= 4096) {
                    // A sprite drawn from its baked copy covers exactly that copy's pixels.
                    const int pw = std::max(1, static_cast<int>(std::lround(w))),
                              ph = std::max(1, static_cast<int>(std::lround(h)));
                    auto baked = baked_.find(BakedKey(command, pw, ph));
                    if (baked != baked_.end() && baked->second.texture) {
                        drawn.covers = {static_cast<int>(std::lround(command.center.x - pw / 2.0f)),
                                        static_cast<int>(std::lround(command.center.y - ph / 2.0f)), pw, ph};
                        // Baked keeps the pixels just for copies with some transparency.
                        drawn.translucent = baked->second.pixels != nullptr;
                    } else {
                        drawn.settled = false;  // Drawn scaled this time; baked, likely, from the next.
                    }
                }
            }
        }
        // A translucent command is planned only if nothing since the clear may have drawn under
        // it; a single overlap means that other colours can lie there. Opaque commands are added
        // to touched as well, since they too hide the clear colour.
        const SDL_Rect& rect = drawn.covers;
        if (i < unchanged) {
            backgrounds_[i] = before[i];
        } else if (drawn.translucent && clear != 0 &&
                   std::none_of(touched.begin(), touched.end(),
                                [&](const SDL_Rect& other) { return overlaps(rect, other); }))
            backgrounds_[i] = clear;
        if (rect.w > 0 && rect.h > 0) touched.push_back(rect);
    }
}

SdlRenderer::CachedTexture* SdlRenderer::Flattened(const Engine::DrawCommand& command, int width, int height,
                                                   uint32_t background) {
    // The key is the baked copy's with the background added, such as "gem@64x64#ffffffff/102030",
    // so a new clear colour gets a new entry.
    const std::string bakedKey = BakedKey(command, width, height);
    char over[16];
    std::snprintf(over, sizeof over, "/%06x", background & 0xFFFFFFu);
    const std::string key = bakedKey + over;
    auto it = flattened_.find(key);
    if (it != flattened_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    auto baked = baked_.find(bakedKey);
    // No copy to flatten: DrawSprite then draws the baked texture with blending, which gives the
    // same picture at more cost.
    if (baked == baked_.end() || !baked->second.pixels) return nullptr;
    CachedTexture cached;
    cached.lastUsed = frame_;
    SDL_Surface* source = baked->second.pixels;
    if (SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, source->w, source->h, 32, SDL_PIXELFORMAT_ARGB8888)) {
        // The blit the software renderer does for the copy, here once onto the clear colour.
        SDL_FillRect(surface, nullptr, background);
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
        if (SDL_BlitSurface(source, nullptr, surface, nullptr) == 0) {
            cached.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            cached.width = surface->w;
            cached.height = surface->h;
            // The background is already mixed in, so the copy just overwrites.
            if (cached.texture) SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_NONE);
        }
        SDL_FreeSurface(surface);
    }
    auto& stored = flattened_[key] = cached;
    return stored.texture ? &stored : nullptr;
}

SDL_Color SdlRenderer::BlendedOver(SDL_Color color, uint32_t background) {
    const uint64_t key = static_cast<uint64_t>(color.r) << 56 | static_cast<uint64_t>(color.g) << 48 |
                         static_cast<uint64_t>(color.b) << 40 | static_cast<uint64_t>(color.a) << 32 |
                         background;
    // The key holds the fill colour in its upper 32 bits and the background in its lower 32, so
    // the one-pixel rendering is done once per pair.
    if (auto it = blendedFills_.find(key); it != blendedFills_.end()) return it->second;
    // If a step below fails, the colour goes back unchanged with its own alpha, and FillQuad
    // blends it in the ordinary way.
    SDL_Color result = color;
    // The software renderer's own blended fill, on one pixel of the clear colour.
    if (SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888)) {
        if (SDL_Renderer* one = SDL_CreateSoftwareRenderer(pixel)) {
            SDL_FillRect(pixel, nullptr, background);
            SDL_SetRenderDrawBlendMode(one, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(one, color.r, color.g, color.b, color.a);
            const SDL_Rect all{0, 0, 1, 1};
            if (SDL_RenderFillRect(one, &all) == 0) {
                // SDL may hold drawing commands back in a batch; without the flush the pixel could
                // be read before the fill reaches it.
                SDL_RenderFlush(one);
                const uint32_t p = *static_cast<const uint32_t*>(pixel->pixels);
                result = {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                          static_cast<uint8_t>(p), 255};
            }
            SDL_DestroyRenderer(one);
        }
        SDL_FreeSurface(pixel);
    }
    return blendedFills_[key] = result;
}

void SdlRenderer::FillQuad(const Engine::DrawCommand& command) {
    SDL_Color c = ToSdl(command.color);
    // A height may be negative for a flipped sprite; a plain fill looks the same either way, so
    // only its size counts.
    const float hw = command.size.x / 2, hh = std::fabs(command.size.y) / 2;
    if (command.rotation == 0) {
        // Upright rectangles (backgrounds, bars, backdrops): the renderer's fast fill.
        float width = 2 * hw;
        // Over the bare clear colour a translucent fill is that colour blended once.
        if (background_ && c.a != 255) c = BlendedOver(c, background_);
        // The left edge stays in place: a bar 100 wide at fillAmount 0.25 fills its first 25
        // pixels.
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
    // Turns a corner about the centre. With y pointing down, a positive angle turns clockwise on
    // the screen, the same way as SDL_RenderCopyEx.
    auto corner = [&](float x, float y) {
        SDL_Vertex v{};
        v.position = {command.center.x + x * cs - y * sn, command.center.y + x * sn + y * cs};
        v.color = c;
        return v;
    };
    float right = hw;
    // For hw = 50 and fillAmount 0.25 this is -50 + 25 = -25, so the turned quad covers the first
    // quarter from its left edge.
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
    // Also keeps the divisions by hw and hh below from meeting a zero.
    if (hw <= 0 || hh <= 0 || command.fillAmount <= 0) return;
    auto vertex = [&](float x, float y) {
        SDL_Vertex v{};
        v.position = {command.center.x + x, command.center.y + y};
        v.color = c;
        // The corners of the rectangle map to 0 and 1, so the fan uncovers the image in place and
        // does not bend it.
        v.tex_coord = {(x + hw) / (2 * hw), (y + hh) / (2 * hh)};
        return v;
    };
    std::vector<SDL_Vertex> vertices{vertex(0, 0)};
    // 72 steps to a full turn are 5 degrees each: fillAmount 0.25 gives 18 steps, so 19 points on
    // the rim and 18 triangles. The minimum of 2 serves very small amounts.
    const int steps = std::max(2, static_cast<int>(std::ceil(command.fillAmount * 72)));
    for (int i = 0; i <= steps; ++i) {
        const float angle = 2 * kPi * command.fillAmount * i / steps;
        const float dx = std::sin(angle), dy = -std::cos(angle);
        // The nearer edge decides. For hw = 50 and hh = 20, straight up gives t = 20 and the point
        // (0, -20); at 45 degrees t is the smaller of 70.7 and 28.3, which gives (20, -20) on the
        // top edge. The 1e9 stands in for an edge that the ray runs parallel to.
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
    // Chooses the cheapest way that fits: a fill for a sprite without an image, a baked copy for a
    // plain one, then a scaled copy of the shared rasterisation, a quarter-turned copy, and last
    // the renderer's own turning.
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
    const bool plain =
        command.fill == Engine::Sprite::FillMethod::None && command.rotation == 0 && command.size.y > 0;
    // A baked copy is worth it up to a screenful; bigger sprites are mostly off the target anyway.
    if (plain && w <= 4096 && h <= 4096) {
        const int pw = std::max(1, static_cast<int>(std::lround(w))),
                  ph = std::max(1, static_cast<int>(std::lround(h)));
        // A null answer is normal in a sprite's first frame at this size and tint, and the code
        // further down then draws it scaled.
        if (CachedTexture* baked = Baked(command, pw, ph)) {
            const SDL_Rect target{static_cast<int>(std::lround(command.center.x - pw / 2.0f)),
                                  static_cast<int>(std::lround(command.center.y - ph / 2.0f)), pw, ph};
            // When there is no flattened copy the baked one is drawn with its own blend mode, so
            // both ways fill the same target rectangle.
            CachedTexture* flat = background_ ? Flattened(command, pw, ph, background_) : nullptr;
            SDL_RenderCopy(renderer_, flat ? flat->texture : baked->texture, nullptr, &target);
            return;
        }
    }
    CachedTexture* image = Image(command.image, RoundUp(w), RoundUp(h));
    if (!image) return;
    const SDL_Color c = ToSdl(command.color);
    // Set before each use, because the texture is shared by sprites and meshes with other tints.
    SDL_SetTextureColorMod(image->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(image->texture, c.a);
    if (command.fill == Engine::Sprite::FillMethod::Radial360) {
        DrawRadial(command, image->texture);
        return;
    }
    SDL_Rect source{0, 0, image->width, image->height};
    SDL_FRect target{command.center.x - w / 2, command.center.y - h / 2, w, h};
    if (command.fill == Engine::Sprite::FillMethod::Horizontal) {
        // Source and target are cut by the same share, so the image is revealed and not squeezed:
        // at 0.5 a 64 pixel rasterisation shown 60 wide gives 32 source pixels on 30 target
        // pixels.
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
    // The number of quarter turns, which may be negative or above 4; only a whole number takes the
    // shortcut.
    const float turns = command.rotation / 90;
    if (flip == SDL_FLIP_NONE && command.fill == Engine::Sprite::FillMethod::None &&
        turns == std::floor(turns)) {
        // A quarter turn (a beam along a column): a turned copy of the rasterisation, drawn as a plain
        // scaled copy; the software renderer's turning path makes and turns a whole temporary surface
        // per call, once for each changed area the sprite crosses.
        const int quarter = ((static_cast<int>(turns) % 4) + 4) % 4;
        if (CachedTexture* turned = TurnedImage(command.image, RoundUp(w), RoundUp(h), quarter)) {
            SDL_SetTextureColorMod(turned->texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(turned->texture, c.a);
            // After one or three quarter turns width and height change places, and the box is laid
            // around the same centre.
            const bool across = quarter % 2 == 1;
            const float tw = across ? h : w, th = across ? w : h;
            const SDL_FRect box{command.center.x - tw / 2, command.center.y - th / 2, tw, th};
            SDL_RenderCopyF(renderer_, turned->texture, nullptr, &box);
            return;
        }
    }
    // The centre of the full sprite, even when a horizontal fill has made the target narrower, so
    // a bar turns about the same point at each fill level.
    const SDL_FPoint pivot{w / 2, h / 2};
    SDL_RenderCopyExF(renderer_, image->texture, &source, &target, command.rotation, &pivot, flip);
}

SdlRenderer::CachedTexture* SdlRenderer::TurnedImage(std::string_view name, int width, int height,
                                                     int quarter) {
    if (quarter == 0) return Image(name, width, height);
    // Turned copies share images_ with the upright ones; the "@q1" to "@q3" ending keeps them
    // apart, and Evict treats them alike.
    std::string key = std::string(name) + "@" + std::to_string(width) + "x" + std::to_string(height) + "@q" +
                      std::to_string(quarter);
    auto it = images_.find(key);
    if (it != images_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    CachedTexture cached;
    cached.lastUsed = frame_;
    SDL_Surface* loaded = LoadSvg(name, width, height);
    SDL_Surface* surface = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (surface) {
        const int w = surface->w, h = surface->h;
        const bool across = quarter % 2 == 1;
        SDL_Surface* turned =
            SDL_CreateRGBSurfaceWithFormat(0, across ? h : w, across ? w : h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (turned && SDL_LockSurface(surface) == 0) {
            SDL_LockSurface(turned);
            // Works backwards from each target pixel to its source, so no pixel is left unset. For
            // one quarter turn, pixel (0, 0) comes from (0, h - 1): the bottom left corner moves
            // to the top left, which is clockwise.
            auto at = [](SDL_Surface* s, int x, int y) -> uint32_t& {
                return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
            };
            // Clockwise on the screen, as the renderer turns a positive angle.
            for (int y = 0; y < turned->h; ++y)
                for (int x = 0; x < turned->w; ++x)
                    at(turned, x, y) = quarter == 1   ? at(surface, y, h - 1 - x)
                                       : quarter == 2 ? at(surface, w - 1 - x, h - 1 - y)
                                                      : at(surface, w - 1 - y, x);
            SDL_UnlockSurface(turned);
            SDL_UnlockSurface(surface);
            cached.texture = SDL_CreateTextureFromSurface(renderer_, turned);
            cached.width = turned->w;
            cached.height = turned->h;
            if (cached.texture) SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        }
        if (turned) SDL_FreeSurface(turned);
        SDL_FreeSurface(surface);
    }
    auto& stored = images_[key] = cached;
    return stored.texture ? &stored : nullptr;
}

TTF_Font* SdlRenderer::Font(int points, bool bold) {
    // One number for size and weight: 20 points give 40 for regular and 41 for bold.
    const int key = points * 2 + (bold ? 1 : 0);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const auto& file = bold ? boldFont_ : regularFont_;
    TTF_Font* font = file.empty() ? nullptr : TTF_OpenFont(file.string().c_str(), points);
    // Only the first problem is kept and logged. The null font is stored below as well, so a size
    // that fails to open is not tried again.
    if (!font && fontProblem_.empty()) {
        fontProblem_ = "cannot open the font " + file.string() + ": " + TTF_GetError();
        Engine::LogWarning(fontProblem_);
    }
    fonts_[key] = font;
    return font;
}

SdlRenderer::CachedTexture* SdlRenderer::TextTexture(std::string_view text, int points, bool bold,
                                                     SDL_Color color) {
    char tint[16];
    std::snprintf(tint, sizeof tint, "#%02x%02x%02x%02x", color.r, color.g, color.b, color.a);
    // The alpha is part of the key, so a text that fades gets a texture for each alpha value it
    // passes through, and Evict clears them out later.
    std::string key = std::to_string(points) + (bold ? "b" : "r") + tint + ":" + std::string(text);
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
                TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{color.r, color.g, color.b, 255})) {
            // The colour is rendered in and the alpha applied here: the copy then needs no modulation,
            // the slow path of the software renderer.
            if (color.a != 255 && SDL_LockSurface(surface) == 0) {
                // Only the alpha byte is scaled: 200 under a colour alpha of 128 becomes 200 * 128
                // / 255 = 100. The colour bits stay as rendered.
                for (int y = 0; y < surface->h; ++y) {
                    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                            y * surface->pitch);
                    for (int x = 0; x < surface->w; ++x)
                        row[x] = ((row[x] >> 24) * color.a / 255) << 24 | (row[x] & 0xffffffu);
                }
                SDL_UnlockSurface(surface);
            }
            cached.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            cached.width = surface->w;
            cached.height = surface->h;
            SDL_FreeSurface(surface);
        }
    }
    auto& stored = texts_[key] = cached;
    return stored.texture ? &stored : nullptr;
}

float SdlRenderer::MeasureText(std::string_view line, float lineHeight, bool bold) {
    // Uses the same points as DrawText, so the width is that of the text as drawn without a
    // horizontal squash.
    const int points = std::clamp(static_cast<int>(std::lround(lineHeight / kLineHeightPerPoint)), 4, 400);
    std::string key = std::to_string(points) + (bold ? "b:" : "r:") + std::string(line);
    if (auto it = measured_.find(key); it != measured_.end()) return static_cast<float>(it->second);
    TTF_Font* font = Font(points, bold);
    int width = 0, height = 0;
    if (!font || line.empty() || TTF_SizeUTF8(font, std::string(line).c_str(), &width, &height) != 0)
        width = 0;
    // Emptied as a whole once it has grown past 4096 entries; the widths lost are simply measured
    // again.
    if (measured_.size() > 4096) measured_.clear();
    measured_.emplace(std::move(key), width);
    return static_cast<float>(width);
}

void SdlRenderer::DrawText(const Engine::DrawCommand& command) {
    const float lineHeight = std::fabs(command.size.y);
    const int points = std::clamp(static_cast<int>(std::lround(lineHeight / kLineHeightPerPoint)), 4, 400);
    if (lineHeight < 2 || command.color.a <= 0) return;
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
        const size_t end = command.text.find('\n', start);
        // An empty line is kept as an empty view, as it still takes up its height below. A text
        // without line breaks gives one line.
        lines.push_back(
            command.text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const float scale = std::fabs(command.size.x) / lineHeight;  // Horizontal squash of the object, if any.
    // The block is centred: three lines of 20 around y = 100 start at 100 - 30 = 70.
    float y = command.center.y - lineHeight * static_cast<float>(lines.size()) / 2;
    const SDL_Color c = ToSdl(command.color);
    for (auto line : lines) {
        if (!line.empty()) {
            if (CachedTexture* t =
                    TextTexture(line, points, command.weight == Engine::TextLabel::Weight::Bold, c)) {
                // The width follows the squash, but the height is the font's own. It may differ a
                // little from lineHeight, so the target is centred within its line.
                const float w = t->width * scale, h = static_cast<float>(t->height);
                float x = command.center.x - w / 2;
                if (command.alignment == Engine::TextLabel::Alignment::Left) x = command.center.x;
                if (command.alignment == Engine::TextLabel::Alignment::Right) x = command.center.x - w;
                const SDL_FRect target{x, y + (lineHeight - h) / 2, w, h};
                if (command.rotation == 0 && scale == 1) {
                    // Whole pixels, so the copy is 1:1.
                    const SDL_Rect exact{static_cast<int>(std::lround(target.x)),
                                         static_cast<int>(std::lround(target.y)), t->width, t->height};
                    SDL_RenderCopy(renderer_, t->texture, nullptr, &exact);
                } else if (command.rotation == 0) {
                    SDL_RenderCopyF(renderer_, t->texture, nullptr, &target);
                } else {
                    // The null pivot turns a line about its own centre, which is why Bounds allows
                    // a turned text a whole circle.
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
    // Writing i + 1 < pointCount, and not i < pointCount - 1, keeps an unsigned count of 0 from
    // wrapping round. Four points give three segments, each with a quad of its own.
    for (uint32_t i = 0; i + 1 < command.pointCount; ++i) {
        const Engine::Vector2 a = list.points[command.firstPoint + i],
                              b = list.points[command.firstPoint + i + 1];
        const Engine::Vector2 d = (b - a).Normalized();
        // At right angles to the segment and half the line's width long: for a horizontal segment
        // of width 6 it is (0, 3), so the corners lie 3 pixels to either side.
        const Engine::Vector2 n{-d.y * half, d.x * half};
        const int base = static_cast<int>(vertices.size());
        for (Engine::Vector2 p : {a + n, b + n, b - n, a - n}) {
            SDL_Vertex v{};
            v.position = {p.x, p.y};
            v.color = c;
            vertices.push_back(v);
        }
        // base is where this segment's four corners start in the shared array; for the second
        // segment it is 4, giving 4, 5, 6 and 4, 6, 7.
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (!vertices.empty())
        SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
}

void SdlRenderer::DrawMesh(const Engine::DrawList& list, const Engine::DrawCommand& command) {
    if (command.color.a <= 0 || command.indexCount == 0) return;
    const SDL_Color c = ToSdl(command.color);
    SDL_Texture* texture = nullptr;
    if (!command.image.empty()) {
        // One rasterisation for every mesh of the image, stretched over its triangles.
        CachedTexture* image = Image(command.image, kMeshTextureWidth, kMeshTextureHeight);
        if (!image) return;
        texture = image->texture;
        // The tint comes with the vertices; sprites of the same rasterisation set their own.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    // Holds only this command's points, renumbered from 0. The indices copied below are used
    // unchanged, so they have to count from the command's first point and stay below pointCount.
    std::vector<SDL_Vertex> vertices(command.pointCount);
    for (uint32_t i = 0; i < command.pointCount; ++i) {
        const Engine::Vector2 p = list.points[command.firstPoint + i], uv = list.uvs[command.firstPoint + i];
        vertices[i].position = {p.x, p.y};
        // Texture coordinates run from 0 to 1 over the image, so they do not depend on the size it
        // was rasterised at.
        vertices[i].tex_coord = {uv.x, uv.y};
        vertices[i].color = c;
    }
    std::vector<int> indices(list.indices.begin() + command.firstIndex,
                             list.indices.begin() + command.firstIndex + command.indexCount);
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

}  // namespace Kestrov::FrontEnd
