#pragma once

#include "render/GlObject.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

class Entity;
class Shader;
namespace Corvantis::ECS {
class Light2D;
}
namespace Corvantis::Material {
class Material;
}

// Stored in `mode` as its number: the viewport switches it for all root entities.
enum class RenderMode : int { Lit = 0, Unlit = 1, Wireframe = 2 };

// The GPU geometry of one entity: a unit quad until a model replaces it. Holds
// only CPU data when built; the GL objects come with the first draw, so entities
// and scenes exist without a GL context. Owns its vertex array and buffers
// (move-only); the program and the fallback texture are the process's shared ones.
class Mesh {
public:
    explicit Mesh(unsigned int fallbackTexture = 0);

    // Replaces the CPU-side arrays (8 floats per vertex: position, normal, uv).
    void SetData(std::vector<float> newVertices, std::vector<unsigned int> newIndices);
    // Creates and fills the vertex array and both buffers from the current arrays,
    // releasing those made before. Takes the shared "default_lit" program, and
    // the shared fallback texture when none was handed in. Needs a current GL context.
    void SetupMesh();
    // The lit drawing itself is still to come: these take their final arguments
    // and draw nothing yet.
    void Draw(Entity* entity, const glm::mat4& model, bool hasMaterialRenderer);
    void UpdateLights(const std::vector<std::shared_ptr<Corvantis::ECS::Light2D>>& lights, const glm::vec3& viewPos);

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
};
