/*
 * Builds test entities that carry a Transform, a Rigidbody 2D set from Options and, optionally, a
 * box or circle collider. The Transform and body are created through the component registry, while
 * the colliders are constructed directly. Components are added before position and rotation are
 * set, and OnLoad runs on each one last, after the placement.
 */
#include "support/PhysicsBodies.h"

#include "app/Utils.h"
#include "scene/ecs/ComponentRegistry.h"
#include "simulation/components/BoxCollider2D.h"
#include "simulation/components/CircleCollider2D.h"

#include <gtest/gtest.h>

namespace PhysicsBodies {

namespace {
using Corvantis::ECS::ComponentRegistry;

std::shared_ptr<Corvantis::ECS::Component> create(const std::string& name)
{
    // Each component gets a fresh UUID; the name has to be one the registry knows.
    return ComponentRegistry::Get().Create(name, Utils::GenerateUUID());
}

// The components in place and told they were loaded; `collider` may be null.
std::shared_ptr<Entity> assemble(const std::string& name, const glm::vec2& position,
                                 std::shared_ptr<Corvantis::ECS::Component> collider, const Options& options)
{
    auto entity = std::make_shared<Entity>(name, false);
    entity->AddComponent(create("Transform"));
    auto body = create("Rigidbody 2D");
    // The cast is unchecked and assumes that the registry's "Rigidbody 2D" entry creates a
    // Rigidbody2D.
    auto& rigidbody = static_cast<Corvantis::ECS::Rigidbody2D&>(*body);
    rigidbody.isStatic = options.isStatic;
    rigidbody.elasticity = options.elasticity;
    rigidbody.gravity = options.gravity;
    rigidbody.velocity = options.velocity;
    entity->AddComponent(body);
    if (collider)
        entity->AddComponent(collider);
    // Placement is set after the components are added; rotation is about the z axis only, in
    // Options' degrees.
    entity->SetPosition(glm::vec3(position, 0.0f));
    entity->SetRotation(glm::vec3(0.0f, 0.0f, options.rotationDegrees));
    // OnLoad runs once per component, in the order the components were added.
    for (const auto& component : entity->components)
        component->OnLoad(entity.get());
    return entity;
}
} // namespace

std::shared_ptr<Entity> Box(const glm::vec2& position, const glm::vec2& size, const Options& options)
{
    auto collider = std::make_shared<Corvantis::ECS::BoxCollider2D>();
    collider->size = size;
    return assemble("Box", position, collider, options);
}

std::shared_ptr<Entity> Circle(const glm::vec2& position, float radius, const Options& options)
{
    auto collider = std::make_shared<Corvantis::ECS::CircleCollider2D>();
    collider->radius = radius;
    return assemble("Circle", position, collider, options);
}

std::shared_ptr<Entity> Point(const glm::vec2& position, const Options& options)
{
    return assemble("Point", position, nullptr, options);
}

Corvantis::ECS::Rigidbody2D& BodyOf(const Entity& entity)
{
    auto* body = entity.GetComponent<Corvantis::ECS::Rigidbody2D>();
    // When the entity has no body, EXPECT_NE records a failure naming the entity without ending
    // the test.
    EXPECT_NE(body, nullptr) << entity.name;
    return *body;
}

} // namespace PhysicsBodies
