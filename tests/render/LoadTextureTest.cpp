/*
 * Tests LoadTexture and GetImageDimensions on PNG files written into a temporary folder: the
 * uploaded pixels and their vertical flip, the sampling parameters, grey expansion, and files that
 * cannot or must not be loaded. Each test gets a 32 x 32 GL context and compares bytes read back
 * from the texture or the default framebuffer. A failed load is expected to return 0, log exactly
 * one error line naming the path and, where one is known, the reason, and keep no texture name. An
 * empty path loads the fallback image relative to the working folder, and FallbackTexture loads
 * one shared copy.
 */
#include "render/LoadTexture.h"
#include "app/platform/FileLimits.h"
#include "render/FallbackTexture.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/PngBuilder.h"
#include "support/TempDir.h"
#include "support/TexturedQuad.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <sys/stat.h>

namespace {
// Log level passed to LogCapture::Count when looking for the error lines below.
constexpr int Error = 4;

// A PNG of `channels` bytes per pixel (1 grey, 2 grey and alpha, 3 RGB, 4 RGBA), rows top first.
void writePng(const std::filesystem::path& file, int width, int height, int channels,
              const std::vector<unsigned char>& pixels)
{
    // A fatal assertion inside a helper only returns from the helper; the calling test carries on.
    ASSERT_TRUE(TempDir::WritePng(file, width, height, channels, pixels));
}

// Reads from whatever texture is bound to GL_TEXTURE_2D, which after LoadTexture is the new
// texture.
GLint parameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

class LoadTextureTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl.Ok()) << gl.Error(); }
    // 32 x 32 matches the size the drawn quad is read back at.
    GlContext gl{32, 32};
    TempDir temp;
};
} // namespace

TEST_F(LoadTextureTest, UploadsFlippedWithTheGivenSampling)
{
    // Top row red, bottom row green.
    writePng(temp / "colour.png", 1, 2, 3, {255, 0, 0, 0, 255, 0});
    TextureSettings settings;
    settings.wrapS = GL_CLAMP_TO_EDGE;
    settings.wrapT = GL_MIRRORED_REPEAT;
    settings.minFilter = GL_NEAREST;
    settings.magFilter = GL_NEAREST;
    const unsigned int texture = LoadTexture((temp / "colour.png").string(), settings);
    ASSERT_NE(texture, 0u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned int>(bound), texture) << "the new texture stays bound";

    // The image's top row is the texture's last row (v = 1).
    EXPECT_EQ(GlContext::TexturePixels(texture, 1, 2), (std::vector<unsigned char>{0, 255, 0, 255, 255, 0, 0, 255}));
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    GLint mipWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &mipWidth);
    EXPECT_EQ(mipWidth, 1); // mipmaps were generated
    // ... on the CPU, into storage of exactly those levels (the GL's own generation
    // would leave the storage mutable).
    EXPECT_EQ(parameter(GL_TEXTURE_IMMUTABLE_FORMAT), GL_TRUE);
    // A 1 x 2 image has two levels: 1 x 2 and 1 x 1.
    EXPECT_EQ(parameter(GL_TEXTURE_IMMUTABLE_LEVELS), 2);

    // Without settings: repeating edges, nearest minification, linear magnification.
    const unsigned int plain = LoadTexture((temp / "colour.png").string());
    ASSERT_NE(plain, 0u);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(LoadTextureTest, DrawnTextureShowsTheImageTheRightWayUp)
{
    // 2 x 2: red, green over blue, white.
    writePng(temp / "quad.png", 2, 2, 4, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    TextureSettings nearest;
    nearest.minFilter = GL_NEAREST;
    nearest.magFilter = GL_NEAREST;
    const unsigned int texture = LoadTexture((temp / "quad.png").string(), nearest);
    ASSERT_NE(texture, 0u);

    TexturedQuad quad;
    quad.Draw(texture, 32, 32);

    using Pixel = std::array<std::uint8_t, 4>;
    // ReadPixel counts rows from the bottom, so y = 28 lies in the top half.
    EXPECT_EQ(GlContext::ReadPixel(4, 28), (Pixel{255, 0, 0, 255})) << "top left";
    EXPECT_EQ(GlContext::ReadPixel(28, 28), (Pixel{0, 255, 0, 255})) << "top right";
    EXPECT_EQ(GlContext::ReadPixel(4, 4), (Pixel{0, 0, 255, 255})) << "bottom left";
    EXPECT_EQ(GlContext::ReadPixel(28, 4), (Pixel{255, 255, 255, 255})) << "bottom right";
}

TEST_F(LoadTextureTest, GreyImagesKeepTheirGreyAndAlpha)
{
    // One grey byte per pixel becomes red, green and blue alike, with alpha 255.
    writePng(temp / "grey.png", 2, 1, 1, {200, 50});
    const unsigned int grey = LoadTexture((temp / "grey.png").string(), TextureSettings{});
    ASSERT_NE(grey, 0u);
    EXPECT_EQ(GlContext::TexturePixels(grey, 2, 1), (std::vector<unsigned char>{200, 200, 200, 255, 50, 50, 50, 255}));
    // Default TextureSettings minify with mipmaps, unlike the overload without settings, which
    // gives GL_NEAREST.
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);

    // Grey and alpha pairs: 200 at alpha 128, then 50 at alpha 0.
    writePng(temp / "grey-alpha.png", 2, 1, 2, {200, 128, 50, 0});
    const unsigned int greyAlpha = LoadTexture((temp / "grey-alpha.png").string(), TextureSettings{});
    ASSERT_NE(greyAlpha, 0u);
    EXPECT_EQ(GlContext::TexturePixels(greyAlpha, 2, 1),
              (std::vector<unsigned char>{200, 200, 200, 128, 50, 50, 50, 0}));
}

