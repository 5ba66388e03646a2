#include "scene/SceneSerializer.h"

#include "app/DocumentWriter.h"
#include "app/JsonField.h"
#include "app/JsonReader.h"
#include "app/Utils.h"
#include "app/platform/FileLimits.h"
#include "app/platform/FileReader.h"
#include "scene/SafePath.h"
#include "scene/assets/Registry.h"
#include "scene/ecs/ComponentData.h"
#include "scene/ecs/ComponentRegistry.h"
#include "scene/project/ProjectFile.h"

#include <spdlog/spdlog.h>
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <memory_resource>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace fs = std::filesystem;
using Corvantis::DocumentWriter;
using Corvantis::JsonField;
using Corvantis::JsonReader;
using Corvantis::ECS::ComponentData;
using Corvantis::Platform::FileLimits;
using Corvantis::Platform::FileReader;
using Corvantis::Project::KeptEntries;
using Corvantis::Project::SafePath;
using nlohmann::json;

namespace {

constexpr int FileIndent = 4;
const std::string EntitiesFolder = "data/entities";

std::string fileNameOf(const std::string& uuid) { return uuid + ".json"; }

// A link placed where an entity file belongs is replaced, never followed.
bool writeDocument(const fs::path& file, const json& document)
{
    return DocumentWriter::WriteJson(file, document, FileIndent, DocumentWriter::Bulk);
}

// A digest of the documents of a save, taken in the order they are fed: a save's
// form. Every value goes in with its type and every text and list with its length,
// so two different documents never feed the same bytes; no text is made of them.
class FormDigest {
public:
    FormDigest() { XXH3_128bits_reset(&state); }
    void Add(const json& value);
    Scene::Form Result() const
    {
        const XXH128_hash_t digest = XXH3_128bits_digest(&state);
        return {digest.low64, digest.high64};
    }

private:
    XXH3_state_t state;
};

void FormDigest::Add(const json& value)
{
    const auto add = [this](const void* bytes, std::size_t size) { XXH3_128bits_update(&state, bytes, size); };
    const auto addScalar = [&add](auto scalar) { add(&scalar, sizeof scalar); };
    // A length first, so that neighbouring texts cannot run into each other.
    const auto addBytes = [&](const void* bytes, std::size_t size) {
        addScalar(static_cast<std::uint64_t>(size));
        add(bytes, size);
    };
    addScalar(static_cast<std::uint8_t>(value.type()));
    switch (value.type()) {
    case json::value_t::boolean: addScalar(static_cast<std::uint8_t>(value.get<bool>() ? 1 : 0)); break;
    case json::value_t::number_integer: addScalar(value.get<json::number_integer_t>()); break;
    case json::value_t::number_unsigned: addScalar(value.get<json::number_unsigned_t>()); break;
    case json::value_t::number_float: addScalar(value.get<json::number_float_t>()); break;
    case json::value_t::string: {
        const auto& text = value.get_ref<const json::string_t&>();
        addBytes(text.data(), text.size());
        break;
    }
    case json::value_t::binary: {
        const auto& bytes = value.get_binary();
        addBytes(bytes.data(), bytes.size());
        break;
    }
    case json::value_t::array:
        addScalar(static_cast<std::uint64_t>(value.size()));
        for (const json& item : value)
            Add(item);
        break;
    case json::value_t::object:
        addScalar(static_cast<std::uint64_t>(value.size()));
        for (const auto& [key, item] : value.items()) {
            addBytes(key.data(), key.size());
            Add(item);
        }
        break;
    default: break;
    }
}

// Writing: the entity files of one save, built whole before any is written, so
// that a scene which could not be read back as it is leaves every file as it was.
struct SaveRun {
    explicit SaveRun(fs::path folder) : folder(std::move(folder)) {}

    // Why nothing may be written; the first reason found.
    void Refuse(std::string reason)
    {
        if (refusal.empty())
            refusal = std::move(reason);
    }

