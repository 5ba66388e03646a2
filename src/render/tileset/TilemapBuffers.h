#pragma once

#include "render/GlObject.h"

#include <glm/glm.hpp>

#include <cstddef>

class Shader;

namespace Corvantis::Graphics {

class TileInstances;

// The GL side of a tilemap: one quad (corner and texture coordinate, 16 bytes a
// vertex, attributes 0 and 1) shared by every cell, and the instance buffer
// (attributes 2 to 4, 24 bytes an instance, divisor 1) that grows with the map.
// Made at the first Prepare, so a tilemap exists without a GL context; owns its
// objects (move-only). Main thread, with the GL context current.
class TilemapBuffers {
public:
    // Instances the buffer holds when first made.
    static constexpr std::size_t InitialCapacity = 1000;

    // Makes the objects on the first call; keeps the quad at the cell size.
    void Prepare(const glm::vec2& cellSize);
    // Sends what changed in the list: everything after a rebuild or when the
    // buffer had to grow (to at least twice its size), else only the changed
    // slots. Never writes past the buffer's end.
    void Upload(TileInstances& instances);
    // Everything one draw of a tilemap hands the GL, taken when the draw is asked
    // for (see Mesh::DrawCall).
    struct DrawCall {
        const Shader* shader = nullptr;
        unsigned int vertexArray = 0;
        unsigned int atlasTexture = 0;
        std::size_t instanceCount = 0;
        glm::mat4 model{1.0f};
        glm::mat4 view{1.0f};
        glm::mat4 projection{1.0f};

        // Draws the quad once per instance with the atlas on unit 0 and the
        // matrices, writing no depth, as Tilemap::Draw describes it.
        void Issue() const;
        bool operator==(const DrawCall&) const = default;
    };

    // Draws the quad once per instance, the program and textures bound by the caller.
    void Draw(std::size_t instanceCount) const;
    unsigned int VertexArray() const { return vao; }

    bool Made() const { return vao != 0; }
    std::size_t Capacity() const { return capacity; }
    // Bytes the last Upload sent (for tests and benchmarks).
    std::size_t LastUploadBytes() const { return lastUploadBytes; }
    unsigned int InstanceBuffer() const { return instanceBuffer; }

private:
    void writeQuad(const glm::vec2& cellSize);

    GlObject vao;
    GlObject quadBuffer;
    GlObject indexBuffer;
    GlObject instanceBuffer;
    glm::vec2 quadSize{-1.0f};
    std::size_t capacity = 0;
    std::size_t lastUploadBytes = 0;
};

} // namespace Corvantis::Graphics
