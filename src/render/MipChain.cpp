#include "render/MipChain.h"

#include <glad/gl.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <array>
#include <new>

namespace Corvantis::Graphics {

namespace {

constexpr int Channels = 4;
constexpr int AlphaChannel = 3;

std::size_t bytesOf(int width, int height) { return static_cast<std::size_t>(width) * height * Channels; }

// The texel averaging the given ones, colours weighted by alpha; texels all
// transparent keep the plain mean of their colours.
template <std::size_t Count>
void average(const std::array<const unsigned char*, Count>& texels, unsigned char* out)
{
    unsigned alphaSum = 0;
    bool sameAlpha = true;
    for (const unsigned char* texel : texels) {
        alphaSum += texel[AlphaChannel];
        sameAlpha = sameAlpha && texel[AlphaChannel] == texels[0][AlphaChannel];
    }
    out[AlphaChannel] = static_cast<unsigned char>((alphaSum + Count / 2) / Count);
    for (int c = 0; c < AlphaChannel; ++c) {
        unsigned sum = 0;
        if (sameAlpha) {
            // Equal weights (opaque images throughout): the plain mean, rounded.
            for (const unsigned char* texel : texels)
                sum += texel[c];
            out[c] = static_cast<unsigned char>((sum + Count / 2) / Count);
        } else {
            for (const unsigned char* texel : texels)
                sum += texel[c] * texel[AlphaChannel];
            out[c] = static_cast<unsigned char>((sum + alphaSum / 2) / alphaSum);
        }
    }
}

// The level below one whose sides are each even or 1: every texel the exact
// average of the 2 x 2 (or 2 x 1) block above it. Images of power-of-two sides
// take only this path; it is several times faster than the general resampler.
void halve(const unsigned char* above, int aboveWidth, int aboveHeight, unsigned char* out, int width, int height)
{
    const std::size_t stride = static_cast<std::size_t>(aboveWidth) * Channels;
    const std::size_t right = aboveWidth > 1 ? Channels : 0;
    const std::size_t down = aboveHeight > 1 ? stride : 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = above + static_cast<std::size_t>(aboveHeight > 1 ? 2 * y : y) * stride;
        for (int x = 0; x < width; ++x, out += Channels) {
            const unsigned char* texel = row + static_cast<std::size_t>(aboveWidth > 1 ? 2 * x : x) * Channels;
            if (right != 0 && down != 0)
                average<4>({texel, texel + right, texel + down, texel + down + right}, out);
            else
                average<2>({texel, texel + right + down}, out);
        }
    }
}

bool halvesEvenly(int side) { return side == 1 || side % 2 == 0; }

// Makes the level below the one above; false when the resampler has no memory.
bool shrinkLevel(const unsigned char* above, int aboveWidth, int aboveHeight, unsigned char* out, int width, int height)
{
    if (halvesEvenly(aboveWidth) && halvesEvenly(aboveHeight)) {
        halve(above, aboveWidth, aboveHeight, out, width, height);
        return true;
    }
    // An odd side: the resampler's box spreads each texel over the fractional
    // blocks it falls in, as GL's rounded-down sizes need.
    return stbir_resize_uint8_generic(above, aboveWidth, aboveHeight, 0, out, width, height, 0, Channels, AlphaChannel,
                                      0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr) != 0;
}

} // namespace

MipChain::MipChain(Utils::DecodedImage image) : base(std::move(image))
{
    if (base.pixels != nullptr && base.width > 0 && base.height > 0)
        build();
}

void MipChain::build()
{
    std::size_t total = 0;
    for (int width = base.width, height = base.height; width > 1 || height > 1;) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        smaller.push_back({width, height, total});
        total += bytesOf(width, height);
    }
    if (smaller.empty())
        return;
    texels.reset(new (std::nothrow) unsigned char[total]);
    if (texels == nullptr) {
        smaller.clear();
        return;
    }
    const unsigned char* above = base.pixels.get();
    int aboveWidth = base.width;
    int aboveHeight = base.height;
    for (const Level& level : smaller) {
        unsigned char* out = texels.get() + level.offset;
        if (!shrinkLevel(above, aboveWidth, aboveHeight, out, level.width, level.height)) {
            smaller.clear();
            texels.reset();
            return;
        }
        above = out;
        aboveWidth = level.width;
        aboveHeight = level.height;
    }
}

MipChain::Level MipChain::LevelAt(std::size_t level) const
{
    return level == 0 ? Level{base.width, base.height, 0} : smaller[level - 1];
}

const unsigned char* MipChain::Pixels(std::size_t level) const
{
    return level == 0 ? base.pixels.get() : texels.get() + smaller[level - 1].offset;
}

std::uint64_t MipChain::Bytes() const
{
    std::uint64_t bytes = bytesOf(base.width, base.height);
    for (const Level& level : smaller)
        bytes += bytesOf(level.width, level.height);
    return bytes;
}

unsigned int MipChain::Upload(const Utils::TextureSampling& sampling) const
{
    if (base.pixels == nullptr || base.width <= 0 || base.height <= 0)
        return 0;
    const unsigned int texture = Utils::CreateBoundTexture(sampling);
    const auto levels = static_cast<GLsizei>(LevelCount());
    // Immutable storage of exactly these levels: complete for mipmapped
    // sampling even when the chain holds the first level alone.
    glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, base.width, base.height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (GLint level = 0; level < levels; ++level) {
        const Level size = LevelAt(static_cast<std::size_t>(level));
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        Pixels(static_cast<std::size_t>(level)));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

} // namespace Corvantis::Graphics