    fs::path folder;
    // File name and document of each entity, parents before their children.
    std::vector<std::pair<std::string, json>> files;
    // The entity that each UUID's file belongs to.
    std::unordered_map<std::string, const Entity*> owners;
    std::string refusal;
    // False once an entity was left out or a file could not be written.
    bool complete = true;
    // When set, each entity's file goes into it instead of `files`: the save is
    // only weighed, not written.
    FormDigest* digest = nullptr;
};

// An entity whose UUID is not UUID text has no safe file name: it is left out.
bool hasFileName(const Entity& entity) { return Utils::IsUUID(entity.uuid); }

json componentRecord(Corvantis::ECS::Component& component, Entity& entity, SaveRun& run)
{
    json data = component.Serialize(&entity);
    if (data.is_null())
        data = json::object();
    if (const auto key = DocumentWriter::FindNonFinite(data)) {
        run.Refuse("the component '" + component.name + "' of the entity '" + entity.name +
                   "' holds a number that is not finite (NaN or infinity)" +
                   (key->empty() ? std::string(" as its data") : " under \"" + *key + "\""));
    }
    return {{"name", component.name}, {"uuid", component.id}, {"data", std::move(data)}};
}

// The file names of the entities that have one, with the entries that did not
// load back in their places.
json namesOf(const std::vector<std::shared_ptr<Entity>>& entities, const KeptEntries& kept)
{
    json names = json::array();
    for (const auto& entity : entities) {
        if (entity != nullptr && hasFileName(*entity))
            names.push_back(fileNameOf(entity->uuid));
    }
    return kept.MergeInto(std::move(names));
}

json entityDocument(Entity& entity, SaveRun& run)
{
    json document = {{"type", "Corvantis::Entity"}, {"name", entity.name}, {"uuid", entity.uuid}};
    json components = json::array();
    for (const auto& component : entity.components)
        components.push_back(componentRecord(*component, entity, run));
    components = entity.keptComponents.MergeInto(std::move(components));
    if (!components.empty())
        document["components"] = std::move(components);
    document["entities"] = namesOf(entity.children, entity.keptChildren);
    return document;
}

// Builds the entity's document unless it must not be stored; false when its
// subtree is not to be visited.
bool visit(Entity& entity, const std::unordered_set<const Entity*>& ancestors, SaveRun& run)
{
    if (!hasFileName(entity)) {
        spdlog::error("Failed to save the entity '{}': its UUID '{}' is not a UUID", entity.name, entity.uuid);
        run.complete = false;
        return false;
    }
    if (ancestors.contains(&entity)) {
        run.Refuse("the entity '" + entity.name + "' is its own ancestor");
        return false;
    }
    const auto [owner, added] = run.owners.try_emplace(entity.uuid, &entity);
    if (!added) {
        run.Refuse(owner->second == &entity ? "the entity '" + entity.name + "' is in the scene twice"
                                            : "the entities '" + owner->second->name + "' and '" + entity.name +
                           "' have the same UUID " + entity.uuid + ", so one file would hold both");
        return false;
    }
    std::string name = fileNameOf(entity.uuid);
    json document = entityDocument(entity, run);
    if (run.digest != nullptr) {
        run.digest->Add(name);
        run.digest->Add(document);
    } else {
        run.files.emplace_back(std::move(name), std::move(document));
    }
    return true;
}

// The documents of the entities and their subtrees, depth first, without
// recursion, stopping at the first reason to refuse the save.
void buildFiles(const std::vector<std::shared_ptr<Entity>>& roots, SaveRun& run)
{
    struct Frame {
        Entity* entity;
        std::size_t next;
    };
    std::vector<Frame> path;
    std::unordered_set<const Entity*> onPath;
    auto enter = [&](Entity* entity) {
        if (entity != nullptr && visit(*entity, onPath, run)) {
            path.push_back({entity, 0});
            onPath.insert(entity);
        }
    };
    for (const auto& root : roots) {
        enter(root.get());
        while (!path.empty() && run.refusal.empty()) {
            Frame& top = path.back();
            if (top.next == top.entity->children.size()) {
                onPath.erase(top.entity);
                path.pop_back();
                continue;
            }
            enter(top.entity->children[top.next++].get());
        }
        if (!run.refusal.empty())
            return;
    }
}

// Writes the built files from the last to the one after `skip`, so that every
// file is written after those of its descendants.
void writeFiles(SaveRun& run, std::size_t skip)
{
    for (std::size_t index = run.files.size(); index > skip; --index) {
        const auto& [name, document] = run.files[index - 1];
        if (!writeDocument(run.folder / name, document))
            run.complete = false;
    }
}

json sceneDocument(Scene& scene)
{
    return {{"type", "Corvantis::Scene"},
            {"name", scene.GetName()},
            {"uuid", scene.GetUUID()},
            {"entities", namesOf(scene.GetEntities(), scene.GetKeptEntries())}};
}

// The form of a save that wrote these files and then the scene document.
Scene::Form formOf(const SaveRun& run, const json& scene)
{
    FormDigest digest;
    for (const auto& [name, document] : run.files) {
        digest.Add(name);
        digest.Add(document);
    }
    digest.Add(scene);
    return digest.Result();
}

// The form saving the scene would write now; none when it could not be saved as it is.
std::optional<Scene::Form> currentForm(Scene& scene)
{
    FormDigest digest;
    SaveRun run{fs::path()};
    run.digest = &digest;
    buildFiles(scene.GetEntities(), run);
    if (!run.refusal.empty() || !run.complete)
        return std::nullopt;
    digest.Add(sceneDocument(scene));
    return digest.Result();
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

    // Names by the ten thousand, kept for one load and dropped at once: they
    // live in one arena, freed whole when the load ends.
    using Name = std::pmr::string;
    // Looked up by any text, without making a name of it first.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view left, std::string_view right) const { return left == right; }
    };
    template <typename Value>
    using NameMap = std::pmr::unordered_map<Name, Value, NameHash, NameEqual>;

