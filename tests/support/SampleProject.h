#pragma once

#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class Scene;

// A copy of the bundled sample project opened as the editor's project, with its
// scene "Main" loaded and active; settings and desktop files go to temporary
// folders. Check Ok before use.
class SampleProject {
public:
    // `prepare`, when given, changes the copy's files before the project is opened.
    explicit SampleProject(const std::function<void(const std::filesystem::path&)>& prepare = {});
    // Closes the project and takes its scene out of the editor again.
    ~SampleProject();
    SampleProject(const SampleProject&) = delete;
    SampleProject& operator=(const SampleProject&) = delete;

    bool Ok() const { return loaded; }
    // The scene "Main" as it was activated, while anything still holds it (the
    // sample does not: a scene replaced by Stop goes).
    std::shared_ptr<Scene> MainScene() const { return scene.lock(); }
    std::filesystem::path operator/(const std::string& name) const { return copy / name; }
    // The copy's folder.
    const std::filesystem::path& Path() const { return copy.Path(); }

private:
    TempDir desktopData;
    TempDir copy;
    SettingsFolder settings;
    std::weak_ptr<Scene> scene;
    std::string sceneUuid;
    bool loaded = false;
};
