/*
 * Gives the component base class its out-of-line virtual destructor.
 */
#include "scene/ecs/Component.h"

namespace Corvantis::ECS {

Component::~Component() = default;

} // namespace Corvantis::ECS
