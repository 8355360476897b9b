/*
 * Flattens a world's scene into draw commands in screen pixels. For each camera, Build works out a
 * world-to-pixel transform, and a Walker goes down the object trees with it, composing every
 * object's local transform and multiplying group alphas on the way. The Add methods append a
 * command per visible component or particle, and put line and mesh geometry into arrays that all
 * commands share, so commands refer to it by offset. Texts first pass through Fit, which may store
 * a changed copy in the list for the command to view. When a camera's walk ends, its own stretch
 * of commands is sorted by order.
 */
#include "engine/DrawList.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/Camera.h"
#include "engine/CanvasGroup.h"
#include "engine/Line.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"

namespace Kestrov::Engine {

namespace {
// Multiplying by this turns degrees into radians; Place divides by it to get back to degrees.
constexpr float kRadians = 3.14159265358979f / 180.0f;

// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out the translation, so it suits extents and axes; Apply is the one for positions.
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The result maps the object's own space straight to where this transform leads. With scale
    // (2, 1) and rotation 90, la is 0 and lb is 2, so the object's x axis becomes (0, 2) in its
    // parent's space. Depth plays no part: only x and y of the position and scale are read.
    Affine Then(const GameObject& o) const {
        // Local: scale, then rotate, then translate; composed under this (the parent).
        const float cs = std::cos(o.localRotation * kRadians), sn = std::sin(o.localRotation * kRadians);
        const float la = cs * o.localScale.x, lb = sn * o.localScale.x;
        const float lc = -sn * o.localScale.y, ld = cs * o.localScale.y;
        Affine r;
        r.a = a * la + c * lb;
        r.b = b * la + d * lb;
        r.c = a * lc + c * ld;
        r.d = b * lc + d * ld;
        const Vector2 t = Apply({o.localPosition.x, o.localPosition.y});
        r.tx = t.x;
        r.ty = t.y;
        return r;
    }
};

// The walk for one camera. It appends to a list it does not own, so the list must outlive it.
struct Walker {
    DrawList& list;
    Vector2 screen;
    Affine toScreen;  // World to pixels of the camera being drawn.
    float unitsToPixels = 1;
    std::vector<ParticleSystem::Particle> particles;  // Reused for every particle system.

    // Treats the box as a circle of radius r around its centre. Half of width plus height is never
    // less than half the diagonal, so the test holds at any rotation: a 30 by 40 box gets 35,
    // while its corners are 25 away. A box just outside may be kept, but one that shows is not
    // dropped. The absolute values matter because Place gives mirrored boxes a negative height.
    bool OffScreen(Vector2 center, Vector2 size) const {
        const float r = 0.5f * (std::fabs(size.x) + std::fabs(size.y));
        return center.x + r < 0 || center.y + r < 0 || center.x - r > screen.x || center.y - r > screen.y;
    }

    // An inactive or dying object hides its whole subtree. Commands are added parent first, then
    // children in sibling order, and the later stable sort keeps that for equal orders, so
    // children draw over their parents.
    void Visit(const GameObject& object, const Affine& parent, float parentAlpha) {
        if (!object.activeSelf() || object.destroying()) return;
        const Affine world = parent.Then(object);
        float alpha = parentAlpha;
        // Alpha needs a pass of its own before anything is drawn, so that a group fades every
        // drawable on its object even when it was added after them. Several enabled groups
        // multiply: 0.5 and 0.5 give 0.25.
        for (auto& component : object.components()) {
            Component* c = component.get();
            if (!c->enabled()) continue;
            if (auto* group = dynamic_cast<CanvasGroup*>(c)) alpha *= group->alpha;
        }
        if (alpha > 0) {
            for (auto& component : object.components()) {
                Component* c = component.get();
                if (!c->enabled()) continue;
                if (auto* sprite = dynamic_cast<Sprite*>(c)) {
                    AddSprite(*sprite, world, alpha);
                } else if (auto* label = dynamic_cast<TextLabel*>(c)) {
                    AddText(*label, world, alpha);
                } else if (auto* line = dynamic_cast<Line*>(c)) {
                    AddLine(*line, world, alpha);
                } else if (auto* mesh = dynamic_cast<MeshRenderer*>(c)) {
                    AddMesh(*mesh, world, alpha);
                } else if (auto* particles = dynamic_cast<ParticleSystem*>(c)) {
                    AddParticles(*particles, world, alpha);
                }
            }
        }
        for (size_t i = 0; i < object.childCount(); ++i) Visit(*object.GetChild(i), world, alpha);
    }

