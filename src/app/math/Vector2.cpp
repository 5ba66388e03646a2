/*
 * Component-wise arithmetic, Euclidean length and text form for a two-component float vector. Each
 * operator returns a new vector and leaves both operands unchanged.
 */
#include "app/math/Vector2.h"

#include <cmath>
#include <fmt/format.h>

namespace Math {

Vector2 Vector2::operator+(const Vector2& other) const { return Vector2(x + other.x, y + other.y); }
Vector2 Vector2::operator-(const Vector2& other) const { return Vector2(x - other.x, y - other.y); }
Vector2 Vector2::operator*(const Vector2& other) const { return Vector2(x * other.x, y * other.y); }
// No check for zero components; those follow IEEE float division.
Vector2 Vector2::operator/(const Vector2& other) const { return Vector2(x / other.x, y / other.y); }

// For example, (3, 4) gives 5.
float Vector2::Length() const { return std::sqrt(x * x + y * y); }

std::string Vector2::ToString() const { return fmt::format("{}, {}", x, y); }

} // namespace Math
