/*
 * Holds scenes by UUID, chooses the active one and moves root lights into and out of its light
 * list on each switch, and finds a scene's UUID by reading the JSON files of a folder. A scene is
 * refused when its UUID or name is already taken. A light removal reaches every scene, so a light
 * component taken off its entity stops lighting wherever it was listed. The lookup reads files in
 * name order and stops at the first whose name matches.
 */
#include "scene/SceneManager.h"

#include "app/JsonReader.h"
#include "app/platform/FileLimits.h"
#include "app/platform/FileReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <optional>
#include <vector>

using Corvantis::ECS::Light2D;

namespace {
// Only the first light of a root entity lights its scene.
std::shared_ptr<Light2D> firstLight(const Entity& entity)
{
    // dynamic_pointer_cast keeps shared ownership, which AddLight needs; components after the
    // first light are not looked at.
    for (const auto& component : entity.components) {
        if (auto light = std::dynamic_pointer_cast<Light2D>(component))
            return light;
    }
    return nullptr;
}

std::vector<std::filesystem::path> jsonFilesByName(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator listing(folder, error);
    // Errors come through the error code: a folder that cannot be listed, or a failed step, ends
    // the listing with what was found so far.
    for (; !error && listing != std::filesystem::directory_iterator(); listing.increment(error)) {
        const auto& entry = *listing;
        std::error_code typeError;
        // A directory whose name ends in .json is skipped; when its type cannot be read,
        // is_directory gives false and the entry is kept.
        if (entry.path().extension() == ".json" && !entry.is_directory(typeError))
            files.push_back(folder / entry.path().filename());
    }
    // Sorted by file name so the result does not depend on the order the listing gives; the first
    // matching file wins the lookup.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().native() < b.filename().native(); });
    return files;
}

// The file's "uuid" when its "name" matches; parse and type errors go to the
// console, since scenes are looked up before the log is set up. Only regular
// files are read: a FIFO among the scene files must not stop start-up.
std::optional<std::string> uuidIfNamed(const std::filesystem::path& file, const std::string& name,
                                       Corvantis::JsonReader& reader, std::string& text)
{
    using Corvantis::Platform::FileReader;
    const FileReader files;
    const FileReader::Outcome read = files.ReadDocument(file.string(), text);
    if (read != FileReader::Outcome::Read) {
        // A file that vanished since the listing is passed over without a message.
        if (read != FileReader::Outcome::Missing)
            std::cout << "Failed to read: " << file << " ("
                      << files.Explain(read, file.string(), Corvantis::Platform::FileLimits::Document) << ")"
                      << std::endl;
        return std::nullopt;
    }
    try {
        // get<std::string> throws when name or uuid is not a string; that lands in the catch like
        // a parse error and the file counts as no match.
        const nlohmann::json value = reader.Parse(text);
        if (value.is_object() && value.contains("name") && value["name"].get<std::string>() == name &&
            value.contains("uuid"))
            return value["uuid"].get<std::string>();
    } catch (const nlohmann::json::exception& error) {
        std::cout << "Failed to parse: " << file << " (" << error.what() << ")" << std::endl;
    }
    return std::nullopt;
}
} // namespace

bool SceneManager::AddScene(std::shared_ptr<Scene> scene)
{
    // Refused for null, for a UUID already present, or for a name another scene has; false tells
    // the caller nothing was added.
    if (scene == nullptr || scenes.contains(scene->GetUUID()))
        return false;
    const bool nameTaken = std::any_of(scenes.begin(), scenes.end(), [&scene](const auto& entry) {
        return entry.second->GetName() == scene->GetName();
    });
    if (nameTaken)
        return false;
    scenes.emplace(scene->GetUUID(), std::move(scene));
    return true;
}

void SceneManager::RemoveScene(std::shared_ptr<Scene> scene)
{
    if (scene == nullptr)
        return;
    // Looked up by UUID, so a different scene object with the same UUID is removed as well.
    const auto found = scenes.find(scene->GetUUID());
    if (found == scenes.end())
        return;
    // The active pointer is cleared so it does not keep a removed scene in use.
    if (activeScene == found->second)
        activeScene.reset();
    scenes.erase(found);
}

void SceneManager::SetActiveScene(const std::string& uuid)
{
    const auto found = scenes.find(uuid);
    // An unknown UUID leaves the active scene as it was.
    if (found == scenes.end())
        return;
    if (activeScene) {
        // The outgoing scene's root lights leave its list, so a scene lights its meshes only while
        // active.
        for (const auto& root : activeScene->GetEntities()) {
            if (const auto light = firstLight(*root))
                activeScene->RemoveLight(light.get());
        }
    }
    activeScene = found->second;
    // Only the first light of each root is added, not lights on children; reactivating the same
    // scene removes them first, so they are not listed twice.
    for (const auto& root : activeScene->GetEntities()) {
        if (const auto light = firstLight(*root))
            activeScene->AddLight(light);
    }
}

void SceneManager::RemoveLight(const Light2D* light)
{
    if (activeScene)
        activeScene->RemoveLight(light);
    // The other scenes too, since the light may have been listed while one of them was active.
    for (const auto& [uuid, scene] : scenes) {
        if (scene != activeScene)
            scene->RemoveLight(light);
    }
}

std::string SceneManager::FindSceneIdByName(const std::filesystem::path& folder, const std::string& name)
{
    // The reader and text buffer are reused for every file.
    Corvantis::JsonReader reader;
    std::string text;
    for (const auto& file : jsonFilesByName(folder)) {
        if (auto uuid = uuidIfNamed(file, name, reader, text))
            return *uuid;
    }
    // Empty when no file matches or the folder cannot be listed.
    return "";
}
