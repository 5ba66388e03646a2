/*
 * Keeps a mesh's geometry as CPU arrays of 8 floats per vertex and makes its vertex array and
 * buffers only when first drawn. Each draw becomes a DrawCall snapshot of program, textures,
 * matrices, lights and mode, handed to SceneDrawList::Submit. Issue later binds everything, sets
 * blend and depth state, writes every uniform and draws indexed triangles. UpdateLights fills the
 * lights a later snapshot copies. prepare and ApplyRenderMode share lastMode, so each mode change
 * is applied once.
 */
#include "render/Mesh.h"

#include "app/Application.h"
#include "render/FallbackTexture.h"
#include "render/SceneDrawList.h"
#include "render/ShaderCache.h"
#include "render/components/Light2D.h"
#include "render/material/Material.h"

#include <glad/gl.h>

#include <array>
#include <cstdint>
#include <string>

namespace {
// 32 bytes per vertex: position at byte 0, normal at 12, uv at 24, matching the three setAttribute
// calls.
constexpr GLsizei VertexStride = 8 * sizeof(float);
// Lights shine from half a unit above their entity's position.
constexpr float LightRaise = 0.5f;

// Every normal is (0, 1, 0) although the quad lies in the XY plane.
std::vector<float> unitQuadVertices()
{
    // UVs run from (0,0) at the bottom-left corner to (1,1) at the top-right; the corners go
    // counterclockwise seen from +Z.
    return {-0.5f, -0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, //
            0.5f,  -0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, //
            0.5f,  0.5f,  0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, //
            -0.5f, 0.5f,  0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
}

// With an array buffer bound, the pointer argument is a byte offset into it, so the VAO and VBO
// must be bound first.
void setAttribute(GLuint location, GLint components, std::uintptr_t offset)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, VertexStride,
                          reinterpret_cast<const void*>(offset));
}

// The uniform names of light i's members ("lights[i].position", ...), made once
// per index for the process.
struct LightNames {
    std::string position, intensity, color, radius, attenuation;
};

const LightNames& lightNames(std::size_t index)
{
    // Grows on demand: asking for index 2 with an empty list builds the entries for 0, 1 and 2.
    static std::vector<LightNames> names;
    while (names.size() <= index) {
        const std::string prefix = "lights[" + std::to_string(names.size()) + "]";
        names.push_back({prefix + ".position", prefix + ".intensity", prefix + ".color", prefix + ".radius",
                         prefix + ".attenuation"});
    }
    return names[index];
}

// A runtime slot that names a file whose texture was loaded. A slot whose image
// could not be loaded (missing, damaged, too large) draws as one without a map:
// with the fallback texture.
bool hasMap(const Corvantis::Material::TextureData& slot) { return !slot.filePath.empty() && slot.id != 0; }

// Leaves this unit active afterwards.
void bindUnit(GLenum unit, GLuint texture)
{
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Fill for Lit and Unlit, lines for Wireframe; other values change nothing.
void applyPolygonMode(int mode)
{
    // An int outside the enum matches no case, so the polygon mode is left as it was.
    switch (static_cast<RenderMode>(mode)) {
    case RenderMode::Lit:
    case RenderMode::Unlit: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
    case RenderMode::Wireframe: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
    }
}
} // namespace

Mesh::Mesh(unsigned int fallbackTexture) : fallbackTexture(fallbackTexture)
{
    // Indices 0,1,2 and 2,3,0 are the quad's two triangles; no GL call is made here.
    SetData(unitQuadVertices(), {0, 1, 2, 2, 3, 0});
}

void Mesh::SetData(std::vector<float> newVertices, std::vector<unsigned int> newIndices)
{
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
}

void Mesh::ReplaceGeometry(std::vector<float> newVertices, std::vector<unsigned int> newIndices)
{
    SetData(std::move(newVertices), std::move(newIndices));
    // A nonzero vao means GL objects exist; SetupMesh's assignments release the old ones through
    // GlObject's move assignment.
    if (vao != 0)
        SetupMesh();
}

