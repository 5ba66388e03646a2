#include "render/Billboard.h"
#include "render/Shader.h"
#include "render/ShaderCache.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using Corvantis::Graphics::Billboard;

namespace {
// A 100 x 100 view of the world from (-10, -10) to (10, 10), looking down the z axis.
class BillboardTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        program = Corvantis::Graphics::ShaderCache::Get(Corvantis::Graphics::ShaderFiles::Billboard);
        glViewport(0, 0, 100, 100);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override { Corvantis::Graphics::ShaderCache::Clear(); }

    const glm::mat4 view{1.0f};
    const glm::mat4 projection = glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, -10.0f, 10.0f);
    GlContext gl{100, 100};
    TempDir temp;
    std::shared_ptr<Shader> program;
};
} // namespace

// Only the last position before a draw counts, and the icon is drawn once there,
// upright, centred on it.
TEST_F(BillboardTest, DrawsTheIconAtTheLastPositionGiven)
{
    // Red above, green below (rows top first).
    ASSERT_TRUE(TempDir::WritePng(temp / "icon.png", 1, 2, 4, {255, 0, 0, 255, 0, 255, 0, 255}));
    Billboard icon((temp / "icon.png").string(), program.get());
    ASSERT_NE(icon.GetTexture(), 0u);
    icon.SetPosition(-5, -5, 0);
    icon.SetPosition(5, 5, 0);
    icon.Draw(view, projection);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The icon is 0.08 of the view's height: 8 pixels about (75, 75).
    const auto top = GlContext::ReadPixel(75, 77);
    const auto bottom = GlContext::ReadPixel(75, 72);
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[1], 0);
    EXPECT_EQ(bottom[0], 0);
    EXPECT_EQ(bottom[1], 255);
    EXPECT_EQ(GlContext::ReadPixel(75, 81)[0], 0) << "no larger than that";
    EXPECT_EQ(GlContext::ReadPixel(25, 25)[0], 0) << "nothing at the first position";
    EXPECT_EQ(GlContext::ReadPixel(25, 25)[1], 0);
}

TEST_F(BillboardTest, AMissingIconIsReportedOnceAndStillDraws)
{
    LogCapture log;
    const std::string missing = (temp / "gone.png").string();
    Billboard icon(missing, program.get());
    EXPECT_EQ(icon.GetTexture(), 0u);
    EXPECT_EQ(log.Count("BillboardTexture failed to load: " + missing, LogCapture::Warning), 1u);
    icon.Draw(view, projection);
    icon.Draw(view, projection);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(log.Count("BillboardTexture failed to load", LogCapture::Warning), 1u);
}
