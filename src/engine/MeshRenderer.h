#pragma once
// Triangles on a scene object, in the object's plane: vertices with texture coordinates (0..1 across
// the image) and index triples, textured with an image (content/sprites/<image>.svg) tinted with
// `tint`, or filled with the tint when the image is empty. Whatever builds the mesh (the chain's
// line) fills it; the front end draws it; headless it is kept so that it can be looked at.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace Kestrov::Engine {

class MeshRenderer : public Component {
    KESTROV_COMPONENT(MeshRenderer)
public:
    struct Vertex {
        Vector2 position;  // Scene units, local to the object.
        Vector2 uv;        // (0, 0) the image's top left, (1, 1) its bottom right.
        bool operator==(const Vertex&) const = default;
    };

    std::string meshName;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> triangles;  // Three indices into `vertices` a triangle.
    std::string image;
    Color tint = Color::White();
    int order = 0;  // Higher draws later (on top), as for sprites.

    void Clear() {
        vertices.clear();
        triangles.clear();
    }
};

}  // namespace Kestrov::Engine