    // A file's name, and whether it is on the path: its entity or one of its
    // descendants is being read.
    using File = std::pair<const Name, bool>;

    // Notes the file as taken by this load, before it is read.
    File& Mark(std::string_view name)
    {
        return *files.emplace(std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple(false))
                    .first;
    }
    // The file whose entity is being read, and its ancestors', outermost first.
    void Enter(File& file)
    {
        file.second = true;
        chain.push_back(&file);
    }
    void Leave()
    {
        chain.back()->second = false;
        chain.pop_back();
    }
    std::string_view Current() const { return chain.back()->first; }

    const fs::path& root;
    std::optional<FileReader> folder;
    std::pmr::monotonic_buffer_resource arena;
    // Every file this load took; the names stay in place for the pointers below.
    NameMap<bool> files{&arena};
    // The last one is the file being read, also when reading it failed.
    std::vector<File*> chain;
    // The entity that each UUID was given to in this load, and its file.
    NameMap<std::pair<Entity*, std::string_view>> owners{&arena};
    std::string text;
    JsonReader reader;
    // Components that read asset files as they load (animation players with their
    // drivers) register them: the registry file is written once, when the load
    // ends.
    Corvantis::Project::Assets::Registry::Batch registrations;
};

// Why a listed entry was not loaded.
enum class Skip { NotPlainName, ListsAncestor, AlreadyLoaded, LinksOutside, NotRegular, TooLarge, Unreadable };

const char* describe(Skip reason)
{
    switch (reason) {
    case Skip::NotPlainName: return "not a plain file name ending in \".json\"";
    case Skip::ListsAncestor: return "it lists itself or one of its ancestors";
    case Skip::AlreadyLoaded: return "it is already part of the scene";
    case Skip::LinksOutside: return "it links outside the project folder";
    case Skip::NotRegular: return "it is not a regular file";
    case Skip::TooLarge: return "it is larger than any entity file";
    case Skip::Unreadable: return "it cannot be opened";
    }
    return "";
}

// Why a listed entry must not be followed, or nothing when it may be.
std::optional<Skip> refusal(const json& entry, const std::string& name, const LoadRun& run)
{
    if (!entry.is_string() || !SafePath::IsPlainFileName(name, ".json"))
        return Skip::NotPlainName;
    if (const auto file = run.files.find(name); file != run.files.end())
        return file->second ? Skip::ListsAncestor : Skip::AlreadyLoaded;
    return std::nullopt;
}

// Reads a listed file into run.text, or says why not. A link there is followed
// only when it leads to a place inside the project.
std::optional<Skip> readListed(const std::string& name, LoadRun& run)
{
    FileReader::Outcome outcome = run.folder->Read(name, FileReader::Links::Refuse, run.text, FileLimits::Document);
    if (outcome == FileReader::Outcome::Link) {
        if (!SafePath::Inside(run.root, EntitiesFolder + "/" + name))
            return Skip::LinksOutside;
        outcome = run.folder->Read(name, FileReader::Links::Follow, run.text, FileLimits::Document);
    }
    switch (outcome) {
    case FileReader::Outcome::Read: return std::nullopt;
    case FileReader::Outcome::NotRegular: return Skip::NotRegular;
    case FileReader::Outcome::TooLarge: return Skip::TooLarge;
    default: return Skip::Unreadable;
    }
}

