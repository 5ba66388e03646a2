#include "scene/SceneSerializer.h"

#include "app/DocumentWriter.h"
#include "app/JsonReader.h"
#include "app/Utils.h"
#include "app/platform/FileReader.h"
#include "scene/SafePath.h"
#include "scene/ecs/ComponentRegistry.h"
#include "scene/project/ProjectFile.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unordered_set>

namespace fs = std::filesystem;
using Corvantis::DocumentWriter;
using Corvantis::JsonReader;
using Corvantis::Platform::FileReader;
using Corvantis::Project::SafePath;
using nlohmann::json;

namespace {

constexpr int FileIndent = 4;
// Far deeper than any hierarchy built by hand; bounds the recursion that a
// crafted chain of entity files could force.
constexpr int MaxDepth = 256;
const std::string EntitiesFolder = "data/entities";

std::string fileNameOf(const std::string& uuid) { return uuid + ".json"; }

// A link placed where an entity file belongs is replaced, never followed.
bool writeDocument(const fs::path& file, const json& document)
{
    return DocumentWriter::WriteJson(file, document, FileIndent, DocumentWriter::Bulk);
}

// Writing: the entity files of one save.
struct SaveRun {
    fs::path folder;
    bool allWritten = true;

    void fail() { allWritten = false; }
};

json entityDocument(Entity& entity, SaveRun& run, int depth);

// Writes the entity's file after those of its descendants. False when the entity
// cannot be stored at all, so no list names a file that was refused.
bool writeEntityFile(Entity& entity, SaveRun& run, int depth)
{
    if (!Utils::IsUUID(entity.uuid)) {
        spdlog::error("Failed to save the entity '{}': its UUID '{}' is not a UUID", entity.name, entity.uuid);
        run.fail();
        return false;
    }
    if (depth > MaxDepth) {
        spdlog::error("Failed to save the entity '{}': the hierarchy is deeper than {} levels", entity.name, MaxDepth);
        run.fail();
        return false;
    }
    if (!writeDocument(run.folder / fileNameOf(entity.uuid), entityDocument(entity, run, depth)))
        run.fail();
    return true;
}

json listOf(std::vector<std::shared_ptr<Entity>>& entities, SaveRun& run, int depth)
{
    json names = json::array();
    for (const auto& entity : entities) {
        if (entity != nullptr && writeEntityFile(*entity, run, depth))
            names.push_back(fileNameOf(entity->uuid));
    }
    return names;
}

json entityDocument(Entity& entity, SaveRun& run, int depth)
{
    json document = {{"type", "Corvantis::Entity"}, {"name", entity.name}, {"uuid", entity.uuid}};
    for (const auto& component : entity.components) {
        json data = component->Serialize(&entity);
        if (data.is_null())
            data = json::object();
        document["components"].push_back(
            {{"name", component->name}, {"uuid", component->id}, {"data", std::move(data)}});
    }
    document["entities"] = listOf(entity.children, run, depth + 1);
    return document;
}

// Reading: the entity files of one load. Every file is read at most once, which
// also stops a file that lists itself or an ancestor from being followed for ever
// (and a crafted file that lists its child twice per level from being read an
// exponential number of times).
struct LoadRun {
    explicit LoadRun(const fs::path& root) : root(root) {}

    // Opens the entities folder, so that each file is then found by name alone.
    bool OpenFolder(const std::optional<fs::path>& path)
    {
        if (path)
            folder.emplace(*path);
        return folder && folder->IsOpen();
    }

