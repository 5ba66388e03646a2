#pragma once

#include <memory>

namespace Corvantis::Physics {

class ShapeData2D;

// A rigid body's collision shape as the collider components hand it over.
struct Collider2D {
    static constexpr int Box = 0;
    static constexpr int Circle = 1;

    int type = Box;
    std::shared_ptr<ShapeData2D> shape;

    // The shape when it is a `Shape`; null when there is none or it is of another kind.
    template <typename Shape>
    Shape* As() const
    {
        return dynamic_cast<Shape*>(shape.get());
    }
};

} // namespace Corvantis::Physics
