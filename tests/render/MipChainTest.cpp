/*
 * Checks MipChain, which builds a chain of ever-smaller RGBA levels from a decoded image and
 * uploads them as one texture. Helpers build images texel by texel from a callable, then compare
 * each level with one step of tolerance per channel. The first two tests look at level sizes, byte
 * totals and averaging without a GL context. The others make a GlContext, read the uploaded levels
 * back, query and draw the texture, and pass in an empty image.
 */
#include "render/MipChain.h"
#include "support/GlContext.h"
#include "support/TexturedQuad.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

using Corvantis::Graphics::MipChain;

namespace {

using Texel = std::array<int, 4>;
// Opaque pure colours that the checker alternates; their per-channel mean is Mean below.
constexpr Texel Red{255, 0, 0, 255};
constexpr Texel Blue{0, 0, 255, 255};

// An image of the texel the callable gives for (x, y).
template <typename Colour>
Utils::DecodedImage image(int width, int height, Colour colour)
{
    Utils::DecodedImage made;
    made.width = width;
    made.height = height;
    // The buffer is malloc'd with std::free as its deleter and laid out RGBA row-major, four bytes
    // per texel, so texel (x, y) starts at byte (y * width + x) * 4; in a 3 x 3 image, texel (2,
    // 2) starts at byte 32.
    made.pixels = {static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(width) * height * 4)), &std::free};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Texel texel = colour(x, y);
            for (int c = 0; c < 4; ++c)
                made.pixels.get()[(static_cast<std::size_t>(y) * width + x) * 4 + c] =
                    static_cast<unsigned char>(texel[c]);
        }
    }
    return made;
}

// A checker of one-texel squares of red and blue.
Utils::DecodedImage checker(int width, int height)
{
    // The parity of x + y picks the colour, so any 2 x 2 block holds two red and two blue texels,
    // which is why every smaller level of an even checker averages to Mean.
    return image(width, height, [](int x, int y) { return (x + y) % 2 == 0 ? Red : Blue; });
}

// Reads the four channels of the index-th texel counted row-major, widened to int so ASSERT_NEAR
// can subtract them.
Texel texelOf(const unsigned char* pixels, std::size_t index)
{
    return {pixels[index * 4], pixels[index * 4 + 1], pixels[index * 4 + 2], pixels[index * 4 + 3]};
}

// Every texel of the level is within one step of the colour (rounding).
void expectEveryTexel(const unsigned char* pixels, std::size_t count, Texel colour)
{
    // ASSERT_NEAR returns only from this helper at the first channel off by more than one, so the
    // rest of that level goes unchecked while the calling test goes on.
    for (std::size_t i = 0; i < count; ++i) {
        const Texel texel = texelOf(pixels, i);
        for (int c = 0; c < 4; ++c)
            ASSERT_NEAR(texel[c], colour[c], 1) << "texel " << i << " channel " << c;
    }
}

// (255 + 0) / 2 is 127.5, so red and blue round to 128; alpha stays 255, and the one-step
// tolerance accepts rounding either way.
constexpr Texel Mean{128, 0, 128, 255};

} // namespace

TEST(MipChain, LevelsHalveAsGlSizesThemDownToOneTexel)
{
    struct Case {
        int width;
        int height;
        std::vector<std::pair<int, int>> levels;
    };
    // Sizes halve with the fraction dropped and never go below one: 5 x 3 gives 2 x 1 then 1 x 1,
    // and 16 x 2 keeps height 1 while width goes 8, 4, 2, 1.
    const std::vector<Case> cases = {
        {8, 8, {{8, 8}, {4, 4}, {2, 2}, {1, 1}}},
        {5, 3, {{5, 3}, {2, 1}, {1, 1}}},
        {16, 2, {{16, 2}, {8, 1}, {4, 1}, {2, 1}, {1, 1}}},
        {1, 1, {{1, 1}}},
    };
    for (const Case& c : cases) {
        const MipChain chain(checker(c.width, c.height));
        ASSERT_EQ(chain.LevelCount(), c.levels.size()) << c.width << " x " << c.height;
        std::uint64_t bytes = 0;
        for (std::size_t level = 0; level < chain.LevelCount(); ++level) {
            EXPECT_EQ(chain.LevelAt(level).width, c.levels[level].first) << c.width << " x " << c.height;
            EXPECT_EQ(chain.LevelAt(level).height, c.levels[level].second) << c.width << " x " << c.height;
            // Bytes must equal four per texel summed over all levels; for 8 x 8 that is (64 + 16 +
            // 4 + 1) * 4 = 340.
            bytes += static_cast<std::uint64_t>(c.levels[level].first) * c.levels[level].second * 4;
        }
        EXPECT_EQ(chain.Bytes(), bytes);
    }
}

