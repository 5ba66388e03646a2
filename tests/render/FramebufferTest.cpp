/*
 * Tests the two off-screen render targets: a multisampled one whose samples are resolved into a
 * texture that is then read back, and a single-sample one drawn straight into its colour texture.
 * Each fixture test makes a GL context and a 1 x 1 red texture, draws the unit quad through an
 * orthographic projection into whichever framebuffer is bound, and counts the red and blended
 * pixels of the image read back. The sample count follows the open project's setting, capped at
 * what the GL allows, and Recreate rebuilds the attachments from it. The last test also creates
 * the main window, to check storage made ahead of a resize.
 */
#include "render/Framebuffer.h"
#include "app/Application.h"
#include "app/config/EngineConfig.h"
#include "render/MultiSampledFramebuffer.h"
#include "scene/project/Project.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"
#include "support/TexturedQuad.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Log level passed to LogCapture::Count when looking for the warnings below.
constexpr int Warning = 3;

// Reads one integer of GL state; stays 0 if the query writes nothing.
GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Draws red quads with the default program into whatever framebuffer is bound.
class FramebufferTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        // One red texel stretched over the quad: a fully covered pixel is exactly 255 in red, so
        // the red byte alone tells covered, blended and empty pixels apart.
        red = GlContext::MakeTexture(1, 1, {255, 0, 0, 255});
    }
    void TearDown() override
    {
        glDeleteTextures(1, &red);
        // Drops any project a test opened, so a later Recreate again finds no project.
        Application::Get().SetProject(nullptr);
    }

    // Clears to black, then draws the unit quad through the matrices.
    void draw(int width, int height, const glm::mat4& projection, const glm::mat4& model = glm::mat4(1.0f))
    {
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // Black clear: any red above 0 afterwards comes from the quad.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        quad.Draw(red, width, height, model, projection);
    }

    // Opens a project asking for this many samples.
    void openProject(int sampleCount)
    {
        // Only msaaSampleCount matters here; making it the application's project is what Recreate
        // reads.
        auto project = std::make_shared<Corvantis::Project::Project>("Game", folder / "project.corvantis");
        project->settings.msaaSampleCount = sampleCount;
        Application::Get().SetProject(project);
    }

    // Red pixels of the image, and pixels neither red nor black (blended edges).
    static std::pair<int, int> countRedAndBlended(const std::vector<std::uint8_t>& pixels)
    {
        int redCount = 0, blended = 0;
        // Steps over RGBA pixels reading only the red byte; a 64 x 48 image is 12288 bytes, 3072
        // pixels.
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            redCount += pixels[i] == 255 ? 1 : 0;
            blended += pixels[i] > 0 && pixels[i] < 255 ? 1 : 0;
        }
        return {redCount, blended};
    }

    GlContext gl;
    TempDir folder;
    TexturedQuad quad;
    GLuint red = 0;
};

} // namespace

