#include "app/gui/gizmo/MatrixComponents.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace Corvantis::GUI::Gizmo {

namespace {
// Scales below this cannot be told from a flattened axis in float.
constexpr float MinScale = 1e-6f;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

std::optional<MatrixComponents> MatrixComponents::Decompose(const glm::mat4& matrix)
{
    glm::mat3 basis(matrix);
    MatrixComponents components;
    components.translation = glm::vec3(matrix[3]);
    for (int i = 0; i < 3; ++i)
        components.scale[i] = glm::length(basis[i]);
    if (!finite(components.translation) || !finite(components.scale) || components.scale.x < MinScale ||
        components.scale.y < MinScale || components.scale.z < MinScale)
        return std::nullopt;
    // A mirrored matrix keeps a proper rotation, with the mirror in the x scale.
    if (glm::determinant(basis) < 0.0f)
        components.scale.x = -components.scale.x;
    for (int i = 0; i < 3; ++i)
        basis[i] /= components.scale[i];
    const glm::quat rotation = glm::normalize(glm::quat_cast(basis));
    components.rotationDegrees = glm::degrees(glm::eulerAngles(rotation));
    if (!finite(components.rotationDegrees))
        return std::nullopt;
    return components;
}

} // namespace Corvantis::GUI::Gizmo