    // Centre, size and rotation on screen of a box of `size` scene units on an object.
    void Place(const Affine& world, Vector2 size, DrawCommand& command) const {
        const Vector2 center = world.Apply({0, 0});
        // The box's edges as pixel vectors: their lengths become the size, and the direction of
        // the x edge becomes the rotation. As y points down on screen, a scene rotation of 30
        // comes out as -30.
        const Vector2 xAxis = world.ApplyVector({size.x, 0});
        const Vector2 yAxis = world.ApplyVector({0, size.y});
        command.center = center;
        const float sx = xAxis.Magnitude(), sy = yAxis.Magnitude();
        // The view itself turns y upside down (its determinant is negative); a mirrored object
        // turns it back, and keeps a negative height so it draws flipped.
        const float det = world.a * world.d - world.b * world.c;
        // For example, at 100 pixels per unit an unmirrored object has a = 100 and d = -100, so
        // det is negative and the height stays positive. With x scale -1, a is -100 and det
        // positive: the height turns negative and the rotation becomes 180, which together give a
        // left-to-right mirror image.
        command.size = {sx, det > 0 ? -sy : sy};
        command.rotation = std::atan2(xAxis.y, xAxis.x) / kRadians;
    }

    void AddSprite(const Sprite& sprite, const Affine& world, float alpha) {
        DrawCommand command;
        command.kind = DrawCommand::Kind::Sprite;
        Place(world, sprite.size, command);
        if (OffScreen(command.center, command.size)) return;
        command.order = sprite.order;
        command.color = sprite.tint.WithAlpha(sprite.tint.a * alpha);
        command.image = sprite.image;
        command.fill = sprite.fillMethod;
        command.fillAmount = std::clamp(sprite.fillAmount, 0.0f, 1.0f);
        list.commands.push_back(command);
    }

    void AddText(const TextLabel& label, const Affine& world, float alpha) {
        if (label.text.empty()) return;
        DrawCommand command;
        command.kind = DrawCommand::Kind::Text;
        // A square of one font size: its height on screen is the line height, and its width tells
        // Fit how far the object stretches text sideways. It says nothing about how long the text
        // is, so no OffScreen test is made with it.
        Place(world, {label.fontSize, label.fontSize}, command);
        command.order = label.order;
        command.color = label.color.WithAlpha(label.color.a * alpha);
        command.text = label.text;
        command.alignment = label.alignment;
        command.weight = label.weight;
        // Must come before the outline is made, because the outline copies the fitted text and
        // size.
        Fit(label, command);
        if (label.outline.a > 0) {
            // The outline: the text in its colour a little off to each side, under the text itself.
            const float step = std::max(1.0f, std::fabs(command.size.y) * 0.05f);
            // Four copies go in ahead of the text with the same order, and the stable sort keeps
            // them beneath it. The offset is 5% of the line height but at least one pixel: 2 for a
            // 40 pixel line, 1 for a 10 pixel one.
            DrawCommand around = command;
            around.color = label.outline.WithAlpha(label.outline.a * alpha);
            for (const Vector2 offset :
                 {Vector2{-step, 0}, Vector2{step, 0}, Vector2{0, -step}, Vector2{0, step}}) {
                around.center = command.center + offset;
                list.commands.push_back(around);
            }
        }
        list.commands.push_back(command);
    }

