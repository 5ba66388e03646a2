#pragma once

#include "scene/Scene.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Reads and writes a project's scenes: one scene file in "data" named by the
// scene's UUID, and one file per entity, roots and children alike, in
// "data/entities" named by the entity's UUID. The tree lives only in the
// "entities" lists of file names. Keeps nothing between calls but the project
// it works for: its folder and its project file, whose scene list it keeps.
// The open project holds one as its `serializer`.
//
// Names read from these files become paths only when safe: UUIDs must be UUID
// text and listed entries plain ".json" file names, so a crafted project can
// neither read nor write outside its folder. Whatever is skipped is logged.
namespace Corvantis::Project {
class ProjectFile;
}

class SceneSerializer {
public:
    SceneSerializer() = default;
    // projectFile may be null for a folder without one: the scene list is then
    // empty and cannot be changed.
    SceneSerializer(std::filesystem::path root, std::shared_ptr<Corvantis::Project::ProjectFile> projectFile);

    // "data/" + uuid + ".json"; empty, with an error line, when uuid is not UUID
    // text (saving to the empty path then fails).
    static std::string GetScenePath(const std::string& uuid);
    // root/data/entities, created with any missing parent folder first; nothing,
    // with an error line, when it cannot be made or a link leads it out of the
    // project folder.
    std::optional<std::filesystem::path> GetEntitiesDirectory() const;

    // Writes one file per entity (descendants before their ancestors) and then
    // the scene file at root/relativePath, each replaced atomically. True only
    // when every file was written, so callers can refuse to go on after a failed
    // save. A scene whose UUID is not UUID text is not written at all: it could
    // not be loaded again.
    bool SaveScene(const std::string& relativePath, Scene& scene) const;
    // The entity's document; the files of its descendants are written on the
    // way. allWritten, when given, turns false if any of them was not (null
    // when the entities folder cannot be made).
    nlohmann::json SaveEntity(Entity& entity, bool* allWritten = nullptr) const;

    // The scene stored at root/relativePath with its whole tree, or only its
    // name and UUID. Nothing, with an error line, when the scene file or one of
    // its entity files cannot be read or is malformed: an empty scene is never
    // handed out in place of one that failed. Entity files that are missing or
    // unsafe to follow are skipped with a log line, the rest still loads.
    std::optional<Scene> LoadScene(const std::string& relativePath, bool headerOnly = false) const;
    // An entity document with its components (each told OnLoad once all are
    // read) and its whole subtree; null, with an error line, when the document
    // is malformed or its entity must be skipped.
    std::shared_ptr<Entity> LoadEntity(const nlohmann::json& document) const;

    // Name and UUID of every scene of the project file's list, in list order; a
    // listed scene that cannot be read stands there with an empty name and UUID.
    std::vector<Scene> LoadSceneHeaders() const;
    // Appends the path to the project file's scene list unless it is there
    // already (exact text). Refused, with an error line, when it leads outside
    // the project folder, since such a list could no longer be opened. Neither
    // this nor the removal saves the project file: the caller does.
    bool AddScenePath(const std::string& relativePath) const;
    // Removes every entry equal to the path.
    void RemoveScenePath(const std::string& relativePath) const;

private:
    std::filesystem::path root;
    std::shared_ptr<Corvantis::Project::ProjectFile> projectFile;
};