// The loader reads entity files as the fast reader holds them, and a document
// handed to LoadEntity as the library's value. These few reads are all it makes
// of either, with the same results and errors, so that the reading itself is
// written once; components read their data through a view of either form.
using FastValue = simdjson::dom::element;

std::string textOf(const json& object, const char* key) { return JsonField::Text(object, key); }
std::string textOf(FastValue object, const char* key) { return JsonReader::Text(object, key); }

const json& memberOf(const json& object, const char* key) { return object.at(key); }
FastValue memberOf(FastValue object, const char* key) { return JsonReader::At(object, key); }

const json* findIn(const json& object, const char* key)
{
    const auto member = object.find(key);
    return member == object.end() ? nullptr : &*member;
}
std::optional<FastValue> findIn(FastValue object, const char* key) { return JsonReader::Find(object, key); }

const json& itemsOf(const json& list) { return list; }
simdjson::dom::array itemsOf(FastValue list) { return list.get_array().value_unsafe(); }

json toJson(const json& value) { return value; }
json toJson(FastValue value) { return JsonReader::ToJson(value); }

ComponentData viewOf(const json& value) { return ComponentData::Of(value); }
ComponentData viewOf(FastValue value) { return ComponentData::OfReader(value); }

template <typename Value>
void loadComponents(const Value& records, Entity& entity)
{
    if (!records.is_array())
        throw std::runtime_error("\"components\" is not a list");
    auto& registry = Corvantis::ECS::ComponentRegistry::Get();
    std::size_t index = 0;
    for (const auto& record : itemsOf(records)) {
        std::string name;
        std::shared_ptr<Corvantis::ECS::Component> component;
        try {
            name = textOf(record, "name");
            std::string uuid = textOf(record, "uuid");
            const auto& data = memberOf(record, "data");
            component = registry.Create(name, std::move(uuid));
            if (component == nullptr) {
                spdlog::warn("Skipped the component '{}' of entity '{}': no component of that name is registered; "
                             "its record is saved back unchanged",
                             name, entity.name);
                entity.keptComponents.Keep(index++, toJson(record));
                continue;
            }
            component->Deserialize(viewOf(data), &entity);
        } catch (const std::exception& error) {
            const std::string which = name.empty() ? std::string() : " ('" + name + "')";
            throw std::runtime_error("entry " + std::to_string(index) + which + " of \"components\": " + error.what());
        }
        entity.AddComponent(std::move(component));
        ++index;
    }
    // Only now, with every sibling in place; dependencies added on the way included.
    for (const auto& component : entity.components)
        component->OnLoad(&entity);
}

// A second entity with a UUID already given in this load gets a new one, so that
// saving never writes two entities to one file. The entity whose file is named
// after the UUID keeps it (it is the original, the other a copy); else the first.
void giveOwnUuid(Entity& entity, LoadRun& run)
{
    const std::string_view file = run.Current();
    const auto [owner, added] = run.owners.emplace(std::piecewise_construct, std::forward_as_tuple(entity.uuid),
                                                   std::forward_as_tuple(&entity, file));
    if (added)
        return;
    const auto [first, firstFile] = owner->second;
    const bool original = file == fileNameOf(entity.uuid);
    Entity& renamed = original ? *first : entity;
    const std::string_view renamedFile = original ? firstFile : file;
    const std::string_view keptFile = original ? file : firstFile;
    const std::string uuid = entity.uuid;
    renamed.uuid = Utils::GenerateUUID();
    spdlog::warn("The entity files '{}' and '{}' both hold the UUID {}; the entity '{}' of '{}' now has the UUID {}, "
                 "so that saving keeps both",
                 keptFile, renamedFile, uuid, renamed.name, renamedFile, renamed.uuid);
    if (original)
        owner->second = {&entity, keptFile};
    run.owners.emplace(std::piecewise_construct, std::forward_as_tuple(renamed.uuid),
                       std::forward_as_tuple(&renamed, renamedFile));
}

