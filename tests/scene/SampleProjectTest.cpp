#include "app/Application.h"
#include "app/config/Recents.h"
#include "scene/SceneManager.h"
#include "scene/project/Project.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every file under the folder, by relative path, with its bytes.
std::map<std::string, std::string> filesUnder(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = TempDir::ReadFile(entry.path());
    }
    return files;
}

void collectPaths(const Entity& entity, const std::string& prefix, std::vector<std::string>& out)
{
    out.push_back(prefix + entity.name);
    for (const auto& child : entity.children)
        collectPaths(*child, prefix + entity.name + ">", out);
}

} // namespace

// The bundled sample opens as the run script opens it (project and scene
// "Main"), and its files are exactly what the editor writes: playing the scene
// (saving it, listing it, saving the project file) leaves every byte as it was.
TEST(SampleProject, OpensWithSceneMainAndPlayingRewritesNothing)
{
    const fs::path sample = fs::path(CORVANTIS_SOURCE_DIR) / "examples/sample";
    TempDir desktopData;
    setenv("XDG_DATA_HOME", desktopData.Path().c_str(), 1);
    SettingsFolder settings;
    ASSERT_TRUE(Corvantis::Recents::Get().Load(nullptr));
    TempDir copy;
    fs::copy(sample, copy.Path(), fs::copy_options::recursive);
    const auto original = filesUnder(sample);

    Application& app = Application::Get();
    ASSERT_TRUE(app.OpenProject(copy / "project.corvantis"));
    const auto project = app.GetProject();
    ASSERT_NE(project, nullptr);

    const std::string uuid = SceneManager::FindSceneIdByName(copy / "data", "Main");
    const std::string path = SceneSerializer::GetScenePath(uuid);
    ASSERT_EQ(project->projectFile->data.paths.scenes, std::vector<std::string>{path});
    auto scene = project->serializer.LoadScene(path);
    ASSERT_TRUE(scene.has_value());
    EXPECT_EQ(scene->GetName(), "Main");
    std::vector<std::string> tree;
    for (const auto& root : scene->GetEntities())
        collectPaths(*root, "", tree);
    EXPECT_EQ(tree, (std::vector<std::string>{"Level", "Level>Ground", "Level>Crates", "Level>Crates>Crate A",
                                              "Level>Crates>Crate B", "Level>Crates>Crate C", "Player",
                                              "Player>Player Light", "Sun"}));

    ASSERT_TRUE(project->serializer.AddScenePath(path));
    ASSERT_TRUE(project->serializer.SaveScene(path, *scene));
    ASSERT_TRUE(project->projectFile->Save());
    EXPECT_EQ(filesUnder(copy.Path()), original);
}
