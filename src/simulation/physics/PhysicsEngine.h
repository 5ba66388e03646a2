#pragma once

namespace Corvantis::Physics {

// A physics engine driven by the frame loop: one step per frame.
class PhysicsEngine {
public:
    virtual ~PhysicsEngine() = default;
    virtual void Step() = 0;
};

} // namespace Corvantis::Physics