// An entity read from its document, components complete, and the list of its
// children still to load.
struct ReadEntity {
    std::shared_ptr<Entity> entity;
    json children;
};

// Null entity, with an error line, when the entity must be skipped.
template <typename Value>
ReadEntity readEntity(const Value& document, LoadRun& run)
{
    std::string name = textOf(document, "name");
    std::string uuid = textOf(document, "uuid");
    if (!Utils::IsUUID(uuid)) {
        spdlog::error("Skipped the entity '{}': its UUID '{}' is not a UUID", name, uuid);
        return {};
    }
    // Shown in the editor and written back as UTF-8: the escapes keep it readable.
    if (!Utils::IsUtf8(name)) {
        name = Utils::EscapeInvalidUtf8(name);
        spdlog::warn("The name of the entity in '{}' is not valid UTF-8; it is kept as '{}'", run.Current(), name);
    }
    auto entity = std::make_shared<Entity>(std::move(name), std::move(uuid), false);
    giveOwnUuid(*entity, run);
    if (const auto records = findIn(document, "components"))
        loadComponents(*records, *entity);
    const auto listed = findIn(document, "entities");
    if (listed && !listed->is_array())
        throw std::runtime_error("\"entities\" is not a list");
    return {std::move(entity), listed ? toJson(*listed) : json::array()};
}

// Reads the file a list entry names and the entity in it; a null entity when the
// entry was skipped (logged). On success the file stays entered in the run.
ReadEntity readListedEntity(const json& entry, std::string_view listedIn, LoadRun& run)
{
    std::string dumped;
    const std::string& name = entry.is_string() ? entry.get_ref<const std::string&>() : (dumped = entry.dump());
    std::optional<Skip> skipped = refusal(entry, name, run);
    LoadRun::File* file = nullptr;
    if (!skipped) {
        file = &run.Mark(name);
        skipped = readListed(name, run);
    }
    if (skipped) {
        // A listed file that is simply gone is no danger, only a loss to point out.
        const auto level = *skipped == Skip::Unreadable ? spdlog::level::warn : spdlog::level::err;
        const std::string reason = *skipped == Skip::TooLarge
            ? run.folder->Explain(FileReader::Outcome::TooLarge, name, FileLimits::Document)
            : describe(*skipped);
        spdlog::log(level, "Skipped the entity file '{}' listed in '{}': {}", name, listedIn, reason);
        return {};
    }
    run.Enter(*file);
    ReadEntity read = readEntity(run.reader.Read(run.text), run);
    if (read.entity == nullptr)
        run.Leave();
    return read;
}

// Loads the entities the list names with their whole subtrees, depth first and
// without recursion, handing each entity of the list itself to `attach`. A
// child is attached to its parent once its own subtree is complete. Entries that
// are skipped are kept, in their places, for the next save.
template <typename Attach>
void loadList(json list, KeptEntries& kept, std::string_view listedIn, LoadRun& run, Attach attach)
{
    if (!list.is_array())
        throw std::runtime_error("\"entities\" is not a list");
    struct Frame {
        std::shared_ptr<Entity> entity;
        json list;
        std::size_t next;
        KeptEntries* kept;
    };
    std::vector<Frame> frames;
    frames.push_back({nullptr, std::move(list), 0, &kept});
    while (true) {
        Frame& top = frames.back();
        if (top.next == top.list.size()) {
            if (frames.size() == 1)
                return;
            std::shared_ptr<Entity> done = std::move(top.entity);
            frames.pop_back();
            run.Leave();
            if (frames.size() == 1)
                attach(std::move(done));
            else
                frames.back().entity->AddChild(frames.back().entity, std::move(done));
            continue;
        }
        const std::size_t position = top.next++;
        const std::string_view from = frames.size() == 1 ? listedIn : run.Current();
        ReadEntity read = readListedEntity(top.list[position], from, run);
        if (read.entity == nullptr) {
            top.kept->Keep(position, top.list[position]);
            continue;
        }
        KeptEntries* childrenKept = &read.entity->keptChildren;
        frames.push_back({std::move(read.entity), std::move(read.children), 0, childrenKept});
    }
}

