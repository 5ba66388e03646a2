#include "render/Mesh.h"

#include "render/FallbackTexture.h"
#include "render/ShaderCache.h"

#include <glad/gl.h>

#include <cstdint>

namespace {
constexpr GLsizei VertexStride = 8 * sizeof(float);

// Every normal is (0, 1, 0) although the quad lies in the XY plane.
std::vector<float> unitQuadVertices()
{
    return {-0.5f, -0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, //
            0.5f,  -0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, //
            0.5f,  0.5f,  0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, //
            -0.5f, 0.5f,  0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
}

void setAttribute(GLuint location, GLint components, std::uintptr_t offset)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, VertexStride,
                          reinterpret_cast<const void*>(offset));
}
} // namespace

Mesh::Mesh(unsigned int fallbackTexture) : fallbackTexture(fallbackTexture)
{
    SetData(unitQuadVertices(), {0, 1, 2, 2, 3, 0});
}

void Mesh::SetData(std::vector<float> newVertices, std::vector<unsigned int> newIndices)
{
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
}

void Mesh::SetupMesh()
{
    using Corvantis::Graphics::GlObject;
    using Corvantis::Graphics::GlObjectKind;
    if (!shader)
        shader = Corvantis::Graphics::ShaderCache::Get(Corvantis::Graphics::ShaderFiles::DefaultLit);
    if (fallbackTexture == 0)
        fallbackTexture = Corvantis::Graphics::FallbackTexture::Get();

    vao = GlObject::Create(GlObjectKind::VertexArray);
    glBindVertexArray(vao);
    vbo = GlObject::Create(GlObjectKind::Buffer);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    ebo = GlObject::Create(GlObjectKind::Buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned int)),
                 indices.data(), GL_STATIC_DRAW);
    setAttribute(0, 3, 0);
    setAttribute(1, 3, 3 * sizeof(float));
    setAttribute(2, 2, 6 * sizeof(float));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Mesh::Draw(Entity*, const glm::mat4&, bool) {}

void Mesh::UpdateLights(const std::vector<std::shared_ptr<Corvantis::ECS::Light2D>>&, const glm::vec3&) {}
