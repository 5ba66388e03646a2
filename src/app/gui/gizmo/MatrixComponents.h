#pragma once

#include <glm/glm.hpp>

#include <optional>

namespace Corvantis::GUI::Gizmo {

// A model matrix taken apart into the translation, the rotation as Euler angles in
// degrees (the angles a quaternion built from them with glm gives back) and the
// scale along the matrix's own axes. Shear is dropped.
struct MatrixComponents {
    // Nothing for a matrix that holds a number that is not finite or flattens an
    // axis to nothing: such a matrix places nothing that could be stored.
    static std::optional<MatrixComponents> Decompose(const glm::mat4& matrix);

    glm::vec3 translation{0.0f};
    glm::vec3 rotationDegrees{0.0f};
    glm::vec3 scale{1.0f};
};

} // namespace Corvantis::GUI::Gizmo
