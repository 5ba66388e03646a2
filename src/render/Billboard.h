#pragma once

#include "render/GlObject.h"

#include <glm/glm.hpp>

#include <string>

class Shader;

namespace Corvantis::Graphics {

// A small textured square (an icon) at a point of the scene, drawn with the
// "billboard" program, which turns it to face the viewer and sizes it. Owns its
// vertex array, buffer and icon texture (move-only); the program is its user's.
// Main thread, with the GL context current from construction on.
class Billboard {
public:
    // Builds the quad and loads the icon (edges clamped, nearest sampling). A
    // missing or unreadable icon is logged as a warning with its path and leaves
    // no texture: the billboard still draws, sampling texture 0. The program must
    // outlive the billboard.
    Billboard(const std::string& iconPath, const Shader* shader);

    // Where the icon's centre goes, in world units; the last call before a draw wins.
    void SetPosition(float x, float y, float z);
    // Everything one draw of a billboard hands the GL, taken when the draw is asked
    // for (see Mesh::DrawCall).
    struct DrawCall {
        const Shader* shader = nullptr;
        unsigned int vertexArray = 0;
        unsigned int texture = 0;
        glm::vec3 position{0.0f};
        glm::mat4 view{1.0f};
        glm::mat4 projection{1.0f};

        // Carries the draw out now, as Billboard::Draw describes it.
        void Issue() const;
        bool operator==(const DrawCall&) const = default;
    };

    // Draws the icon once with these matrices (into the recording SceneDrawList,
    // when one records). Leaves blending, the depth test and depth writes as they
    // were, and its vertex array bound.
    void Draw(const glm::mat4& view, const glm::mat4& projection) const;

    glm::vec3 GetPosition() const { return position; }
    // The icon texture, 0 when it failed to load.
    unsigned int GetTexture() const { return texture; }

private:
    GlObject vao;
    GlObject vbo;
    GlObject texture;
    glm::vec3 position{0.0f};
    const Shader* shader;
};

} // namespace Corvantis::Graphics
