#pragma once

#include "render/Mesh.h"
#include "render/Shader.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

// The editor's unit quad drawn unlit through its default program, showing one
// texture: how render tests put a texture into the bound framebuffer to read its
// pixels back. Needs a current GL context for its whole life.
class TexturedQuad {
public:
    TexturedQuad();

    // Draws into a viewport of width x height at the origin through the
    // matrices (by default the unit square fills the viewport), sampling the
    // texture from unit 0. Clears nothing.
    void Draw(unsigned int texture, int width, int height, const glm::mat4& model = glm::mat4(1.0f),
              const glm::mat4& projection = glm::ortho(-0.5f, 0.5f, -0.5f, 0.5f, -1.0f, 1.0f));

private:
    Mesh quad;
    Shader shader;
};