TEST_F(FramebufferTest, MultisampledImageRendersResolvesAndResizes)
{
    MultiSampledFramebuffer framebuffer;
    // Without a project the count is 4, lowered to GL_MAX_SAMPLES where the GL offers fewer; 1920
    // is the width before any Resize.
    EXPECT_EQ(framebuffer.GetSamples(), std::min(4, integer(GL_MAX_SAMPLES)));
    EXPECT_EQ(framebuffer.GetWidth(), 1920);
    // Set before the resizes, to show that neither Resize nor Resolve touches it.
    framebuffer.imageOrigin = glm::vec2(10.0f, 20.0f);

    framebuffer.Resize(64, 48);
    framebuffer.Bind();
    // The quad turned by 30 degrees over the left part of the image: its slanted
    // edges are smoothed by the samples.
    draw(64, 48, glm::ortho(-0.5f, 1.5f, -0.75f, 0.75f),
         glm::rotate(glm::mat4(1.0f), glm::radians(30.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    framebuffer.Unbind();
    // Resolve runs after Unbind; the default framebuffer must be bound again afterwards.
    framebuffer.Resolve();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);

    const auto pixels = GlContext::TexturePixels(framebuffer.GetTexture(), 64, 48);
    const auto [redCount, blended] = countRedAndBlended(pixels);
    // The projection maps 32 pixels to a unit both ways, so the quad covers about 1024 pixels; 300
    // fully red leaves room for the smoothed edges.
    EXPECT_GT(redCount, 300);
    EXPECT_GT(blended, 10) << "resolved from several samples per pixel";
    // Pixel (16, 24) maps to x = -0.5 + 16 / 32 = 0 and y = -0.75 + 24 / 32 = 0, the quad's
    // centre; column 60 lies near x = 1.4, past the turned quad's reach of about 0.71.
    EXPECT_EQ(pixels[(24 * 64 + 16) * 4], 255) << "the quad's centre";
    EXPECT_EQ(pixels[(24 * 64 + 60) * 4], 0) << "right of the quad";

    // A full-size draw after a resize fills the whole resolved image.
    framebuffer.Resize(2560, 1440);
    framebuffer.Bind();
    // The projection spans exactly the unit quad, so every pixel is covered.
    draw(2560, 1440, glm::ortho(-0.5f, 0.5f, -0.5f, 0.5f));
    framebuffer.Unbind();
    framebuffer.Resolve();
    const auto full = GlContext::TexturePixels(framebuffer.GetTexture(), 2560, 1440);
    // All 3686400 pixels fully red: the resolve covers the new size, not the old 64 x 48.
    EXPECT_EQ(countRedAndBlended(full).first, 2560 * 1440);
    EXPECT_EQ(framebuffer.imageOrigin, glm::vec2(10.0f, 20.0f));
}

TEST_F(FramebufferTest, RecreateFollowsTheProjectWithinTheGlsLimit)
{
    MultiSampledFramebuffer framebuffer;
    framebuffer.Resize(40, 30);
    framebuffer.imageOrigin = glm::vec2(5.0f, 6.0f);

    LogCapture log;
    openProject(8);
    framebuffer.Recreate();
    // Both limits bound a multisampled colour texture; the smaller is where the asked 8 is capped.
    const int maximum = std::min(integer(GL_MAX_SAMPLES), integer(GL_MAX_COLOR_TEXTURE_SAMPLES));
    ASSERT_LT(maximum, 8) << "the software GL allows fewer than 8 samples";
    EXPECT_EQ(framebuffer.GetSamples(), maximum);
    // Exactly one warning naming the 8 asked for.
    EXPECT_EQ(log.Count("Multisampling: 8 samples per pixel asked for", Warning), 1u);
    EXPECT_EQ(Application::Get().GetProject()->settings.msaaSampleCount, 8) << "the stored setting stays";
    // Recreate keeps the size set by Resize and the image origin.
    EXPECT_EQ(framebuffer.GetWidth(), 40);
    EXPECT_EQ(framebuffer.GetHeight(), 30);
    EXPECT_EQ(framebuffer.imageOrigin, glm::vec2(5.0f, 6.0f));
    framebuffer.Bind();
    draw(40, 30, glm::ortho(-0.5f, 0.5f, -0.5f, 0.5f));
    framebuffer.Unbind();
    framebuffer.Resolve();
    EXPECT_EQ(countRedAndBlended(GlContext::TexturePixels(framebuffer.GetTexture(), 40, 30)).first, 40 * 30);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FramebufferTest, WithoutSamplesTheImageIsTheTextureDrawnInto)
{
    openProject(0);
    MultiSampledFramebuffer framebuffer;
    // Name from before the rebuild, to check that Recreate deleted it.
    const GLuint multisampled = framebuffer.GetTexture();
    framebuffer.Recreate();
    EXPECT_EQ(framebuffer.GetSamples(), 0);
    EXPECT_FALSE(glIsTexture(multisampled)) << "the old attachments went with the rebuild";

    framebuffer.Resize(16, 16);
    framebuffer.Bind();
    GLint attached = 0;
    // With no samples the colour attachment is the very texture GetTexture returns, so the draw
    // lands in the shown image directly.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &attached);
    EXPECT_EQ(static_cast<GLuint>(attached), framebuffer.GetTexture());
    draw(16, 16, glm::ortho(-0.5f, 0.5f, -0.5f, 0.5f));
    framebuffer.Unbind();

    // Resolving binds nothing.
    GLuint other = 0;
    glGenFramebuffers(1, &other);
    glBindFramebuffer(GL_FRAMEBUFFER, other);
    framebuffer.Resolve();
    // The read binding is still the other framebuffer, so Resolve did no blit.
    EXPECT_EQ(static_cast<GLuint>(integer(GL_READ_FRAMEBUFFER_BINDING)), other);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &other);
    // 256 = 16 x 16: the whole image is red though nothing was resolved.
    EXPECT_EQ(countRedAndBlended(GlContext::TexturePixels(framebuffer.GetTexture(), 16, 16)).first, 256);
}

TEST_F(FramebufferTest, RecreateWithoutAProjectDrawsWithoutSamples)
{
    MultiSampledFramebuffer framebuffer;
    LogCapture log;
    framebuffer.Recreate();
    EXPECT_EQ(framebuffer.GetSamples(), 0);
    // Exactly one warning saying no project is open.
    EXPECT_EQ(log.Count("No project is open", Warning), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FramebufferTest, SingleSampleFramebufferRendersAndResizes)
{
    Framebuffer framebuffer;
    EXPECT_EQ(framebuffer.GetWidth(), 1920);
    framebuffer.Resize(32, 16);
    framebuffer.Bind();
    // The quad over the left half only.
    draw(32, 16, glm::ortho(-0.5f, 1.5f, -0.5f, 0.5f));
    framebuffer.Unbind();
    const auto pixels = GlContext::TexturePixels(framebuffer.GetColorTexture(), 32, 16);
    // 16 pixels per unit across, so the quad ends exactly at column 16: 256 red pixels and, with
    // no samples, no blended ones.
    EXPECT_EQ(countRedAndBlended(pixels), std::make_pair(16 * 16, 0));
    EXPECT_EQ(pixels[(8 * 32 + 4) * 4], 255);
    EXPECT_EQ(pixels[(8 * 32 + 28) * 4], 0);
}

TEST_F(FramebufferTest, FramebuffersReleaseTheirObjects)
{
    GLuint drawnInto = 0, shown = 0, single = 0, singleTexture = 0;
    {
        MultiSampledFramebuffer framebuffer;
        drawnInto = framebuffer.GetFramebuffer();
        shown = framebuffer.GetTexture();
        // After the move the names belong to moved; both are released when the scope ends.
        MultiSampledFramebuffer moved = std::move(framebuffer);
        EXPECT_EQ(moved.GetTexture(), shown);
        Framebuffer plain;
        single = plain.GetFramebuffer();
        singleTexture = plain.GetColorTexture();
        EXPECT_TRUE(glIsFramebuffer(drawnInto));
        EXPECT_TRUE(glIsTexture(shown));
    }
    // Both destructors have run, and none of the names is a GL object any more.
    EXPECT_FALSE(glIsFramebuffer(drawnInto));
    EXPECT_FALSE(glIsTexture(shown));
    EXPECT_FALSE(glIsFramebuffer(single));
    EXPECT_FALSE(glIsTexture(singleTexture));
}

// A view made before it is shown holds no image memory: the attachments get their
// size when the image is first drawn into, or sooner when it is resized.
TEST_F(FramebufferTest, TheImageGetsItsSizeWhenFirstBoundOrResized)
{
    // Level-0 width of the shown texture, which is the storage actually allocated.
    const auto shownWidth = [](const MultiSampledFramebuffer& framebuffer) {
        GLint width = 0;
        glBindTexture(GL_TEXTURE_2D, framebuffer.GetTexture());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glBindTexture(GL_TEXTURE_2D, 0);
        return width;
    };
    MultiSampledFramebuffer bound;
    EXPECT_EQ(bound.GetWidth(), 1920);
    // GetWidth already reports 1920 while the storage is 1 pixel wide.
    EXPECT_EQ(shownWidth(bound), 1);
    bound.Bind();
    // Binding allocates the storage at the full size, and the framebuffer is then complete.
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    bound.Unbind();
    EXPECT_EQ(shownWidth(bound), 1920);

    MultiSampledFramebuffer resized;
    resized.Resize(64, 48);
    EXPECT_EQ(shownWidth(resized), 64);
    resized.Recreate(); // without a project: no samples, and the size waits again
    // The rebuild put back 1-pixel placeholders although the size stays 64.
    EXPECT_EQ(shownWidth(resized), 1);
    resized.Bind();
    resized.Unbind();
    // The first Bind after the rebuild allocates at the size set by the earlier Resize.
    EXPECT_EQ(shownWidth(resized), 64);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The scene image's storage for its first size is made ahead on a thread of its
// own, in a context that shares the main window's objects: the resize to that size
// takes it (other objects than the placeholders it replaces), and what is drawn
// there fills the image. A resize to another size makes its storage in place.
TEST(MultiSampledFramebufferAhead, TheResizeToThePreparedSizeTakesTheStorageMadeAhead)
{
    SettingsFolder settings;
    // Unlike the fixture tests, this one needs the engine config and the main window, whose
    // context the preparing thread shares.
    ASSERT_TRUE(Corvantis::EngineConfig::Get().Load(nullptr));
    Application& application = Application::Get();
    ASSERT_TRUE(application.CreateMainWindow());
    {
        MultiSampledFramebuffer framebuffer;
        TexturedQuad quad;
        const GLuint red = GlContext::MakeTexture(1, 1, {255, 0, 0, 255});
        const auto colourAttachment = [&framebuffer] {
            GLint name = 0;
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.GetFramebuffer());
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return static_cast<GLuint>(name);
        };
        // Red over the whole image; the share of red pixels in the resolved image.
        const auto drawnRed = [&](int width, int height) {
            framebuffer.Bind();
            EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
            glViewport(0, 0, width, height);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            quad.Draw(red, width, height);
            framebuffer.Unbind();
            framebuffer.Resolve();
            const auto pixels = GlContext::TexturePixels(framebuffer.GetTexture(), width, height);
            int redCount = 0;
            for (std::size_t i = 0; i < pixels.size(); i += 4)
                redCount += pixels[i] == 255 && pixels[i + 1] == 0 ? 1 : 0;
            return redCount;
        };

        // The attachment before any resize is the placeholder.
        const GLuint placeholder = colourAttachment();
        // The prepared size equals the resize, so the resize takes the storage made ahead instead
        // of making its own.
        framebuffer.PrepareResize(96, 64);
        framebuffer.Resize(96, 64);
        const GLuint taken = colourAttachment();
        EXPECT_NE(taken, placeholder);
        EXPECT_FALSE(glIsTexture(placeholder)) << "the placeholder went";
        EXPECT_EQ(drawnRed(96, 64), 96 * 64);

        // A prepared 50 x 50 does not match the 60 x 40 resize, so the attachment keeps its name
        // and only its storage changes.
        framebuffer.PrepareResize(50, 50);
        framebuffer.Resize(60, 40);
        EXPECT_EQ(colourAttachment(), taken);
        EXPECT_EQ(drawnRed(60, 40), 60 * 40);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glDeleteTextures(1, &red);
    }
    // The inner scope has ended, so the framebuffer, quad and texture were released while the
    // window's context still existed.
    application.DestroyMainWindow();
}
