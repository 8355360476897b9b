#pragma once
// What one frame draws, in screen pixels and in drawing order: built from the scene by walking every
// camera's objects (active ones only), turning each sprite, text and line into a command. The front
// end only replays the list; building it needs no window, so tests and the frame benchmark use it
// headless.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"

namespace Kestrov::Engine {

class World;

struct DrawCommand {
    enum class Kind : uint8_t { Clear, Sprite, Text, Line, Mesh };
    Kind kind = Kind::Sprite;
    int order = 0;
    Color color;
    // Sprite and text: centre and size in pixels (text: size.y is the line height), rotation in
    // degrees clockwise on screen.
    Vector2 center;
    Vector2 size;
    float rotation = 0;
    // Views into the scene's own strings; valid until the scene changes (the list is replayed at once).
    std::string_view image;
    std::string_view text;
    Sprite::FillMethod fill = Sprite::FillMethod::None;
    float fillAmount = 1;
    TextLabel::Alignment alignment = TextLabel::Alignment::Center;
    TextLabel::Weight weight = TextLabel::Weight::Regular;
    // Line: points [firstPoint, firstPoint + pointCount) of the list's `points`, width in pixels.
    // Mesh: its vertices are points [firstPoint, firstPoint + pointCount) with the texture
    // coordinates of the same places in `uvs`, its triangles indices [firstIndex, firstIndex +
    // indexCount) of `indices`, counted from firstPoint; `image` textures it (none: the plain colour).
    uint32_t firstPoint = 0;
    uint32_t pointCount = 0;
    float width = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct DrawList {
    std::vector<DrawCommand> commands;
    std::vector<Vector2> points;
    std::vector<Vector2> uvs;  // One per point; (0, 0) for the points of lines.
    std::vector<uint32_t> indices;
    // Texts as fitted to their boxes and the window (wrapped lines), which commands view.
    std::deque<std::string> fittedTexts;
    // The width in pixels of one line of text drawn `lineHeight` pixels high, as the front end's
    // font draws it; without one, an estimate from the number of characters is used.
    std::function<float(std::string_view line, float lineHeight, bool bold)> measureText;

    void Clear() {
        commands.clear();
        points.clear();
        uvs.clear();
        indices.clear();
        fittedTexts.clear();
    }
    // Fills the list for the world's scene on a screen of `screen` pixels (previous content is dropped).
    void Build(World& world, Vector2 screen);
    // Commands of one kind, for tests.
    size_t Count(DrawCommand::Kind kind) const;
};

}  // namespace Kestrov::Engine