TEST(MipChain, SmallerLevelsAverageTheTexelsTheyCover)
{
    // A checker of two colours averages to their mean on every smaller level.
    const MipChain chain(checker(8, 8));
    for (std::size_t level = 1; level < chain.LevelCount(); ++level) {
        SCOPED_TRACE(level);
        const MipChain::Level size = chain.LevelAt(level);
        expectEveryTexel(chain.Pixels(level), static_cast<std::size_t>(size.width) * size.height, Mean);
    }

    // An odd side spreads over all its texels: the last row and column count.
    const MipChain odd(image(3, 3, [](int x, int y) {
        return x == 2 && y == 2 ? Texel{255, 255, 255, 255} : Texel{0, 0, 0, 255};
    }));
    // One white texel among nine black ones: averaging all nine gives 255 / 9, about 28.3, so 28,
    // while a level that dropped the last row and column would be black.
    ASSERT_EQ(odd.LevelCount(), 2u);
    expectEveryTexel(odd.Pixels(1), 1, {28, 28, 28, 255});

    // Transparent texels lend no colour: a sprite's edge does not darken.
    const MipChain sprite(image(2, 2, [](int x, int y) { return x == 0 && y == 0 ? Red : Texel{0, 0, 0, 0}; }));
    // One opaque red texel among three transparent ones: alpha becomes 255 / 4, about 64, yet the
    // expected colour stays full red, so the transparent black texels add nothing to it.
    expectEveryTexel(sprite.Pixels(1), 1, {255, 0, 0, 64});
    const MipChain oddSprite(image(3, 3, [](int x, int y) { return x == 2 && y == 2 ? Red : Texel{0, 0, 0, 0}; }));
    // The same on an odd side: alpha spreads over nine texels, 255 / 9 rounds to 28, and red again
    // stays 255.
    expectEveryTexel(oddSprite.Pixels(1), 1, {255, 0, 0, 28});
}

TEST(MipChain, UploadsEveryLevelAsAnImmutableTexture)
{
    GlContext gl(8, 8);
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    const MipChain chain(checker(64, 64));
    // Clamped on both axes, with trilinear minification and linear magnification, so the draw
    // below blends mip levels.
    const Utils::TextureSampling trilinear{GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR};
    const GLuint texture = chain.Upload(trilinear);
    ASSERT_NE(texture, 0u);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Upload must leave the 2D binding at zero instead of leaving its texture bound.
    EXPECT_EQ(bound, 0) << "no texture is left bound";

    for (std::size_t level = 0; level < chain.LevelCount(); ++level) {
        SCOPED_TRACE(level);
        const MipChain::Level size = chain.LevelAt(level);
        const std::vector<std::uint8_t> read =
            GlContext::TexturePixels(texture, size.width, size.height, static_cast<int>(level));
        // Each level read back from the texture must match the chain's bytes exactly, with no
        // rounding allowed.
        ASSERT_EQ(std::memcmp(read.data(), chain.Pixels(level), read.size()), 0);
    }
    GLint levels = 0;
    GLint minFilter = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    // This query gives zero for a texture that is not immutable, so seven here also shows
    // immutable storage: 64, 32, 16, 8, 4, 2, 1. The texture stays bound from here until it is
    // deleted.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(levels, 7);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);

    // Drawn eight times smaller, sampling at the centres of level 0's texels
    // (where plain linear filtering would show pure red or blue), the checker
    // shows the mean of its colours: the draw samples the uploaded levels.
    TexturedQuad quad;
    quad.Draw(texture, 8, 8, glm::translate(glm::mat4(1.0f), glm::vec3(0.5f / 64.0f, 0.5f / 64.0f, 0.0f)));
    // (4, 4) lies in the middle of the 8 x 8 target.
    const std::array<std::uint8_t, 4> drawn = GlContext::ReadPixel(4, 4);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(drawn[static_cast<std::size_t>(c)], Mean[static_cast<std::size_t>(c)], 2) << "channel " << c;
    glDeleteTextures(1, &texture);
}

TEST(MipChain, AnEmptyImageUploadsNothing)
{
    GlContext gl(8, 8);
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    // A default DecodedImage with no pixels still reports one level, yet Upload makes no texture
    // and returns zero.
    const MipChain empty{Utils::DecodedImage{}};
    EXPECT_EQ(empty.LevelCount(), 1u);
    EXPECT_EQ(empty.Upload({GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR}), 0u);
}
