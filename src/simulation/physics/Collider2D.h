#pragma once

#include <memory>

namespace Corvantis::Physics {

class ShapeData2D;

// A rigid body's collision shape as the collider components hand it over.
struct Collider2D {
    int type = 0; // 0 box, 1 circle
    std::shared_ptr<ShapeData2D> shape;
};

} // namespace Corvantis::Physics
