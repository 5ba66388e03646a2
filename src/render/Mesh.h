#pragma once

#include "render/GlObject.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

class Shader;
namespace Corvantis::ECS {
class Light2D;
}
namespace Corvantis::Material {
class Material;
}

// Stored in `mode` as its number: the viewport switches it for all root entities.
enum class RenderMode : int { Lit = 0, Unlit = 1, Wireframe = 2 };

// The GPU geometry of one entity: a unit quad until a model replaces it, drawn
// with the "default_lit" program, textured with its material's albedo and normal
// maps (or the fallback texture) and lit by the 2D lights handed to it.
//
// Holds only CPU data when built; the GL objects come with the first draw, so
// entities and scenes exist without a GL context. Owns its vertex array and
// buffers (move-only); the program and the fallback texture are the process's
// shared ones. Because the program is shared, the mesh keeps every uniform value
// it stands for (UV scale, lights, viewer position) and writes them all on every
// draw: a mesh draws exactly as it would with a program of its own.
// Main thread only.
class Mesh {
public:
    // What one light contributes, as the program's `lights` array takes it.
    struct LightValues {
        glm::vec3 position{0.0f};
        float intensity = 0.0f;
        glm::vec3 color{0.0f};
        float radius = 0.0f;
        float attenuation = 0.0f;
        bool operator==(const LightValues&) const = default;
    };

    // Everything one draw of a mesh hands the GL, taken when the draw is asked for,
    // so that it can be carried out later (a scene pass records its draws first)
    // and compared with an earlier one: two equal calls draw the same pixels while
    // the objects they name hold what they held.
    struct DrawCall {
        const Shader* shader = nullptr;
        unsigned int vertexArray = 0;
        int indexCount = 0;
        unsigned int albedoTexture = 0;
        unsigned int normalTexture = 0;
        glm::vec2 uvScale{0.0f};
        bool useNormalMap = false;
        bool useLighting = false;
        // The render mode drawn in. The polygon mode is global GL state that the
        // bar's switch applies before any draw, so a draw in another mode must
        // differ by this even when it has nothing left to apply.
        int mode = 0;
        // The render mode to bring the GL's polygon mode in line with first, or
        // -1 when the mesh's mode was applied before.
        int applyMode = -1;
        glm::mat4 projection{1.0f};
        glm::mat4 view{1.0f};
        glm::mat4 model{1.0f};
        glm::vec3 viewPos{0.0f};
        std::vector<LightValues> lights;

        // Carries the draw out now, as Mesh::Draw describes it.
        void Issue() const;
        bool operator==(const DrawCall&) const = default;
    };

    explicit Mesh(unsigned int fallbackTexture = 0);

    // Replaces the CPU-side arrays (8 floats per vertex: position, normal, uv).
    void SetData(std::vector<float> newVertices, std::vector<unsigned int> newIndices);
    // Replaces the geometry (a model's): uploaded at once when the GL objects exist,
    // releasing the former ones (so a GL context is current then), else at the first
    // draw, so models load with the scene before any context exists.
    void ReplaceGeometry(std::vector<float> newVertices, std::vector<unsigned int> newIndices);
    // Creates and fills the vertex array and both buffers from the current arrays,
    // releasing those made before. Takes the shared "default_lit" program, and
    // the shared fallback texture when none was handed in. Needs a current GL context.
    void SetupMesh();

    // Draws the mesh once with the model matrix and the editor camera, but only for
    // an entity that carries a material renderer; while a SceneDrawList records, the
    // draw goes into it instead, with every value taken now. Makes the GL objects on
    // the first draw and loads the material's queued textures at once. Albedo on
    // unit 0 and normal map on unit 1: a material slot with a file path, else the
    // fallback texture.
    // Draws with the lights of the last UpdateLights (none before the first), so
    // lights reach the screen one draw later. Writes "useLighting" (on in Lit mode
    // only) and every other uniform it uses. Leaves blending on, depth writes on,
    // texture unit 1 active, the program current and the polygon mode as
    // ApplyRenderMode left it.
    void Draw(const glm::mat4& model, bool hasMaterialRenderer);
    // Keeps the lights (in list order, each at its 2D position half a unit up) and
    // the viewer position for the next draws. Every light of the list is kept; the
    // program reads as many as its array holds.
    void UpdateLights(const std::vector<std::shared_ptr<Corvantis::ECS::Light2D>>& lights, const glm::vec3& viewPos);
    // Brings the GL polygon mode in line with `mode` when `mode` changed since it was
    // last applied (fill for Lit and Unlit, lines for Wireframe; other values change
    // nothing). The polygon mode is global GL state: it stays in force for whatever is
    // drawn afterwards, until some mesh applies another mode. Lighting follows `mode`
    // at every draw; no program is touched here, so this may run while another
    // program is current (the GUI's). Needs a current GL context.
    void ApplyRenderMode();

    // The "uvScale" this mesh writes: (0, 0), which the program takes as 1, until
    // its material first has a map with a file path.
    glm::vec2 GetUvScale() const { return uvScale; }
    const std::vector<LightValues>& GetLights() const { return lights; }

    int mode = static_cast<int>(RenderMode::Unlit);
    Corvantis::Graphics::GlObject vao;
    Corvantis::Graphics::GlObject vbo;
    Corvantis::Graphics::GlObject ebo;
    std::vector<float> vertices;
    std::vector<unsigned int> indices;
    std::shared_ptr<Corvantis::Material::Material> material;
    // Unequal to the first mode, so the first apply sets the GL state.
    int lastMode = static_cast<int>(RenderMode::Wireframe);
    // Null until the GL objects are made.
    std::shared_ptr<Shader> shader;
    // Not owned: the one handed in, or the shared fallback texture.
    unsigned int fallbackTexture = 0;

private:
    // The draw as it stands now: the material's albedo and normal maps (or the
    // fallback) and their UV scale, the camera, the lights, and the render mode
    // when it changed (counted as applied from here on).
    DrawCall prepare(const glm::mat4& model);
    // Picks the material's maps (or the fallback) and takes their UV scale.
    void chooseTextures(DrawCall& call);

    glm::vec2 uvScale{0.0f};
    glm::vec3 viewPos{0.0f};
    std::vector<LightValues> lights;
};
