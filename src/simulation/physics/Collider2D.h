#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>

namespace Corvantis::Physics {

class ShapeData2D;

// A rigid body's collision shape as the collider components hand it over.
struct Collider2D {
    static constexpr int Box = 0;
    static constexpr int Circle = 1;

    int type = Box;
    std::shared_ptr<ShapeData2D> shape;

    // The shape when it is a `Shape`; null when there is none or it is of another
    // kind. The shape kinds are final, so their exact type decides.
    template <typename Shape>
    Shape* As() const
    {
        static_assert(std::is_final_v<Shape>);
        ShapeData2D* held = shape.get();
        return held != nullptr && typeid(*held) == typeid(Shape) ? static_cast<Shape*>(held) : nullptr;
    }
};

} // namespace Corvantis::Physics
