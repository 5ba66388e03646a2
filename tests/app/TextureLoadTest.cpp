/*
 * Tests Utils::LoadTextureFromFile inside a real OpenGL context from GlContext. A loaded image
 * must come back as RGBA with its rows in reverse order and its size reported. A missing file must
 * give texture 0, leave the size outputs untouched and log once. A last test checks that the
 * context itself can clear into a framebuffer, read pixels back and report at least version 4.3.
 */
#include "app/Utils.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A 2 x 2 RGBA image written as a binary PPM (top row red/green, bottom blue/white).
void writeImage(const std::filesystem::path& file)
{
    // Three bytes per pixel in row order; the texture read back holds four per pixel, with alpha
    // 255 added.
    const unsigned char pixels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    // Binary PPM header: format tag, width and height, then the maximum sample value.
    std::string content = "P6\n2 2\n255\n";
    content.append(reinterpret_cast<const char*>(pixels), sizeof pixels);
    TempDir::WriteFile(file, content);
}
} // namespace

TEST(LoadTextureFromFile, UploadsFlippedRgbaAndReportsSize)
{
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    TempDir temp;
    writeImage(temp / "image.ppm");

    int width = 0, height = 0;
    const unsigned int texture = Utils::LoadTextureFromFile((temp / "image.ppm").string(), &width, &height);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    // The image's first row (red, green) becomes the texture's last row.
    const auto bytes = GlContext::TexturePixels(texture, 2, 2);
    // Bytes 0 to 7 are the texture's first row, which after the flip holds the image's bottom row
    // (blue, white).
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8),
              (std::vector<unsigned char>{0, 0, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 8, bytes.end()),
              (std::vector<unsigned char>{255, 0, 0, 255, 0, 255, 0, 255}));

    // Null size pointers still give a texture.
    EXPECT_NE(Utils::LoadTextureFromFile((temp / "image.ppm").string()), 0u);
}

TEST(LoadTextureFromFile, MissingFileGivesZeroAndLeavesSize)
{
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    LogCapture log;
    // Non-zero starting sizes show that a failed load does not write the outputs.
    int width = 7, height = 9;
    EXPECT_EQ(Utils::LoadTextureFromFile("/no/such/image.png", &width, &height), 0u);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 9);
    EXPECT_EQ(log.Count("Failed to load texture: /no/such/image.png", 4), 1u);
}

TEST(GlContext, DrawsIntoAFramebufferAndReadsBack)
{
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    GLuint framebuffer = 0, colour = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 16, 16);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // The scissor limits the red clear to the left half (x 0 to 7), so pixel (2, 2) turns red
    // while (12, 2) stays blue.
    glScissor(0, 0, 8, 16);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(GlContext::ReadPixel(2, 2), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(GlContext::ReadPixel(12, 2), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // major * 10 + minor turns 4.3 into 43, so any version from 4.3 up passes.
    EXPECT_GE(major * 10 + minor, 43);
}
