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
// neither read nor write outside its folder. Whatever is skipped is logged, and
// kept: list entries that did not load and component records of unregistered
// types are written back unchanged by the next save. Hierarchies of any depth
// are read and written without recursion.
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

    // How a save ended: written only when every file was; otherwise error says
    // why, in words for the user (it is also logged).
    struct SaveResult {
        bool written = false;
        std::string error;

        explicit operator bool() const { return written; }
    };

    // Writes one file per entity (descendants before their ancestors) and then
    // the scene file at root/relativePath, each replaced atomically. Written only
    // when every file was, so callers can refuse to go on after a failed save.
    // Nothing at all is written for a scene that could not be loaded again as it
    // is: a UUID that is not UUID text, two entities with one UUID (they would
    // share one file), an entity that is its own ancestor, or a number that is
    // not finite. An entity whose UUID is not UUID text is left out (and the
    // save fails), the rest is written.
    // A complete save records the scene's form (Scene::GetStoredForm).
    SaveResult SaveScene(const std::string& relativePath, Scene& scene) const;
    // The entity's document; the files of its descendants are written on the
    // way. allWritten, when given, turns false if any of them was not. Null when
    // nothing could be written, as SaveScene refuses a scene.
    nlohmann::json SaveEntity(Entity& entity, bool* allWritten = nullptr) const;

    // The scene stored at root/relativePath with its whole tree, or only its
    // name and UUID. Nothing, with an error line naming the file and the key at
    // fault, when the scene file or one of its entity files cannot be read or is
    // malformed: an empty scene is never handed out in place of one that failed.
    // Entity files that are missing or unsafe to follow are skipped with a log
    // line, the rest still loads. Of two entity files with one UUID, the one not
    // named after it (or else the later one) gets a new UUID and a warning, so
    // that saving writes each entity to a file of its own.
    // A scene read whole has its form recorded (Scene::GetStoredForm).
    std::optional<Scene> LoadScene(const std::string& relativePath, bool headerOnly = false) const;
    // True when saving the scene now would write the same documents as when it was
    // last read whole or written: nothing of it changed since, so its files need not
    // be written again (which would also rewrite files in the editor's own form that
    // it read from another, such as files written by hand). False for a scene never
    // read or written, and for one whose entities could not be saved as they stand
    // (see SaveScene). A number that is not finite (a value derived at read that
    // overflowed, say) does not make a scene changed: it is unchanged as long as
    // its form is the one it was read with.
    bool IsUnchanged(Scene& scene) const;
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
