#include "render/LoadTexture.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {
constexpr int Error = 4;

// Binary PNM images: P5 greyscale or P6 colour, rows top first.
void writeImage(const std::filesystem::path& file, const char* magic, int width, int height,
                const std::vector<unsigned char>& pixels)
{
    std::string content = std::string(magic) + "\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    content.append(pixels.begin(), pixels.end());
    TempDir::WriteFile(file, content);
}

std::vector<unsigned char> textureRgba(unsigned int texture, std::size_t pixelCount)
{
    std::vector<unsigned char> bytes(pixelCount * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

GLint parameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

class LoadTextureTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl.Ok()) << gl.Error(); }
    GlContext gl;
    TempDir temp;
};
} // namespace

TEST_F(LoadTextureTest, UploadsFlippedWithTheGivenSampling)
{
    // Top row red, bottom row green.
    writeImage(temp / "colour.ppm", "P6", 1, 2, {255, 0, 0, 0, 255, 0});
    TextureSettings settings;
    settings.wrapS = GL_CLAMP_TO_EDGE;
    settings.wrapT = GL_MIRRORED_REPEAT;
    settings.minFilter = GL_NEAREST;
    settings.magFilter = GL_NEAREST;
    const unsigned int texture = LoadTexture((temp / "colour.ppm").string(), settings);
    ASSERT_NE(texture, 0u);

    // The image's top row is the texture's last row (v = 1).
    EXPECT_EQ(textureRgba(texture, 2), (std::vector<unsigned char>{0, 255, 0, 255, 255, 0, 0, 255}));
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    GLint mipWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &mipWidth);
    EXPECT_EQ(mipWidth, 1); // mipmaps were generated
}

TEST_F(LoadTextureTest, GreyscaleImagesBecomeRedTextures)
{
    writeImage(temp / "grey.pgm", "P5", 2, 1, {200, 50});
    const unsigned int texture = LoadTexture((temp / "grey.pgm").string(), TextureSettings{});
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(textureRgba(texture, 2), (std::vector<unsigned char>{200, 0, 0, 255, 50, 0, 0, 255}));
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
}

TEST_F(LoadTextureTest, FailuresLogThePathAndGiveZero)
{
    LogCapture log;
    const std::string missing = (temp / "missing.png").string();
    EXPECT_EQ(LoadTexture(missing, TextureSettings{}), 0u);
    EXPECT_EQ(log.Count("Failed to load texture from file: " + missing, Error), 1u);

    TempDir::WriteFile(temp / "broken.png", "not an image");
    EXPECT_EQ(LoadTexture((temp / "broken.png").string(), TextureSettings{}), 0u);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(LoadTextureTest, EmptyPathLoadsTheFallbackImage)
{
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(temp.Path());
    LogCapture log;
    EXPECT_EQ(LoadTexture("", TextureSettings{}), 0u);
    EXPECT_TRUE(log.Contains("Failed to load texture from file: ", Error));

    std::filesystem::create_directories("res/textures");
    writeImage(FallbackTexturePath, "P6", 1, 1, {1, 2, 3});
    const unsigned int texture = LoadTexture("", TextureSettings{});
    std::filesystem::current_path(previous);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(textureRgba(texture, 1), (std::vector<unsigned char>{1, 2, 3, 255}));
}
