/*
 * Holds one tilemap's GL objects for instanced drawing: a quad sized to the cell, its six indices
 * and a growable instance buffer laid out as TileInstance. Prepare creates them on first use and
 * rewrites the quad when the cell size changes. Upload sends what TileInstances reports as
 * changed, then marks it uploaded, and Draw or a DrawCall draws instanceCount copies of the quad.
 * Upload and writeQuad note each buffer write with ResourceChanges.
 */
#include "render/tileset/TilemapBuffers.h"

#include "app/ResourceChanges.h"
#include "render/Shader.h"
#include "render/tileset/TileInstances.h"

#include <glad/gl.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace Corvantis::Graphics {

namespace {
// Each quad vertex is a position pair followed by a texture-coordinate pair.
constexpr GLsizei QuadStride = 4 * sizeof(float);
constexpr GLsizei InstanceStride = sizeof(TileInstance);
// Uploads of more scattered slots than this send their whole span at once.
constexpr std::size_t ScatteredSlots = 16;

void attribute(GLuint location, GLsizei stride, std::uintptr_t offset, GLuint divisor)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    // Divisor 0 advances per vertex, 1 per instance.
    glVertexAttribDivisor(location, divisor);
}
} // namespace

void TilemapBuffers::Prepare(const glm::vec2& cellSize)
{
    if (vao == 0) {
        vao = GlObject::Create(GlObjectKind::VertexArray);
        quadBuffer = GlObject::Create(GlObjectKind::Buffer);
        indexBuffer = GlObject::Create(GlObjectKind::Buffer);
        instanceBuffer = GlObject::Create(GlObjectKind::Buffer);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
        glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_STATIC_DRAW);
        attribute(0, QuadStride, 0, 0);
        attribute(1, QuadStride, 2 * sizeof(float), 0);
        // Two triangles over the four corners, sharing corners 0 and 2.
        const std::array<unsigned int, 6> indices{0, 1, 2, 2, 3, 0};
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices.data(), GL_STATIC_DRAW);
        capacity = InitialCapacity;
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * InstanceStride), nullptr, GL_DYNAMIC_DRAW);
        // Locations 2 to 4 read the three vec2 fields of each TileInstance, stepping once per
        // instance.
        attribute(2, InstanceStride, offsetof(TileInstance, origin), 1);
        attribute(3, InstanceStride, offsetof(TileInstance, uvOffset), 1);
        attribute(4, InstanceStride, offsetof(TileInstance, uvSize), 1);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    if (cellSize != quadSize)
        writeQuad(cellSize);
}

// The quad follows the cell size, so tiles always fill their cells.
void TilemapBuffers::writeQuad(const glm::vec2& cellSize)
{
    // Corners run from the origin through (w,0), (w,h) and (0,h), each followed by a UV from 0 to
    // 1, so one tile fills one cell in tilemap units.
    const std::array<float, 16> vertices{0.0f,       0.0f,       0.0f, 0.0f, cellSize.x, 0.0f,       1.0f, 0.0f,
                                         cellSize.x, cellSize.y, 1.0f, 1.0f, 0.0f,       cellSize.y, 0.0f, 1.0f};
    ResourceChanges::Note();
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vertices), vertices.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    quadSize = cellSize;
}

void TilemapBuffers::Upload(TileInstances& instances)
{
    const std::vector<TileInstance>& list = instances.Instances();
    // Reset on each call, so it counts only this upload's bytes.
    lastUploadBytes = 0;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto send = [this, &list](std::size_t first, std::size_t count) {
        const std::size_t bytes = count * sizeof(TileInstance);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(TileInstance)),
                        static_cast<GLsizeiptr>(bytes), list.data() + first);
        lastUploadBytes += bytes;
        ResourceChanges::Note();
    };
    // Growth at least doubles: with capacity 64, 70 instances make it 128 and 200 make it 200. The
    // whole list is then sent, since glBufferData discards the old contents.
    if (list.size() > capacity) {
        capacity = std::max(list.size(), capacity * 2);
        ResourceChanges::Note();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * InstanceStride), nullptr, GL_DYNAMIC_DRAW);
        send(0, list.size());
    } else if (instances.NeedsFullUpload()) {
        if (!list.empty())
            send(0, list.size());
    } else {
        // Slots past the end belonged to instances erased since.
        std::vector<std::uint32_t> slots;
        for (const std::uint32_t slot : instances.DirtySlots())
            if (slot < list.size())
                slots.push_back(slot);
        std::sort(slots.begin(), slots.end());
        slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
        // More than ScatteredSlots distinct slots go as one span from lowest to highest, unchanged
        // slots between them included. With 20 dirty slots from 5 to 104, instances 5 to 104 go in
        // one write of 100.
        if (slots.size() > ScatteredSlots)
            send(slots.front(), slots.back() - slots.front() + 1);
        else
            for (const std::uint32_t slot : slots)
                send(slot, 1);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    instances.MarkUploaded();
}

namespace {
void drawInstances(unsigned int vertexArray, std::size_t instanceCount)
{
    // An empty tilemap binds and draws nothing.
    if (instanceCount == 0)
        return;
    glBindVertexArray(vertexArray);
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(instanceCount));
    glBindVertexArray(0);
}
} // namespace

void TilemapBuffers::Draw(std::size_t instanceCount) const { drawInstances(vao, instanceCount); }

void TilemapBuffers::DrawCall::Issue() const
{
    shader->Use();
    shader->SetMat4("model", model);
    shader->SetMat4("view", view);
    shader->SetMat4("projection", projection);
    // The sampler reads texture unit 0, where the atlas is bound next.
    shader->SetInt("texture1", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    // Like the entity meshes, writes no depth: sprites drawn later in the same
    // plane stay visible over the map.
    glDepthMask(GL_FALSE);
    drawInstances(vertexArray, instanceCount);
    glDepthMask(GL_TRUE);
}

} // namespace Corvantis::Graphics
