#include "app/Application.h"
#include "app/config/EngineConfig.h"
#include "app/gui/GuiManager.h"
#include "app/gui/nodes/Context.h"
#include "app/MainWindowHints.h"
#include "app/platform/DriverWarmUp.h"
#include "render/ShaderCache.h"
#include "scene/Scene.h"
#include "support/LogCapture.h"
#include "support/SampleProject.h"
#include "support/SettingsFolder.h"

#include <GLFW/glfw3.h>
#include <glad/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using Corvantis::Graphics::ShaderCache;
using Corvantis::GUI::Nodes::Context;

// The node editor's state is made and dropped with the rest of the user
// interface, so a restart of the interface starts it afresh.
TEST(ApplicationUserInterface, NodeEditorContextLivesAsLongAsTheUserInterface)
{
    SettingsFolder settings;
    ASSERT_TRUE(Corvantis::EngineConfig::Get().Load(nullptr));
    Application& application = Application::Get();
    ASSERT_TRUE(application.CreateMainWindow());
    EXPECT_EQ(Context::Current(), nullptr);

    application.InitUI();
    ASSERT_NE(Context::Current(), nullptr);
    Context::Current()->editor.SetNodePosition(1, ImVec2(10.0f, 20.0f));
    application.ShutdownUI();
    EXPECT_EQ(Context::Current(), nullptr);

    application.InitUI();
    ASSERT_NE(Context::Current(), nullptr);
    EXPECT_FALSE(Context::Current()->editor.GetNodePosition(1)) << "a restarted interface starts afresh";
    application.ShutdownUI();
    application.DestroyMainWindow();
}

// The sample drawn in real frames of the main window, then the window closed: the
// scenes' GL objects go with their context, not after it at the end of the process.
TEST(ApplicationUserInterface, ClosingTheMainWindowReleasesTheScenesWhileTheirContextExists)
{
    SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    Application& application = Application::Get();
    ASSERT_TRUE(application.CreateMainWindow());
    application.InitUI();
    for (int frame = 0; frame < 3; ++frame)
        application.RunFrame();
    application.ShutdownUI();
    const std::weak_ptr<Scene> drawn = sample.MainScene();
    ASSERT_FALSE(drawn.expired());

    application.DestroyMainWindow();
    EXPECT_TRUE(drawn.expired());
    EXPECT_EQ(application.sceneManager.GetActiveScene(), nullptr);
}

// The first frame shows the interface without waiting on the scene's textures and
// programs, the second the scene without waiting on the project browser's loader
// context, which the third makes. Frames drawn outside RunFrame (tests,
// benchmarks) draw everything at once.
TEST(ApplicationUserInterface, TheFirstFrameIsPresentedBeforeTheSceneAndThePicturesLoad)
{
    SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    Application& application = Application::Get();
    ASSERT_TRUE(application.CreateMainWindow());
    application.InitUI();
    const Corvantis::GUI::ThumbnailLoader& loader = GuiManager::Get().projectBrowser.loader;
    ASSERT_TRUE(GuiManager::Get().projectBrowser.open);

    // The count runs over the whole process: earlier tests built programs too.
    const std::size_t builtBefore = ShaderCache::ProgramsBuilt();
    LogCapture log;
    application.RunFrame();
    EXPECT_FALSE(application.firstFrame);
    EXPECT_TRUE(log.Contains("First frame presented"));
    EXPECT_EQ(ShaderCache::ProgramsBuilt(), builtBefore) << "the first frame built the scene's programs";
    EXPECT_FALSE(loader.IsStarted()) << "the first frame made the loader's context";
    EXPECT_FALSE(application.IsDrawingFirstFrame());

    application.RunFrame();
    EXPECT_GT(ShaderCache::ProgramsBuilt(), builtBefore) << "the scene is drawn from the second frame on";
    EXPECT_FALSE(loader.IsStarted()) << "the scene's first frame made the loader's context";
    EXPECT_FALSE(application.IsDrawingSceneFrame());

    application.RunFrame();
    EXPECT_TRUE(loader.IsStarted());
    application.ShutdownUI();
    application.DestroyMainWindow();
}

// Start-up's order: the interface prepared, the main window's context made and
// readied with the interface's renderer on the driver's worker while the window is
// made. The window then draws with that context, whose font texture the first
// frame uses; a restarted interface sets its renderer up again on it.
TEST(ApplicationUserInterface, TheMainWindowDrawsWithTheContextReadiedBesideIt)
{
    SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    Application& application = Application::Get();
    ASSERT_EQ(glfwInit(), GLFW_TRUE);
    application.PrepareUI();
    auto warmUp = std::make_unique<Corvantis::Platform::DriverWarmUp>();
    warmUp->WaitForDriver();
    warmUp->MakeMainContext(4, 3, Corvantis::MainWindowHints::Samples(),
                            [&application] { return application.ReadyInterfaceRenderer(4, 3); });
    application.HoldDriverWarmUp(std::move(warmUp));
    ASSERT_TRUE(application.CreateMainWindow());
    const auto fontTexture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(ImGui::GetIO().Fonts->TexID));
    EXPECT_TRUE(glIsTexture(fontTexture)) << "the window draws with the readied context";

    application.InitUI();
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
        application.RunFrame();
    EXPECT_TRUE(log.Contains("First frame presented"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Starting the thumbnail loader made its window, which must not have put the
    // main window's own context back in place of the readied one.
    EXPECT_TRUE(GuiManager::Get().projectBrowser.loader.IsStarted());
    EXPECT_TRUE(glIsTexture(fontTexture)) << "the main window went back to its own context";
    application.ShutdownUI();

    application.InitUI();
    application.RunFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    application.ShutdownUI();
    application.DestroyMainWindow();
}
