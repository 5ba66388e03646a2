#pragma once

#include "simulation/physics/PhysicsEngine.h"

namespace Corvantis::Physics {

class PhysicsEngine2D : public PhysicsEngine {
public:
    void Step() override;
};

} // namespace Corvantis::Physics
