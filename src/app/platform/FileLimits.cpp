/*
 * Formats byte counts for messages: Bytes gives binary units with one decimal, and TooLarge builds
 * a refusal that names the size, the exact count and the limit.
 */
#include "app/platform/FileLimits.h"

#include <array>
#include <cstdio>

namespace Corvantis::Platform {

std::string FileLimits::Bytes(std::uint64_t size)
{
    static constexpr std::array<const char*, 5> Units = {"B", "KiB", "MiB", "GiB", "TiB"};
    if (size < 1024)
        return std::to_string(size) + " B";
    double value = static_cast<double>(size);
    std::size_t unit = 0;
    // 3221225472 divides three times to give 3.0 GiB; TiB is the last unit, so larger sizes read
    // as thousands of TiB.
    while (value >= 1024.0 && unit + 1 < Units.size()) {
        value /= 1024.0;
        ++unit;
    }
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f %s", value, Units[unit]);
    return text.data();
}

std::string FileLimits::TooLarge(std::uint64_t size, std::uint64_t limit)
{
    return "it is " + Bytes(size) + " (" + std::to_string(size) + " bytes), more than the " + Bytes(limit) + " allowed";
}

} // namespace Corvantis::Platform
