#pragma once

#include <glm/glm.hpp>

#include <memory>

class Entity;

namespace Corvantis::Physics {

// One contact between two entities. Without a hit every other field is zero or
// empty; with one, the normal is a unit vector in the x-y plane pointing from the
// first entity towards the second, and depth is the penetration along it.
struct Manifold {
    bool hit = false;
    glm::vec3 normal{0.0f};
    float depth = 0.0f;
    std::shared_ptr<Entity> first;
    std::shared_ptr<Entity> second;
    // Where the impulse acts, in world coordinates.
    glm::vec2 contactPoint{0.0f};
};

} // namespace Corvantis::Physics