TEST_F(LoadTextureTest, FailuresLogThePathOnceAndMakeNoTexture)
{
    TempDir::WriteFile(temp / "broken.png", "not an image");
    // A named pipe and a directory that carry a PNG name but are not regular files.
    ASSERT_EQ(::mkfifo((temp / "pipe.png").c_str(), 0600), 0);
    std::filesystem::create_directory(temp / "folder.png");
    for (const char* name : {"missing.png", "broken.png", "pipe.png", "folder.png"}) {
        LogCapture log;
        GLuint before = 0;
        // The test relies on the GL handing out names in sequence: before and after differ by one
        // only if the load kept no name of its own.
        glGenTextures(1, &before);
        const std::string path = (temp / name).string();
        EXPECT_EQ(LoadTexture(path, TextureSettings{}), 0u) << name;
        EXPECT_EQ(log.Count("Failed to load texture from file: " + path, Error), 1u) << name;
        // The failure is the only line logged.
        EXPECT_EQ(log.Lines().size(), 1u) << name;
        GLuint after = 0;
        glGenTextures(1, &after);
        EXPECT_EQ(after, before + 1) << name << ": a failed load leaves no texture name behind";
    }
}

// Images too large to be drawn are refused, from the file's size or the image's
// header, before anything is decoded: the line says why, and no texture is made.
// None of these files costs more than its header on disk.
TEST_F(LoadTextureTest, ImagesTooLargeToDrawAreRefusedWithTheReason)
{
    using Corvantis::Platform::FileLimits;
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    ASSERT_GE(maxSide, 16384) << "the first case needs a driver that takes sides of 16384";
    struct Case {
        const char* name;
        std::string bytes;
        std::uint64_t size;
        std::string reason;
    };
    // 16384 x 16384 is 268435456 pixels; 0x80000000 is 2147483648 bytes against the 3 written;
    // 2ull << 30 is 2147483648 bytes.
    const Case cases[] = {
        {"16384 x 16384 grey", PngBuilder().Header(16384, 16384).Chunk("IDAT", "").End().Bytes(), 0,
         "it is 16384 x 16384 pixels, more than the 67108864 pixels allowed"},
        {"wider than the driver takes", PngBuilder().Header(maxSide + 1, 1).Chunk("IDAT", "").End().Bytes(), 0,
         "it is " + std::to_string(maxSide + 1) + " x 1 pixels, larger than the " + std::to_string(maxSide) + " x " +
             std::to_string(maxSide) + " the graphics driver takes"},
        {"image data declaring 2 GiB", PngBuilder().Header(4, 4).Chunk("IDAT", "xyz", 0x80000000u).Bytes(), 0,
         "its PNG chunk \"IDAT\" declares 2147483648 bytes, but only 3 are left in the file"},
        {"a file of 2 GiB", PngBuilder().Header(4, 4).Bytes(), 2ull << 30,
         FileLimits::TooLarge(2ull << 30, FileLimits::ImageFile)},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's name.
        SCOPED_TRACE(c.name);
        const std::string path = (temp / "huge.png").string();
        // Each case overwrites the same file; a nonzero size then pads it out to that length.
        TempDir::WriteFile(path, c.bytes);
        if (c.size != 0)
            std::filesystem::resize_file(path, c.size);
        LogCapture log;
        EXPECT_EQ(LoadTexture(path, TextureSettings{}), 0u);
        // The line reads the path, a colon and the case's reason.
        EXPECT_EQ(log.Count("Failed to load texture from file: " + path + ": " + c.reason, Error), 1u);
    }
}

