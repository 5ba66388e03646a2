#include "app/Application.h"
#include "app/config/EngineConfig.h"
#include "app/gui/nodes/Context.h"
#include "scene/Scene.h"
#include "support/SampleProject.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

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
