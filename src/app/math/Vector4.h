#pragma once

#include <string>

namespace Math {

class Vector4 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    Vector4() = default;
    Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    // Component-wise; difference and quotient are this minus (divided by) other.
    Vector4 operator+(const Vector4& other) const;
    Vector4 operator-(const Vector4& other) const;
    Vector4 operator*(const Vector4& other) const;
    Vector4 operator/(const Vector4& other) const;

    float Length() const;
    std::string ToString() const;
};

} // namespace Math