// "in 'x.json': " when the failure lies in an entity file.
std::string failedFile(const LoadRun& run)
{
    return run.chain.empty() ? std::string() : "in '" + std::string(run.Current()) + "': ";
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

SceneSerializer::SaveResult SceneSerializer::SaveScene(const std::string& relativePath, Scene& scene) const
{
    auto fail = [&scene](std::string reason) {
        spdlog::error("Failed to save the scene '{}': {}", scene.GetName(), reason);
        return SaveResult{false, std::move(reason)};
    };
    const auto file = SafePath::Inside(root, relativePath);
    if (!file)
        return fail("the path '" + relativePath + "' leads outside the project folder");
    if (!Utils::IsUUID(scene.GetUUID()))
        return fail("its UUID '" + scene.GetUUID() + "' is not a UUID");
    const auto folder = GetEntitiesDirectory();
    if (!folder)
        return fail("the folder '" + EntitiesFolder + "' cannot be made");

    SaveRun run(*folder);
    buildFiles(scene.GetEntities(), run);
    if (!run.refusal.empty())
        return fail(run.refusal + "; no file was written");
    const json document = sceneDocument(scene);
    writeFiles(run, 0);
    const bool sceneWritten = writeDocument(*file, document);
    if (!sceneWritten || !run.complete)
        return fail("some of its files could not be written (see the log)");
    scene.SetStoredForm(formOf(run, document));
    return {true, ""};
}

json SceneSerializer::SaveEntity(Entity& entity, bool* allWritten) const
{
    auto report = [allWritten](bool written) {
        if (allWritten != nullptr)
            *allWritten = written;
    };
    const auto folder = GetEntitiesDirectory();
    if (!folder) {
        report(false);
        return nullptr;
    }
    SaveRun run(*folder);
    buildFiles({std::shared_ptr<Entity>(&entity, [](Entity*) {})}, run);
    if (!run.refusal.empty() || run.files.empty()) {
        if (!run.refusal.empty())
            spdlog::error("Failed to save the entity '{}': {}; no file was written", entity.name, run.refusal);
        report(false);
        return nullptr;
    }
    writeFiles(run, 1);
    report(run.complete);
    return std::move(run.files.front().second);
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
        const FileReader reader;
        const auto read = reader.ReadDocument(file->string(), run.text);
        if (read == FileReader::Outcome::NotRegular)
            return fail("it is not a regular file");
        if (read == FileReader::Outcome::TooLarge)
            return fail(reader.Explain(read, file->string(), FileLimits::Document));
        if (read != FileReader::Outcome::Read)
            return fail("the file cannot be opened");
        json document = run.reader.Parse(run.text);
        const std::string uuid = JsonField::Text(document, "uuid");
        const std::string name = JsonField::Text(document, "name");
        if (!Utils::IsUUID(uuid))
            return fail("its UUID '" + uuid + "' is not a UUID");
        Scene scene(name, uuid);
        const auto roots = document.find("entities");
        if (headerOnly)
            return scene;
        if (roots != document.end()) {
            if (!run.OpenFolder(GetEntitiesDirectory()))
                return fail("its entity files cannot be reached");
            loadList(std::move(*roots), scene.GetKeptEntries(), file->filename().string(), run,
                     [&scene](std::shared_ptr<Entity> entity) { scene.AddEntity(std::move(entity)); });
        }
        scene.SetStoredForm(currentForm(scene));
        return scene;
    } catch (const std::exception& error) {
        return fail(failedFile(run) + error.what());
    }
}

bool SceneSerializer::IsUnchanged(Scene& scene) const
{
    const auto& stored = scene.GetStoredForm();
    return stored && currentForm(scene) == stored;
}

void SceneSerializer::RecordForm(Scene& scene) const { scene.SetStoredForm(currentForm(scene)); }

std::shared_ptr<Entity> SceneSerializer::LoadEntity(const json& document) const
{
    LoadRun run(root);
    try {
        if (!run.OpenFolder(GetEntitiesDirectory()))
            return nullptr;
        // The document stands for its own file, which its subtree must not list.
        const std::string file = fileNameOf(JsonField::Text(document, "uuid"));
        run.Enter(run.Mark(file));
        ReadEntity read = readEntity(document, run);
        if (read.entity == nullptr)
            return nullptr;
        std::shared_ptr<Entity> entity = read.entity;
        loadList(std::move(read.children), entity->keptChildren, file, run,
                 [&entity](std::shared_ptr<Entity> child) { entity->AddChild(entity, std::move(child)); });
        return entity;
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