    const fs::path& root;
    std::optional<FileReader> folder;
    std::unordered_set<std::string> seen;
    // The files being read, outermost first; the last one is the file being read,
    // also when reading it failed.
    std::vector<std::string> chain;
    std::string text;
    JsonReader reader;
};

std::shared_ptr<Entity> loadEntity(json& document, LoadRun& run, int depth);

// Why a listed entry was not loaded.
enum class Skip { NotPlainName, ListsAncestor, AlreadyLoaded, TooDeep, LinksOutside, NotRegular, Unreadable };

const char* describe(Skip reason)
{
    switch (reason) {
    case Skip::NotPlainName: return "not a plain file name ending in \".json\"";
    case Skip::ListsAncestor: return "it lists itself or one of its ancestors";
    case Skip::AlreadyLoaded: return "it is already part of the scene";
    case Skip::TooDeep: return "the hierarchy is too deep";
    case Skip::LinksOutside: return "it links outside the project folder";
    case Skip::NotRegular: return "it is not a regular file";
    case Skip::Unreadable: return "it cannot be opened";
    }
    return "";
}

// Why a listed entry must not be followed, or nothing when it may be.
std::optional<Skip> refusal(const json& entry, const std::string& name, const LoadRun& run, int depth)
{
    if (!entry.is_string() || !SafePath::IsPlainFileName(name, ".json"))
        return Skip::NotPlainName;
    if (std::find(run.chain.begin(), run.chain.end(), name) != run.chain.end())
        return Skip::ListsAncestor;
    if (run.seen.contains(name))
        return Skip::AlreadyLoaded;
    if (depth > MaxDepth)
        return Skip::TooDeep;
    return std::nullopt;
}

// Reads a listed file into run.text, or says why not. A link there is followed
// only when it leads to a place inside the project.
std::optional<Skip> readListed(const std::string& name, LoadRun& run)
{
    FileReader::Outcome outcome = run.folder->Read(name, FileReader::Links::Refuse, run.text);
    if (outcome == FileReader::Outcome::Link) {
        if (!SafePath::Inside(run.root, EntitiesFolder + "/" + name))
            return Skip::LinksOutside;
        outcome = run.folder->Read(name, FileReader::Links::Follow, run.text);
    }
    switch (outcome) {
    case FileReader::Outcome::Read: return std::nullopt;
    case FileReader::Outcome::NotRegular: return Skip::NotRegular;
    default: return Skip::Unreadable;
    }
}

// Loads the entities a document lists, in order, handing each to `attach`.
template <typename Attach>
void loadListed(const json& list, const std::string& listedIn, LoadRun& run, int depth, Attach attach)
{
    if (!list.is_array())
        throw std::runtime_error("\"entities\" is not a list");
    for (const json& entry : list) {
        const std::string name = entry.is_string() ? entry.get<std::string>() : entry.dump();
        std::optional<Skip> skipped = refusal(entry, name, run, depth);
        if (!skipped) {
            run.seen.insert(name);
            skipped = readListed(name, run);
        }
        if (skipped) {
            // A listed file that is simply gone is no danger, only a loss to point out.
            const auto level = *skipped == Skip::Unreadable ? spdlog::level::warn : spdlog::level::err;
            spdlog::log(level, "Skipped the entity file '{}' listed in '{}': {}", name, listedIn, describe(*skipped));
            continue;
        }
        run.chain.push_back(name);
        json document = run.reader.Parse(run.text);
        if (auto entity = loadEntity(document, run, depth))
            attach(std::move(entity));
        run.chain.pop_back();
    }
}

void loadComponents(json& records, Entity& entity)
{
    if (!records.is_array())
        throw std::runtime_error("\"components\" is not a list");
    auto& registry = Corvantis::ECS::ComponentRegistry::Get();
    for (json& record : records) {
        const auto name = record.at("name").get<std::string>();
        const auto uuid = record.at("uuid").get<std::string>();
        json& data = record.at("data");
        std::shared_ptr<Corvantis::ECS::Component> component = registry.Create(name, uuid);
        if (component == nullptr) {
            spdlog::warn("Skipped the component '{}' of entity '{}': no component of that name is registered, "
                         "so its data will not be saved again",
                         name, entity.name);
            continue;
        }
        component->Deserialize(std::move(data), &entity);
        entity.AddComponent(std::move(component));
    }
    // Only now, with every sibling in place; dependencies added on the way included.
    for (const auto& component : entity.components)
        component->OnLoad(&entity);
}

std::shared_ptr<Entity> loadEntity(json& document, LoadRun& run, int depth)
{
    auto name = document.at("name").get<std::string>();
    auto uuid = document.at("uuid").get<std::string>();
    if (!Utils::IsUUID(uuid)) {
        spdlog::error("Skipped the entity '{}': its UUID '{}' is not a UUID", name, uuid);
        return nullptr;
    }
    auto entity = std::make_shared<Entity>(std::move(name), std::move(uuid), false);
    if (const auto records = document.find("components"); records != document.end())
        loadComponents(*records, *entity);
    if (const auto children = document.find("entities"); children != document.end()) {
        // A copy: the chain grows while the children are read.
        const std::string listedIn = run.chain.back();
        loadListed(*children, listedIn, run, depth + 1,
                   [&entity](std::shared_ptr<Entity> child) { entity->AddChild(entity, std::move(child)); });
    }
    return entity;
}

// "in 'x.json': " when the failure lies in an entity file.
std::string failedFile(const LoadRun& run)
{
    return run.chain.empty() ? std::string() : "in '" + run.chain.back() + "': ";
}

} // namespace

SceneSerializer::SceneSerializer(fs::path root, std::shared_ptr<Corvantis::Project::ProjectFile> projectFile)
    : root(std::move(root)), projectFile(std::move(projectFile))
{
}

std::string SceneSerializer::GetScenePath(const std::string& uuid)
{
    if (!Utils::IsUUID(uuid)) {
        spdlog::error("The scene UUID '{}' is not a UUID; the scene has no file", uuid);
        return "";
    }
    return "data/" + fileNameOf(uuid);
}