TEST_F(LoadTextureTest, EmptyPathLoadsTheFallbackImage)
{
    const auto previous = std::filesystem::current_path();
    // The fallback image is looked up relative to the working folder, which is the empty temporary
    // one here.
    std::filesystem::current_path(temp.Path());
    LogCapture log;
    // With no fallback image present, the empty path fails and logs.
    EXPECT_EQ(LoadTexture("", TextureSettings{}), 0u);
    EXPECT_TRUE(log.Contains("Failed to load texture from file: ", Error));

    std::filesystem::create_directories("res/textures");
    // Writes the fallback image at FallbackTexturePath, under the temporary working folder.
    writePng(FallbackTexturePath, 1, 1, 3, {1, 2, 3});
    TextureSettings settings;
    settings.wrapS = GL_CLAMP_TO_EDGE;
    const unsigned int texture = LoadTexture("", settings);
    // Restored before the assertion below, whose failure would return early and leave the process
    // in the temporary folder.
    std::filesystem::current_path(previous);
    ASSERT_NE(texture, 0u);
    // RGB 1, 2, 3 gains alpha 255.
    EXPECT_EQ(GlContext::TexturePixels(texture, 1, 1), (std::vector<unsigned char>{1, 2, 3, 255}));
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE) << "with the given settings";
}

TEST_F(LoadTextureTest, TheFallbackTextureIsLoadedOnceAndShared)
{
    using Corvantis::Graphics::FallbackTexture;
    // The load counter is kept across tests, so only its difference is checked.
    const std::size_t loadsBefore = FallbackTexture::TimesLoaded();
    const unsigned int shared = FallbackTexture::Get();
    ASSERT_NE(shared, 0u);
    // A second Get returns the same name without another load.
    EXPECT_EQ(FallbackTexture::Get(), shared);
    EXPECT_EQ(FallbackTexture::TimesLoaded() - loadsBefore, 1u);
    // The bundled image itself: 256 x 256.
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, shared);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 256);

    FallbackTexture::Clear();
    // Clear deletes the shared texture.
    EXPECT_FALSE(glIsTexture(shared));
}

TEST_F(LoadTextureTest, ImageDimensionsComeFromTheHeader)
{
    // 3 x 2 RGB pixels are 18 bytes.
    writePng(temp / "wide.png", 3, 2, 3, std::vector<unsigned char>(18, 7));
    EXPECT_EQ(GetImageDimensions((temp / "wide.png").string()), glm::ivec2(3, 2));

    LogCapture log;
    const std::string missing = (temp / "missing.png").string();
    // A missing file gives 0 x 0 and one error line naming the path.
    EXPECT_EQ(GetImageDimensions(missing), glm::ivec2(0, 0));
    EXPECT_EQ(log.Count("Failed to get dimensions for image texture file: " + missing, Error), 1u);
}
