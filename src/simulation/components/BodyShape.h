#pragma once

#include "scene/Entity.h"
#include "simulation/components/Rigidbody2D.h"

#include <memory>

// How a collider component hands its parameters to the entity's first Rigidbody2D.
namespace Corvantis::ECS::BodyShape {

// Gives the body, when the entity has one, a new copy of `shape` and the collider
// type `type`, and derives its mass properties for that shape (whichever of the
// two components was read first).
template <typename Shape>
void Give(const Entity& entity, int type, const Shape& shape)
{
    if (auto* body = entity.GetComponent<Rigidbody2D>()) {
        body->collider.type = type;
        body->collider.shape = std::make_shared<Shape>(shape);
        body->DeriveMassProperties();
    }
}

// The body's shape when it is a `Shape`; null without a body, without a shape or
// with a shape of the other kind.
template <typename Shape>
Shape* Held(const Entity& entity)
{
    const auto* body = entity.GetComponent<Rigidbody2D>();
    return body ? body->collider.As<Shape>() : nullptr;
}

} // namespace Corvantis::ECS::BodyShape
