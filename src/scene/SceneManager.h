#pragma once

#include "scene/Scene.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

// The scenes open in the editor, by UUID, and the active one. No two held scenes
// share a UUID or a name.
class SceneManager {
public:
    // False (and nothing stored) when a held scene has the same UUID or name.
    bool AddScene(std::shared_ptr<Scene> scene);
    // Removes the scene held under that scene's UUID, emptying the active scene
    // first when it is that one.
    void RemoveScene(std::shared_ptr<Scene> scene);
    std::shared_ptr<Scene> GetActiveScene() const { return activeScene; }
    // The lights of the previous active scene's roots leave its list; the first
    // light of each root of the new one joins its list. Unknown UUIDs change nothing.
    void SetActiveScene(const std::string& uuid);
    const std::unordered_map<std::string, std::shared_ptr<Scene>>& GetScenes() const { return scenes; }
    // Takes the light off the light list of every held scene and of the active one.
    void RemoveLight(const Corvantis::ECS::Light2D* light);

    // The "uuid" of the first JSON file in the folder (by file name) whose "name"
    // is exactly this name; empty when there is none. Reads files only.
    static std::string FindSceneIdByName(const std::filesystem::path& folder, const std::string& name);

private:
    std::unordered_map<std::string, std::shared_ptr<Scene>> scenes;
    std::shared_ptr<Scene> activeScene;
};