    // Knows only the line height, so callers account for sideways stretch themselves. Without a
    // font, ten regular characters at 20 pixels are taken as 10 * 20 * 0.58 = 116 pixels.
    float Measure(std::string_view line, float lineHeight, bool bold) const {
        if (list.measureText) return list.measureText(line, lineHeight, bold);
        // About 0.6 of the line height per character (UTF-8 continuation bytes do not count).
        size_t characters = 0;
        for (char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        return static_cast<float>(characters) * lineHeight * (bold ? 0.64f : 0.58f);
    }

    // The lines of `text` broken at spaces so that none is wider than `width` pixels where a break
    // can help (a single word wider than that stays whole on its line).
    std::vector<std::string> Wrap(std::string_view text, float width, float lineHeight, bool bold) const {
        std::vector<std::string> lines;
        for (size_t start = 0;;) {
            const size_t end = text.find('\n', start);
            const std::string_view paragraph =
                text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
            std::string line;
            // Runs once even for an empty paragraph, as 0 <= 0, so a blank line in the text stays
            // a blank line in the result.
            for (size_t at = 0; at <= paragraph.size();) {
                size_t space = paragraph.find(' ', at);
                if (space == std::string_view::npos) space = paragraph.size();
                const std::string_view word = paragraph.substr(at, space - at);
                at = space + 1;
                // Extra spaces between words and at the end are dropped here; leading ones vanish
                // because the line is still empty when they are met.
                if (word.empty() && !line.empty()) continue;
                const std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
                // With the estimate at height 20, a character takes 11.6 pixels. For a width of
                // 100, "one two" (81.2) fits but "one two three" (150.8) does not, so "three"
                // starts the next line. The test for an empty line keeps an overlong word from
                // producing a blank line before it.
                if (!line.empty() && Measure(longer, lineHeight, bold) > width) {
                    lines.push_back(line);
                    line = std::string(word);
                } else {
                    line = longer;
                }
            }
            lines.push_back(line);
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        return lines;
    }

    // Wraps and shrinks a text to its label's box and keeps it inside the window.
    void Fit(const TextLabel& label, DrawCommand& command) {
        constexpr float kSmallest = 0.35f;  // A text shrinks to this share of its size at most.
        constexpr float kStep = 0.92f;
        const float lineHeight = std::fabs(command.size.y);
        if (lineHeight <= 0 || label.fontSize <= 0) return;
        const bool bold = label.weight == TextLabel::Weight::Bold;
        // Width to height ratio of the text on screen, 1 for even scaling. Measured widths are
        // multiplied by it, and the width handed to Wrap is divided by it, since Wrap measures
        // unstretched text.
        const float squash = std::fabs(command.size.x) / lineHeight;
        // Pixels per scene unit, taken from the height: a font size of 0.5 drawn 50 pixels high
        // gives 100, so a box 3 units wide is 300 pixels.
        const float perUnit = lineHeight / label.fontSize;
        const float boxWidth = label.box.x * perUnit, boxHeight = label.box.y * perUnit;
        // The window's edges, less a small margin, from where the text is anchored.
        float room = -1;
        // The window limits only text that is exactly upright; for turned text room stays -1,
        // meaning no limit, and the box alone counts.
        if (command.rotation == 0 && screen.x > 0) {
            const float margin = screen.x * 0.02f, x = command.center.x;
            switch (label.alignment) {
                case TextLabel::Alignment::Center:
                    // Centred text grows to both sides, so the nearer edge decides. On a 1000
                    // pixel screen with margin 20 and x = 200, the room is 2 * 180 = 360;
                    // left-aligned text there would have 780, right-aligned 180.
                    room = 2 * std::min(x - margin, screen.x - margin - x);
                    break;
                case TextLabel::Alignment::Left:
                    room = screen.x - margin - x;
                    break;
                case TextLabel::Alignment::Right:
                    room = x - margin;
                    break;
            }
            if (room <= 0) room = -1;  // Anchored off the window: left as it is.
        }
        float width = boxWidth > 0 ? boxWidth : -1;
        if (room > 0) width = width > 0 ? std::min(width, room) : room;
        // Neither box nor window limits the width, so the text stays as it is, whatever its box
        // height.
        if (width <= 0) return;
        std::vector<std::string> lines;
        float scale = 1;
        // Lines are broken afresh at every scale, because smaller letters fit more words on a
        // line. The loop ends at the first scale that fits, or when the next step would go below
        // kSmallest: after twelve steps the scale is about 0.368 and another would make 0.338. The
        // last attempt is then used even though it does not fit.
        for (;; scale *= kStep) {
            const float height = lineHeight * scale;
            if (boxWidth > 0) {
                lines = Wrap(command.text, width / squash, height, bold);
            } else {
                // Without a box width only the text's own line breaks count, and the window's
                // limit is met by shrinking alone.
                lines.clear();
                for (size_t start = 0;;) {
                    const size_t end = command.text.find('\n', start);
                    lines.emplace_back(command.text.substr(
                        start, end == std::string_view::npos ? std::string_view::npos : end - start));
                    if (end == std::string_view::npos) break;
                    start = end + 1;
                }
            }
            float widest = 0;
            for (auto& line : lines) widest = std::max(widest, Measure(line, height, bold) * squash);
            const bool fits =
                widest <= width && (boxHeight <= 0 || static_cast<float>(lines.size()) * height <= boxHeight);
            if (fits || scale * kStep < kSmallest) break;
        }
        std::string fitted;
        for (size_t i = 0; i < lines.size(); ++i) fitted += (i ? "\n" : "") + lines[i];
        // Nothing changed, so the command keeps viewing the label's own string and no copy is
        // stored.
        if (scale == 1 && fitted == command.text) return;
        // Appending to a deque leaves its existing strings where they are, so the views held by
        // earlier commands stay valid. A vector could move them when it grows.
        list.fittedTexts.push_back(std::move(fitted));
        command.text = list.fittedTexts.back();
        command.size = {command.size.x * scale, command.size.y * scale};
    }

    // Each particle of a play becomes a sprite command of the system's image, order and tint; those
    // not alive (or off the screen) stay in the list as transparent points at the emitter, so the
    // list keeps its length while the effect plays and the renderer, which compares frames command
    // by command, redraws only where particles move rather than everything after them.
    void AddParticles(const ParticleSystem& system, const Affine& world, float alpha) {
        system.Current(particles, ParticleSystem::Listing::Every);
        for (const ParticleSystem::Particle& p : particles) {
            // Keeps the system's axes, and so its scale and rotation, but moves the origin to the
            // particle.
            Affine at = world;
            const Vector2 center = world.Apply(p.position);
            at.tx = center.x;
            at.ty = center.y;
            if (p.rotation != 0) {
                // Turn the particle's own axes by its rotation.
                const float cs = std::cos(p.rotation * kRadians), sn = std::sin(p.rotation * kRadians);
                // The old axes are needed for all four results; a and b are overwritten before c
                // and d are computed from them.
                const Affine turned = at;
                at.a = turned.a * cs + turned.c * sn;
                at.b = turned.b * cs + turned.d * sn;
                at.c = -turned.a * sn + turned.c * cs;
                at.d = -turned.b * sn + turned.d * cs;
            }
            DrawCommand command;
            command.kind = DrawCommand::Kind::Sprite;
            Place(at, {p.size, p.size}, command);
            command.order = system.order;
            command.color = p.color.WithAlpha(p.color.a * alpha);
            command.image = system.image;
            if (!p.alive || OffScreen(command.center, command.size)) {
                command.center = world.Apply({0, 0});
                command.size = {0, 0};
                command.rotation = 0;
                command.color = command.color.WithAlpha(0);
            }
            list.commands.push_back(command);
        }
    }

    void AddLine(const Line& line, const Affine& world, float alpha) {
        // A line needs two points; with fewer, nothing is added.
        if (line.points.size() < 2) return;
        DrawCommand command;
        command.kind = DrawCommand::Kind::Line;
        command.order = line.order;
        command.color = line.color.WithAlpha(line.color.a * alpha);
        // Offsets are read before the points go in, so they name the first one of this line.
        command.firstPoint = static_cast<uint32_t>(list.points.size());
        command.pointCount = static_cast<uint32_t>(line.points.size());
        // The width follows the camera's scale alone; the transforms of the object and its parents
        // move the points but do not thicken the line.
        command.width = line.width * unitsToPixels;
        for (Vector2 p : line.points) list.points.push_back(world.Apply(p));
        // Keeps uvs as long as points. Otherwise the texture coordinates of the next mesh would
        // land at the wrong places.
        list.uvs.resize(list.points.size());
        list.commands.push_back(command);
    }

    void AddMesh(const MeshRenderer& mesh, const Affine& world, float alpha) {
        if (mesh.vertices.empty() || mesh.triangles.size() < 3) return;
        DrawCommand command;
        command.kind = DrawCommand::Kind::Mesh;
        command.order = mesh.order;
        command.color = mesh.tint.WithAlpha(mesh.tint.a * alpha);
        command.image = mesh.image;
        command.firstPoint = static_cast<uint32_t>(list.points.size());
        command.pointCount = static_cast<uint32_t>(mesh.vertices.size());
        command.firstIndex = static_cast<uint32_t>(list.indices.size());
        for (const MeshRenderer::Vertex& v : mesh.vertices) {
            list.points.push_back(world.Apply(v.position));
            list.uvs.push_back(v.uv);
        }
        // Whole triangles whose corners exist only.
        for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
            const uint32_t a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
            // Indices stay relative to the mesh's first vertex, so they are checked against its
            // own vertex count. With firstPoint 10, the triangle 0, 1, 2 means points 10, 11 and
            // 12.
            if (a >= command.pointCount || b >= command.pointCount || c >= command.pointCount) continue;
            list.indices.insert(list.indices.end(), {a, b, c});
        }
        command.indexCount = static_cast<uint32_t>(list.indices.size()) - command.firstIndex;
        // No triangle was usable, so no command is added. The vertices already appended stay
        // behind unreferenced, with points and uvs still in step.
        if (command.indexCount == 0) return;
        list.commands.push_back(command);
    }
};
}  // namespace

void DrawList::Build(World& world, Vector2 screen) {
    Clear();
    WorldScope scope(world);
    const auto cameras = Camera::all();
    // Roots that some camera targets are left to that camera: cameras without a target skip them
    // below. They look for roots only, so a target deeper in a tree is also met when its root is
    // walked.
    std::unordered_set<const GameObject*> targeted;
    for (Camera* camera : cameras)
        if (camera->target) targeted.insert(camera->target.get());

    for (Camera* camera : cameras) {
        // Where this camera's commands start. It is an index because adding commands may move the
        // vector's storage and invalidate an iterator.
        const size_t first = commands.size();
        if (camera->clear == Camera::Clear::SolidColor) {
            DrawCommand clear;
            clear.kind = DrawCommand::Kind::Clear;
            clear.color = camera->background;
            commands.push_back(clear);
        }
        // A scale that is not positive becomes 0 instead of being divided by, which puts
        // everything at the middle of the screen.
        const float pixelsPerUnit = camera->UnitsPerPixel(screen) > 0 ? 1 / camera->UnitsPerPixel(screen) : 0;
        const Vector2 c = camera->center();
        // World to pixels: scale by pixels per unit, flip y, centre on the screen.
        Affine toScreen;
        toScreen.a = pixelsPerUnit;
        toScreen.d = -pixelsPerUnit;
        // The camera's centre lands mid-screen. At 100 pixels per unit, centre (2, 1) and an 800
        // by 600 screen, tx is 200 and ty is 400, so the point (2, 1) maps to (400, 300).
        toScreen.tx = screen.x / 2 - c.x * pixelsPerUnit;
        toScreen.ty = screen.y / 2 + c.y * pixelsPerUnit;
        Walker walker{*this, screen, toScreen, pixelsPerUnit};

        auto visitRoot = [&](const GameObject& root) {
            // A subtree's transform starts from the root's parents.
            Affine base = toScreen;
            std::vector<const GameObject*> chain;
            // Matters for a target that is not a root. Visit checks activity from the given object
            // down, so its parents are checked here, and one inactive parent means nothing is
            // drawn.
            for (const GameObject* o = root.parent(); o; o = o->parent()) {
                if (!o->activeSelf()) return;
                chain.push_back(o);
            }
            // The chain was gathered from the nearest parent upwards, while Then must be applied
            // from the outermost one down, hence the reverse order.
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) base = base.Then(**it);
            // Alpha starts at 1, so groups on a target's parents do not fade it.
            walker.Visit(root, base, 1);
        };
        if (camera->target) {
            visitRoot(*camera->target);
        } else {
            for (auto& root : world.roots())
                if (!targeted.count(root.get())) visitRoot(*root);
        }
        // Draw order: by order, scene order among equals (the clear stays first).
        auto begin = commands.begin() + static_cast<std::ptrdiff_t>(first);
        if (camera->clear == Camera::Clear::SolidColor) ++begin;
        // Sorting covers this camera's commands alone, so cameras layer in the order they are
        // visited: order 100 from the first still draws under order -5 from the second. It has to
        // be stable, as scene order and the outlines beneath their text rely on equal orders
        // staying put.
        std::stable_sort(begin, commands.end(),
                         [](const DrawCommand& x, const DrawCommand& y) { return x.order < y.order; });
    }
}

size_t DrawList::Count(DrawCommand::Kind kind) const {
    return static_cast<size_t>(
        std::count_if(commands.begin(), commands.end(), [kind](const DrawCommand& c) { return c.kind == kind; }));
}

}  // namespace Kestrov::Engine
