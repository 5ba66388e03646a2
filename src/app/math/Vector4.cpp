/*
 * Component-wise arithmetic, Euclidean length and text form for a four-component float vector.
 * Each operator builds a new vector from its operands.
 */
#include "app/math/Vector4.h"

#include <cmath>
#include <fmt/format.h>

namespace Math {

Vector4 Vector4::operator+(const Vector4& other) const
{
    return Vector4(x + other.x, y + other.y, z + other.z, w + other.w);
}
Vector4 Vector4::operator-(const Vector4& other) const
{
    return Vector4(x - other.x, y - other.y, z - other.z, w - other.w);
}
Vector4 Vector4::operator*(const Vector4& other) const
{
    return Vector4(x * other.x, y * other.y, z * other.z, w * other.w);
}
Vector4 Vector4::operator/(const Vector4& other) const
{
    // No check for zero components; those follow IEEE float division.
    return Vector4(x / other.x, y / other.y, z / other.z, w / other.w);
}

// The length counts all four components, w included; for example, (1, 1, 1, 1) gives 2.
float Vector4::Length() const { return std::sqrt(x * x + y * y + z * z + w * w); }

// Printed as "x, y, z, w" with no brackets.
std::string Vector4::ToString() const { return fmt::format("{}, {}, {}, {}", x, y, z, w); }

} // namespace Math
