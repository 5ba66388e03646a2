#include "editor/SceneImage.h"

#include "app/Application.h"
#include "render/SceneDrawList.h"
#include "scene/Scene.h"
#include "scene/SceneSerializer.h"
#include "scene/project/Project.h"
#include "support/GlContext.h"
#include "support/HandWrittenScenes.h"
#include "support/SampleProject.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace {

// The scene pass of one editor frame, its draws recorded.
void drawFrame()
{
    Corvantis::Graphics::SceneDrawList draws;
    const Corvantis::Graphics::SceneDrawList::Recording recording(draws);
    SceneImage::DrawActiveScene();
}

} // namespace

// The form a scene is read with is the one saving it records: what its components
// derive from the rest (a light's place in the world, also under a parent, a body's
// inverse mass) is derived as it is read, not at its first frame. So the first
// frame changes nothing that a save would write, and writing the scene and reading
// it back gives the same form again, for files the editor wrote and files written
// by hand alike.
TEST(SceneImageFirstFrame, LeavesTheFormAScenesFilesWereReadWithWhichIsTheFormItsSaveRecords)
{
    const GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    const struct {
        std::string name;
        std::function<void(const std::filesystem::path&)> prepare;
    } cases[] = {
        {"written by the editor", {}},
        {"written by hand", HandWrittenScenes::WriteScenesByHand},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SampleProject sample(c.prepare);
        ASSERT_TRUE(sample.Ok());
        const std::shared_ptr<Scene> scene = sample.MainScene();
        const SceneSerializer& serializer = Application::Get().GetProject()->serializer;
        const auto read = scene->GetStoredForm();
        ASSERT_TRUE(read);
        EXPECT_TRUE(serializer.IsUnchanged(*scene));

        drawFrame();
        EXPECT_EQ(scene->GetStoredForm(), read);
        EXPECT_TRUE(serializer.IsUnchanged(*scene));

        // Saved, the files hold what the form stands for: files the editor wrote
        // are written again byte for byte, and so are those written by hand once
        // the editor has written them.
        const auto before = TempDir::Snapshot(sample.Path());
        const std::string path = SceneSerializer::GetScenePath(scene->GetUUID());
        ASSERT_TRUE(serializer.SaveScene(path, *scene));
        EXPECT_EQ(scene->GetStoredForm(), read);
        const auto saved = TempDir::Snapshot(sample.Path());
        if (!c.prepare) {
            EXPECT_EQ(TempDir::Differences(before, saved), std::set<std::string>{});
        }
        std::optional<Scene> again = serializer.LoadScene(path);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->GetStoredForm(), read);
        ASSERT_TRUE(serializer.SaveScene(path, *again));
        EXPECT_EQ(TempDir::Differences(saved, TempDir::Snapshot(sample.Path())), std::set<std::string>{});
    }
}
