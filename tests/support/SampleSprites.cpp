#include "support/SampleSprites.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace SampleSprites {

namespace {
using Colour = std::array<std::uint8_t, 3>;

// The main colour of each sprite texture under assets/sprites.
constexpr Colour Player = {61, 123, 217};
constexpr Colour Walker = {217, 61, 154};
constexpr Colour Crate = {107, 68, 32};
// Drawn unlit and resolved from several samples a pixel: inside a sprite the
// colour is the texture's, give or take rounding.
constexpr int Tolerance = 6;
constexpr long LeastPixels = 40;

bool near(const Colour& a, const Colour& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > Tolerance)
            return false;
    return true;
}
} // namespace

bool Shown(const PresentedFrames::Picture& picture)
{
    for (const Colour& sprite : {Player, Walker, Crate}) {
        const long count = std::count_if(picture.pixels.begin(), picture.pixels.end(),
                                         [&sprite](const Colour& pixel) { return near(pixel, sprite); });
        if (count < LeastPixels)
            return false;
    }
    return true;
}

} // namespace SampleSprites
