#include "app/math/Matrix2.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <spdlog/spdlog.h>

namespace Math {

Matrix2 Matrix2::operator*(const Matrix2& o) const
{
    return {m00 * o.m00 + m01 * o.m10, m00 * o.m01 + m01 * o.m11, m10 * o.m00 + m11 * o.m10, m10 * o.m01 + m11 * o.m11};
}

Matrix2 Matrix2::operator+(const Matrix2& o) const { return {m00 + o.m00, m01 + o.m01, m10 + o.m10, m11 + o.m11}; }

Matrix2 Matrix2::operator-(const Matrix2& o) const { return {m00 - o.m00, m01 - o.m01, m10 - o.m10, m11 - o.m11}; }

std::string Matrix2::ToString() const { return fmt::format("[{}, {}] [{}, {}]", m00, m01, m10, m11); }

double SquareRoot(double x)
{
    if (x < 0.0 || std::isnan(x)) {
        spdlog::error("Can not get a square root of a negative number!");
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (x == 0.0 || std::isinf(x))
        return x;
    // An absolute tolerance on r * r - x stops at once for tiny x and never for
    // huge x; iterate until Newton's estimate stops moving instead.
    double r = x * 0.5;
    for (int i = 0; i < 2000; ++i) {
        const double next = (r + x / r) * 0.5;
        if (next == r || (i > 0 && std::fabs(next - r) <= std::numeric_limits<double>::epsilon() * next))
            break;
        r = next;
    }
    return r;
}

} // namespace Math
