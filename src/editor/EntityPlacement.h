#pragma once

#include <glm/glm.hpp>

class Entity;

namespace Corvantis::Editor {

// Puts an entity where a model matrix in the world says, as the transform gizmo
// hands it back: the entity stores its placement relative to its parent.
class EntityPlacement {
public:
    // Sets the position, rotation and scale that give the entity's model matrix
    // `world` (as near as they can: shear is dropped) and recomputes the matrices
    // of the entity and its subtree. A child's placement is found through the
    // inverse of its parent's model matrix, so the child lands where `world` puts
    // it. False, with the entity unchanged, when it has no transform, or `world`
    // (or the placement relative to the parent) flattens an axis or holds numbers
    // that are not finite.
    static bool SetWorldMatrix(Entity& entity, const glm::mat4& world);
};

} // namespace Corvantis::Editor