void Mesh::SetupMesh()
{
    using Corvantis::Graphics::GlObject;
    using Corvantis::Graphics::GlObjectKind;
    if (!shader)
        shader = Corvantis::Graphics::ShaderCache::Get(Corvantis::Graphics::ShaderFiles::DefaultLit);
    if (fallbackTexture == 0)
        fallbackTexture = Corvantis::Graphics::FallbackTexture::Get();

    // The VAO is bound before the buffers so it records the element buffer and the attribute
    // layout.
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
    // The VAO is unbound before the element buffer, so that unbinding does not detach ebo from it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Mesh::Draw(const glm::mat4& model, bool hasMaterialRenderer)
{
    // Without a material renderer nothing happens, not even the GL setup.
    if (!hasMaterialRenderer)
        return;
    if (vao == 0)
        SetupMesh();
    // Still no fallback texture after setup: the draw is skipped.
    if (fallbackTexture == 0)
        return;
    Corvantis::Graphics::SceneDrawList::Submit(prepare(model));
}

Mesh::DrawCall Mesh::prepare(const glm::mat4& model)
{
    const Camera& camera = Application::Get().GetCamera();
    DrawCall call;
    call.shader = shader.get();
    call.vertexArray = vao;
    call.indexCount = static_cast<int>(indices.size());
    chooseTextures(call);
    call.uvScale = uvScale;
    call.useLighting = mode == static_cast<int>(RenderMode::Lit);
    call.mode = mode;
    // Example: switching mode from 1 to 2 gives this call applyMode 2 and sets lastMode to 2;
    // later calls carry -1 until the mode changes again.
    if (mode != lastMode) {
        call.applyMode = mode;
        lastMode = mode;
    }
    call.projection = camera.GetProjectionMatrix();
    call.view = camera.GetViewMatrix();
    call.model = model;
    call.viewPos = viewPos;
    call.lights = lights;
    return call;
}

void Mesh::chooseTextures(DrawCall& call)
{
    Corvantis::Material::Material* const used = material.get();
    // Queued textures load first, so maps queued since the last draw are used in this one.
    if (used != nullptr)
        used->LoadQueuedTextures();

    call.albedoTexture = fallbackTexture;
    if (used != nullptr && hasMap(used->albedo)) {
        call.albedoTexture = static_cast<GLuint>(used->albedo.id);
        // uvScale is a member: when the material later loses its maps, the last scale stays in
        // force.
        uvScale = glm::vec2(used->albedo.settings.uvScaleX, used->albedo.settings.uvScaleY);
    }
    // The normal map's UV scale, when it has one, is the one in force for both maps.
    call.normalTexture = fallbackTexture;
    if (used != nullptr && hasMap(used->normal)) {
        call.normalTexture = static_cast<GLuint>(used->normal.id);
        uvScale = glm::vec2(used->normal.settings.uvScaleX, used->normal.settings.uvScaleY);
        // hasMap already required a nonzero id, so this is true here; without a normal map it
        // stays false.
        call.useNormalMap = used->normal.id != 0;
    }
}

void Mesh::DrawCall::Issue() const
{
    shader->Use();
    glBindVertexArray(vertexArray);
    bindUnit(GL_TEXTURE0, albedoTexture);
    bindUnit(GL_TEXTURE1, normalTexture);

    // Colour is alpha-blended and the source alpha is written as is; depth is tested but not
    // written, so overlapping quads do not hide each other.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    if (applyMode >= 0)
        applyPolygonMode(applyMode);

    shader->SetInt("albedoMap", 0);
    shader->SetInt("normalMap", 1);
    shader->SetVec2("uvScale", uvScale);
    shader->SetBool("useNormalMap", useNormalMap);
    shader->SetMat4("projection", projection);
    shader->SetMat4("view", view);
    shader->SetMat4("model", model);
    shader->SetBool("useLighting", useLighting);
    shader->SetVec3("viewPos", viewPos);
    // Each light's five members go to its own array entry; numLights then tells the program how
    // many entries to read.
    for (std::size_t index = 0; index < lights.size(); ++index) {
        const LightNames& names = lightNames(index);
        const LightValues& light = lights[index];
        shader->SetVec3(names.position, light.position);
        shader->SetFloat(names.intensity, light.intensity);
        shader->SetVec3(names.color, light.color);
        shader->SetFloat(names.radius, light.radius);
        shader->SetFloat(names.attenuation, light.attenuation);
    }
    shader->SetInt("numLights", static_cast<int>(lights.size()));
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);

    // Depth writes come back on; blending stays enabled for whatever draws next.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void Mesh::UpdateLights(const std::vector<std::shared_ptr<Corvantis::ECS::Light2D>>& sceneLights,
                        const glm::vec3& viewerPosition)
{
    viewPos = viewerPosition;
    lights.clear();
    lights.reserve(sceneLights.size());
    for (const auto& light : sceneLights) {
        // Null entries are skipped, so the count equals the non-null lights.
        if (light == nullptr)
            continue;
        // z is always 0; a light at (2, 3) is kept at (2, 3.5, 0).
        lights.push_back({glm::vec3(light->position.x, light->position.y + LightRaise, 0.0f), light->intensity,
                          light->color, light->radius, light->attenuation});
    }
}

void Mesh::ApplyRenderMode()
{
    // Also skips when prepare has already counted this mode as applied.
    if (mode == lastMode)
        return;
    applyPolygonMode(mode);
    lastMode = mode;
}
