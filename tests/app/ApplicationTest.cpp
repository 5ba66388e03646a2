#include "app/Application.h"
#include "app/Utils.h"

#include <gtest/gtest.h>

TEST(Application, DefaultSceneIsActiveAndCameraIsBuilt)
{
    Application& application = Application::Get();
    application.CreateDefaultScene();
    const auto active = application.sceneManager.GetActiveScene();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetName(), "Default");
    EXPECT_TRUE(Utils::IsUUID(active->GetUUID()));
    ASSERT_NE(application.camera, nullptr);
    EXPECT_EQ(application.camera->GetZoom(), 0.01f);
    EXPECT_EQ(application.camera->viewportWidth, 1920.0f);
    EXPECT_EQ(application.camera->viewportHeight, 1080.0f);
}
