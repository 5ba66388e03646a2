/*
 * Component-wise arithmetic, Euclidean length and text form for a three-component float vector.
 * Each operator returns a new vector.
 */
#include "app/math/Vector3.h"

#include <cmath>
#include <fmt/format.h>

namespace Math {

Vector3 Vector3::operator+(const Vector3& other) const { return Vector3(x + other.x, y + other.y, z + other.z); }
Vector3 Vector3::operator-(const Vector3& other) const { return Vector3(x - other.x, y - other.y, z - other.z); }
Vector3 Vector3::operator*(const Vector3& other) const { return Vector3(x * other.x, y * other.y, z * other.z); }
// No check for zero components; those follow IEEE float division.
Vector3 Vector3::operator/(const Vector3& other) const { return Vector3(x / other.x, y / other.y, z / other.z); }

// For example, (2, 3, 6) gives sqrt(49) = 7.
float Vector3::Length() const { return std::sqrt(x * x + y * y + z * z); }

// The components are separated by a comma and a space, with no brackets.
std::string Vector3::ToString() const { return fmt::format("{}, {}, {}", x, y, z); }

} // namespace Math
