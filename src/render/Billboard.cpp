/*
 * Puts an icon quad into the scene through a deferred draw. The constructor uploads two triangles
 * of position and texture coordinates into the billboard's own vertex array and buffer, and loads
 * the icon texture. Draw issues no GL calls itself: it submits a DrawCall copy of the program,
 * vertex array, texture, position and matrices to SceneDrawList. DrawCall::Issue later sets the
 * program's uniforms, binds the icon to unit 0 and draws the six vertices.
 */
#include "render/Billboard.h"

#include "render/LoadTexture.h"
#include "render/SceneDrawList.h"
#include "render/Shader.h"

#include <glad/gl.h>
#include <spdlog/spdlog.h>

#include <array>
#include <cstdint>

namespace Corvantis::Graphics {

namespace {
// Two triangles of (x, y, z, u, v) about the centre.
constexpr std::array<float, 30> QuadVertices{
    -0.5f, 0.5f,  0.0f, 0.0f, 1.0f, //
    -0.5f, -0.5f, 0.0f, 0.0f, 0.0f, //
    0.5f,  -0.5f, 0.0f, 1.0f, 0.0f, //
    -0.5f, 0.5f,  0.0f, 0.0f, 1.0f, //
    0.5f,  -0.5f, 0.0f, 1.0f, 0.0f, //
    0.5f,  0.5f,  0.0f, 1.0f, 1.0f, //
};
// Each vertex is 20 bytes: three position floats, then two texture-coordinate floats.
constexpr GLsizei Stride = 5 * sizeof(float);

// Nearest filtering keeps the icon's pixels sharp, and clamping stops opposite edges from bleeding
// in.
TextureSettings iconSampling()
{
    TextureSettings settings;
    settings.wrapS = GL_CLAMP_TO_EDGE;
    settings.wrapT = GL_CLAMP_TO_EDGE;
    settings.minFilter = GL_NEAREST;
    settings.magFilter = GL_NEAREST;
    return settings;
}
} // namespace

Billboard::Billboard(const std::string& iconPath, const Shader* shader) : shader(shader)
{
    vao = GlObject::Create(GlObjectKind::VertexArray);
    vbo = GlObject::Create(GlObjectKind::Buffer);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(QuadVertices), QuadVertices.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, Stride, nullptr);
    glEnableVertexAttribArray(0);
    // Attribute 1 starts 12 bytes in, after the three position floats.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<const void*>(std::uintptr_t{12}));
    glEnableVertexAttribArray(1);
    // The vertex array is unbound so that later buffer and attribute calls are not recorded into
    // it.
    glBindVertexArray(0);

    // Wrapping the loaded name makes the texture get deleted with the billboard. A failed load
    // gives 0.
    texture = GlObject(GlObjectKind::Texture, LoadTexture(iconPath, iconSampling()));
    if (texture == 0)
        spdlog::warn("BillboardTexture failed to load: {}", iconPath);
}

void Billboard::SetPosition(float x, float y, float z) { position = glm::vec3(x, y, z); }

void Billboard::Draw(const glm::mat4& view, const glm::mat4& projection) const
{
    // Without a program nothing is submitted.
    if (shader == nullptr)
        return;
    // The values are copied when submitted, so a later SetPosition does not change a draw already
    // queued.
    SceneDrawList::Submit(DrawCall{shader, vao, texture, position, view, projection});
}

void Billboard::DrawCall::Issue() const
{
    shader->Use();
    shader->SetMat4("view", view);
    shader->SetMat4("proj", projection);
    shader->SetVec3("pos", position);
    // The "icon" sampler reads unit 0, which is the unit activated just below.
    shader->SetInt("icon", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

} // namespace Corvantis::Graphics
