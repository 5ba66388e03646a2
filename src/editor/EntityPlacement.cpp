/*
 * Turns a world model matrix from the gizmo into the entity's parent-relative position, rotation
 * and scale, and refuses matrices that do not decompose.
 */
#include "editor/EntityPlacement.h"

#include "app/gui/gizmo/MatrixComponents.h"
#include "scene/Entity.h"

using Corvantis::ECS::Transform;
using Corvantis::GUI::Gizmo::MatrixComponents;

namespace Corvantis::Editor {

bool EntityPlacement::SetWorldMatrix(Entity& entity, const glm::mat4& world)
{
    if (entity.GetComponent<Transform>() == nullptr)
        return false;
    // Without a parent, or with a parent that has no transform, the world matrix is used as the
    // local one.
    glm::mat4 local = world;
    if (const auto parent = entity.parent.lock()) {
        if (const Transform* parentTransform = parent->GetComponent<Transform>())
            local = glm::inverse(parentTransform->model) * world;
    }
    const auto components = MatrixComponents::Decompose(local);
    // Both matrices must decompose; a failure returns before any setter runs.
    if (!components || !MatrixComponents::Decompose(world))
        return false;
    entity.SetPosition(components->translation);
    entity.SetRotation(components->rotationDegrees);
    entity.SetScale(components->scale);
    entity.UpdateTransform();
    return true;
}

} // namespace Corvantis::Editor
