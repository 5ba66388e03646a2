#pragma once

#include "scene/Entity.h"
#include "simulation/components/Rigidbody2D.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

// Root entities for physics tests, put together the way the scene reader does: a
// Transform and a Rigidbody2D, perhaps a collider component, and then every
// component's OnLoad, so a collider hands its shape to the body and the body
// derives its mass properties, as a body read does.
namespace PhysicsBodies {

struct Options {
    bool isStatic = false;
    float elasticity = 0.0f;
    float gravity = -9.81f;
    glm::vec2 velocity{0.0f};
    float rotationDegrees = 0.0f; // about Z
};

std::shared_ptr<Entity> Box(const glm::vec2& position, const glm::vec2& size, const Options& options = {});
std::shared_ptr<Entity> Circle(const glm::vec2& position, float radius, const Options& options = {});
// A body without a collider component.
std::shared_ptr<Entity> Point(const glm::vec2& position, const Options& options = {});

Corvantis::ECS::Rigidbody2D& BodyOf(const Entity& entity);

} // namespace PhysicsBodies