std::optional<fs::path> SceneSerializer::GetEntitiesDirectory() const
{
    const fs::path folder = root / EntitiesFolder;
    // Checked before anything is made: a "data" link must not get a folder
    // created wherever it points.
    if (!SafePath::Inside(root, EntitiesFolder)) {
        spdlog::error("Refused the folder '{}': it leads outside the project folder", folder.string());
        return std::nullopt;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        spdlog::error("Failed to create the folder '{}': {}", folder.string(), error.message());
        return std::nullopt;
    }
    return folder;
}

bool SceneSerializer::SaveScene(const std::string& relativePath, Scene& scene) const
{
    const auto file = SafePath::Inside(root, relativePath);
    if (!file) {
        spdlog::error("Failed to save the scene '{}': the path '{}' leads outside the project folder", scene.GetName(),
                      relativePath);
        return false;
    }
    if (!Utils::IsUUID(scene.GetUUID())) {
        spdlog::error("Failed to save the scene '{}': its UUID '{}' is not a UUID", scene.GetName(), scene.GetUUID());
        return false;
    }
    const auto folder = GetEntitiesDirectory();
    if (!folder)
        return false;

    SaveRun run{*folder};
    const json document = {{"type", "Corvantis::Scene"},
                           {"name", scene.GetName()},
                           {"uuid", scene.GetUUID()},
                           {"entities", listOf(scene.GetEntities(), run, 1)}};
    return writeDocument(*file, document) && run.allWritten;
}

json SceneSerializer::SaveEntity(Entity& entity, bool* allWritten) const
{
    const auto folder = GetEntitiesDirectory();
    if (!folder) {
        if (allWritten != nullptr)
            *allWritten = false;
        return nullptr;
    }
    SaveRun run{*folder};
    json document = entityDocument(entity, run, 1);
    if (allWritten != nullptr)
        *allWritten = run.allWritten;
    return document;
}

std::optional<Scene> SceneSerializer::LoadScene(const std::string& relativePath, bool headerOnly) const
{
    auto fail = [&relativePath](const std::string& reason) {
        spdlog::error("Failed to load the scene '{}': {}", relativePath, reason);
        return std::nullopt;
    };
    const auto file = SafePath::Inside(root, relativePath);
    if (!file)
        return fail("the path leads outside the project folder");

    LoadRun run(root);
    try {
        const auto read = FileReader().Read(file->string(), FileReader::Links::Follow, run.text);
        if (read == FileReader::Outcome::NotRegular)
            return fail("it is not a regular file");
        if (read != FileReader::Outcome::Read)
            return fail("the file cannot be opened");
        const json document = run.reader.Parse(run.text);
        const auto uuid = document.at("uuid").get<std::string>();
        const auto name = document.at("name").get<std::string>();
        if (!Utils::IsUUID(uuid))
            return fail("its UUID '" + uuid + "' is not a UUID");
        Scene scene(name, uuid);
        const auto roots = document.find("entities");
        if (headerOnly || roots == document.end())
            return scene;

        if (!run.OpenFolder(GetEntitiesDirectory()))
            return fail("its entity files cannot be reached");
        loadListed(*roots, file->filename().string(), run, 1,
                   [&scene](std::shared_ptr<Entity> entity) { scene.AddEntity(std::move(entity)); });
        return scene;
    } catch (const std::exception& error) {
        return fail(failedFile(run) + error.what());
    }
}

std::shared_ptr<Entity> SceneSerializer::LoadEntity(const json& document) const
{
    LoadRun run(root);
    try {
        if (!run.OpenFolder(GetEntitiesDirectory()))
            return nullptr;
        // The document stands for its own file, which its subtree must not list.
        const auto uuid = document.at("uuid").get<std::string>();
        run.seen.insert(fileNameOf(uuid));
        run.chain.push_back(fileNameOf(uuid));
        json copy = document;
        return loadEntity(copy, run, 1);
    } catch (const std::exception& error) {
        spdlog::error("Failed to load the entity: {}{}", failedFile(run), error.what());
        return nullptr;
    }
}

std::vector<Scene> SceneSerializer::LoadSceneHeaders() const
{
    std::vector<Scene> headers;
    if (projectFile == nullptr)
        return headers;
    for (const std::string& path : projectFile->data.paths.scenes)
        headers.push_back(LoadScene(path, true).value_or(Scene("", "")));
    return headers;
}

bool SceneSerializer::AddScenePath(const std::string& relativePath) const
{
    if (projectFile == nullptr) {
        spdlog::error("Cannot list the scene '{}': there is no project file", relativePath);
        return false;
    }
    if (!SafePath::Inside(root, relativePath)) {
        spdlog::error("Refused to list the scene '{}': the path leads outside the project folder", relativePath);
        return false;
    }
    auto& scenes = projectFile->data.paths.scenes;
    if (std::find(scenes.begin(), scenes.end(), relativePath) == scenes.end())
        scenes.push_back(relativePath);
    return true;
}

void SceneSerializer::RemoveScenePath(const std::string& relativePath) const
{
    if (projectFile != nullptr)
        std::erase(projectFile->data.paths.scenes, relativePath);
}
