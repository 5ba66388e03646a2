#include "simulation/physics/PhysicsEngine2D.h"

namespace Corvantis::Physics {

void PhysicsEngine2D::Step() {}

} // namespace Corvantis::Physics
