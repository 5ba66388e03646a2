#pragma once

#include <string>

namespace Math {

// A 2 x 2 matrix stored row by row.
class Matrix2 {
public:
    float m00 = 0.0f, m01 = 0.0f;
    float m10 = 0.0f, m11 = 0.0f;

    Matrix2() = default;
    Matrix2(float m00, float m01, float m10, float m11) : m00(m00), m01(m01), m10(m10), m11(m11) {}

    Matrix2 operator*(const Matrix2& other) const;
    Matrix2 operator+(const Matrix2& other) const;
    Matrix2 operator-(const Matrix2& other) const;

    std::string ToString() const;
};

// Newton's square root. Negative input logs an error and returns NaN; the
// iteration ends for every input (it stops once the estimate no longer changes).
double SquareRoot(double x);

} // namespace Math
