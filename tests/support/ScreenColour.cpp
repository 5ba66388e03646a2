/*
 * Scans captured screen pixels for a colour within a tolerance of 3 and gives the count, the mean
 * position and the rightmost column of those that match.
 */
#include "support/ScreenColour.h"

#include <algorithm>
#include <cstdlib>

namespace ScreenColour {

bool Near(const Colour& a, const Colour& b, int tolerance)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

Blob Find(const ScreenText::Pixels& pixels, int left, int top, int width, const Colour& colour)
{
    Blob blob;
    long sumX = 0, sumY = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (!Near(pixels[i], colour, 3))
            continue;
        // Pixels are row-major, width columns a row: with width 5, left 10 and top 20, index 7
        // lies at (12, 21).
        const int x = left + static_cast<int>(i) % width;
        const int y = top + static_cast<int>(i) / width;
        ++blob.count;
        sumX += x;
        sumY += y;
        blob.right = std::max(blob.right, x);
    }
    // With no match every field stays 0.
    if (blob.count > 0) {
        blob.x = static_cast<int>(sumX / blob.count);
        blob.y = static_cast<int>(sumY / blob.count);
    }
    return blob;
}

} // namespace ScreenColour
