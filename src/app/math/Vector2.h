#pragma once

#include <string>

namespace Math {

class Vector2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float x, float y) : x(x), y(y) {}

    // Component-wise; difference and quotient are this minus (divided by) other.
    Vector2 operator+(const Vector2& other) const;
    Vector2 operator-(const Vector2& other) const;
    Vector2 operator*(const Vector2& other) const;
    Vector2 operator/(const Vector2& other) const;

    float Length() const;
    std::string ToString() const;
};

} // namespace Math
