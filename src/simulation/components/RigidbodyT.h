#pragma once

#include "scene/ecs/Component.h"

namespace Corvantis::ECS {

// The motion state and physical parameters of a rigid body, for any vector type;
// the component operations are left to the concrete body.
template <typename Vector, typename Collider>
class RigidbodyT : public Component {
public:
    Vector velocity{0.0f};
    // Edited in the inspector only; not stored.
    Vector centreOfMassOffset{0.0f};
    bool isStatic = false;
    float gravity = -9.81f;
    float mass = 1.0f;
    float inverseMass = -1.0f;
    float angularVelocity = 0.0f;
    float torque = 0.0f;
    float angularMomentum = 0.0f;
    float inertia = 1.0f;
    float inverseInertia = -1.0f;
    float elasticity = 0.0f;
    Collider collider;
};

} // namespace Corvantis::ECS
