#include "scene/SceneSerializer.h"

#include "app/DocumentWriter.h"
#include "app/JsonField.h"
#include "app/JsonReader.h"
#include "app/Utils.h"
#include "app/platform/FileLimits.h"
#include "app/platform/FileReader.h"
#include "app/platform/FileStamp.h"
#include "scene/SafePath.h"
#include "scene/assets/Registry.h"
#include "scene/ecs/ComponentData.h"
#include "scene/ecs/ComponentRegistry.h"
#include "scene/project/ProjectFile.h"

#include <spdlog/spdlog.h>
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <array>
#include <cstring>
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

// A link placed where an entity file belongs is replaced, never followed. A file
// that holds the document already is left as it is; `stamp` (an entity's) tells
// that of a file still as it was read or written, without reading it.
bool writeDocument(const fs::path& file, const json& document, Corvantis::Platform::FileStamp* stamp = nullptr)
{
    return DocumentWriter::WriteJson(file, document, FileIndent, DocumentWriter::Bulk, stamp);
}

// The documents of a save are described once (describeEntity, describeScene) to
// whatever takes them in: DocumentBuilder builds them as the library's values, to
// be written, and FormDigest weighs them without building them. Both take the same
// calls, so what a save writes and the form it records cannot drift apart.

// A digest of the documents described to it, in that order: a save's form. Every
// value goes in with its type, every text with its length and every list and
// object with an end, so two different documents never feed the same bytes. The
// bytes are gathered and hashed a block at a time.
void freeFromLeaves(json& value);

class FormDigest {
public:
    FormDigest() { XXH3_128bits_reset(&state); }
    void BeginObject() { mark(Mark::Object); }
    void BeginList() { mark(Mark::List); }
    void End() { mark(Mark::End); }
    // A member's key: the value described next is its value.
    void Key(std::string_view key)
    {
        scalar(static_cast<std::uint64_t>(key.size()));
        add(key.data(), key.size());
    }
    // A text value made of `text` followed by `more`.
    void Text(std::string_view text, std::string_view more = {})
    {
        mark(Mark::Text);
        scalar(static_cast<std::uint64_t>(text.size() + more.size()));
        add(text.data(), text.size());
        add(more.data(), more.size());
    }
    // A value the library holds, weighed as if it had been described item by item.
    void Value(const json& value);
    // The same, for a value that goes once weighed: it is freed from its leaves up.
    void Value(json&& value)
    {
        Value(static_cast<const json&>(value));
        freeFromLeaves(value);
    }
    Scene::Form Result()
    {
        flush();
        const XXH128_hash_t digest = XXH3_128bits_digest(&state);
        return {digest.low64, digest.high64};
    }

private:
    enum class Mark : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, Text, Binary, List, Object, End };

    void mark(Mark kind) { scalar(kind); }
    // A copy of known size: a move or two, where most of what is weighed goes.
    template <typename Scalar>
    void scalar(Scalar value)
    {
        if (used + sizeof value > pending.size())
            flush();
        std::memcpy(pending.data() + used, &value, sizeof value);
        used += sizeof value;
    }
    void add(const void* bytes, std::size_t size)
    {
        if (size == 0)
            return;
        if (used + size > pending.size()) {
            flush();
            if (size > pending.size()) {
                XXH3_128bits_update(&state, bytes, size);
                return;
            }
        }
        std::memcpy(pending.data() + used, bytes, size);
        used += size;
    }
    void flush()
    {
        XXH3_128bits_update(&state, pending.data(), used);
        used = 0;
    }

    XXH3_state_t state;
    std::array<unsigned char, 4096> pending;
    std::size_t used = 0;
};

void FormDigest::Value(const json& value)
{
    switch (value.type()) {
    case json::value_t::boolean:
        mark(Mark::Boolean);
        scalar(static_cast<std::uint8_t>(value.get<bool>() ? 1 : 0));
        break;
    case json::value_t::number_integer:
        mark(Mark::Integer);
        scalar(value.get<json::number_integer_t>());
        break;
    case json::value_t::number_unsigned:
        mark(Mark::Unsigned);
        scalar(value.get<json::number_unsigned_t>());
        break;
    case json::value_t::number_float:
        mark(Mark::Float);
        scalar(value.get<json::number_float_t>());
        break;
    case json::value_t::string: Text(value.get_ref<const json::string_t&>()); break;
    case json::value_t::binary: {
        const auto& bytes = value.get_binary();
        mark(Mark::Binary);
        scalar(static_cast<std::uint64_t>(bytes.size()));
        add(bytes.data(), bytes.size());
        break;
    }
    case json::value_t::array:
        BeginList();
        for (const json& item : value.get_ref<const json::array_t&>())
            Value(item);
        End();
        break;
    case json::value_t::object:
        BeginObject();
        for (const auto& [key, item] : value.get_ref<const json::object_t&>()) {
            Key(key);
            Value(item);
        }
        End();
        break;
    default: mark(Mark::Null); break;
    }
}

// The library destroys a list or an object through a list of its items that it
// allocates first, however few they are; most of what a scene weighs is objects
// of two or three numbers, so emptied from the leaves up they cost much less to free.
void freeFromLeaves(json& value)
{
    if (value.is_object()) {
        auto& members = value.get_ref<json::object_t&>();
        for (auto& member : members)
            freeFromLeaves(member.second);
        members.clear();
    } else if (value.is_array()) {
        auto& items = value.get_ref<json::array_t&>();
        for (json& item : items)
            freeFromLeaves(item);
        items.clear();
    }
}

// Builds the document described to it as the library's value, for a file to write.
class DocumentBuilder {
public:
    void BeginObject() { open(json::object()); }
    void BeginList() { open(json::array()); }
    void End() { openContainers.pop_back(); }
    void Key(std::string_view key) { pendingKey = key; }
    void Text(std::string_view text, std::string_view more = {})
    {
        std::string whole;
        whole.reserve(text.size() + more.size());
        whole.append(text).append(more);
        put(std::move(whole));
    }
    void Value(json value) { put(std::move(value)); }
    json Take() { return std::move(document); }

private:
    // The value's place: the document itself, the next item of the open list or the
    // member of the open object under the key given last.
    json& put(json value)
    {
        if (openContainers.empty())
            return document = std::move(value);
        json& container = *openContainers.back();
        if (container.is_object())
            return container.get_ref<json::object_t&>()[std::string(pendingKey)] = std::move(value);
        auto& items = container.get_ref<json::array_t&>();
        items.push_back(std::move(value));
        return items.back();
    }
    void open(json container) { openContainers.push_back(&put(std::move(container))); }

    json document;
    // The lists and objects being filled, innermost last. An open container is
    // never moved: only the innermost one grows.
    std::vector<json*> openContainers;
    std::string_view pendingKey;
};

// A save's documents built and weighed from one description.
struct BuiltAndWeighed {
    DocumentBuilder& document;
    FormDigest& digest;

    void BeginObject()
    {
        document.BeginObject();
        digest.BeginObject();
    }
    void BeginList()
    {
        document.BeginList();
        digest.BeginList();
    }
    void End()
    {
        document.End();
        digest.End();
    }
    void Key(std::string_view key)
    {
        document.Key(key);
        digest.Key(key);
    }
    void Text(std::string_view text, std::string_view more = {})
    {
        document.Text(text, more);
        digest.Text(text, more);
    }
    void Value(json value)
    {
        digest.Value(value);
        document.Value(std::move(value));
    }
};

// Writing: the entity files of one save, built whole before any is written, so
// that a scene which could not be read back as it is leaves every file as it was.
// A run may also, or only, weigh them.
struct SaveRun {
    explicit SaveRun(fs::path folder) : folder(std::move(folder)) {}

    // Why nothing may be written; the first reason found.
    void Refuse(std::string reason)
    {
        if (refusal.empty())
            refusal = std::move(reason);
    }

    fs::path folder;
    // Whether the files are built (into `files`): false when they are only weighed.
    bool building = true;
    // The document of each entity, parents before their children.
    struct File {
        json document;
        Entity* entity;
    };
    std::vector<File> files;
    // When set, each entity's file name and document go into it, in that order.
    FormDigest* digest = nullptr;
    // One entry per entity, dropped whole with the run.
    std::pmr::monotonic_buffer_resource arena;
    // The entity that each UUID's file belongs to; the entities outlive the run.
    std::pmr::unordered_map<std::string_view, const Entity*> owners{&arena};
    std::string refusal;
    // False once an entity was left out or a file could not be written.
    bool complete = true;
};

// An entity whose UUID is not UUID text has no safe file name: it is left out.
bool hasFileName(const Entity& entity) { return Utils::IsUUID(entity.uuid); }

// A list with the entries that did not load back in their places, when it has
// any: then the list is built first and merged (rarely), else described item by
// item. `describeItems` describes the items to whatever it is given.
template <typename Out, typename DescribeItems>
void describeList(Out& out, const KeptEntries& kept, DescribeItems describeItems)
{
    if (kept.Empty()) {
        out.BeginList();
        describeItems(out);
        out.End();
        return;
    }
    DocumentBuilder list;
    list.BeginList();
    describeItems(list);
    list.End();
    out.Value(kept.MergeInto(list.Take()));
}

// The file names of the entities that have one, with the entries that did not
// load back in their places.
template <typename Out>
void describeNames(Out& out, const std::vector<std::shared_ptr<Entity>>& entities, const KeptEntries& kept)
{
    describeList(out, kept, [&entities](auto& list) {
        for (const auto& entity : entities) {
            if (entity != nullptr && hasFileName(*entity))
                list.Text(entity->uuid, ".json");
        }
    });
}

template <typename Out>
void describeComponent(Out& out, Corvantis::ECS::Component& component, Entity& entity, SaveRun& run)
{
    json data = component.Serialize(&entity);
    if (data.is_null())
        data = json::object();
    // A run that only weighs learns it from its digest, without a walk of its own.
    if (const auto key = run.building ? DocumentWriter::FindNonFinite(data) : std::optional<std::string>()) {
        run.Refuse("the component '" + component.name + "' of the entity '" + entity.name +
                   "' holds a number that is not finite (NaN or infinity)" +
                   (key->empty() ? std::string(" as its data") : " under \"" + *key + "\""));
    }
    // Members in the order of their keys, as the documents hold them.
    out.BeginObject();
    out.Key("data");
    out.Value(std::move(data));
    out.Key("name");
    out.Text(component.name);
    out.Key("uuid");
    out.Text(component.id);
    out.End();
}

template <typename Out>
void describeEntity(Out& out, Entity& entity, SaveRun& run)
{
    out.BeginObject();
    if (!entity.components.empty() || !entity.keptComponents.Empty()) {
        out.Key("components");
        describeList(out, entity.keptComponents, [&entity, &run](auto& list) {
            for (const auto& component : entity.components)
                describeComponent(list, *component, entity, run);
        });
    }
    out.Key("entities");
    describeNames(out, entity.children, entity.keptChildren);
    out.Key("name");
    out.Text(entity.name);
    out.Key("type");
    out.Text("Corvantis::Entity");
    out.Key("uuid");
    out.Text(entity.uuid);
    out.End();
}

template <typename Out>
void describeScene(Out& out, Scene& scene)
{
    out.BeginObject();
    out.Key("entities");
    describeNames(out, scene.GetEntities(), scene.GetKeptEntries());
    out.Key("name");
    out.Text(scene.GetName());
    out.Key("type");
    out.Text("Corvantis::Scene");
    out.Key("uuid");
    out.Text(scene.GetUUID());
    out.End();
}

// The entity's file, its name and then its document, built or weighed or both.
void takeFile(Entity& entity, SaveRun& run)
{
    if (run.digest != nullptr)
        run.digest->Text(entity.uuid, ".json");
    if (!run.building) {
        describeEntity(*run.digest, entity, run);
        return;
    }
    DocumentBuilder document;
    if (run.digest != nullptr) {
        BuiltAndWeighed both{document, *run.digest};
        describeEntity(both, entity, run);
    } else {
        describeEntity(document, entity, run);
    }
    run.files.push_back({document.Take(), &entity});
}

// An entity whose files are being built, and the next of its children to visit.
struct PathStep {
    Entity* entity;
    std::size_t next;
};

// Takes the entity's file unless it must not be stored; false when its subtree is
// not to be visited. `path` holds its ancestors.
bool visit(Entity& entity, const std::vector<PathStep>& path, SaveRun& run)
{
    if (!hasFileName(entity)) {
        spdlog::error("Failed to save the entity '{}': its UUID '{}' is not a UUID", entity.name, entity.uuid);
        run.complete = false;
        return false;
    }
    const auto [owner, added] = run.owners.try_emplace(entity.uuid, &entity);
    if (!added) {
        // Met before: on the path down to it, or elsewhere in the scene.
        const bool ownAncestor =
            std::any_of(path.begin(), path.end(), [&entity](const PathStep& step) { return step.entity == &entity; });
        run.Refuse(ownAncestor                    ? "the entity '" + entity.name + "' is its own ancestor"
                       : owner->second == &entity ? "the entity '" + entity.name + "' is in the scene twice"
                                                  : "the entities '" + owner->second->name + "' and '" + entity.name +
                           "' have the same UUID " + entity.uuid + ", so one file would hold both");
        return false;
    }
    takeFile(entity, run);
    return true;
}

// The files of the entities and their subtrees, depth first, without recursion,
// stopping at the first reason to refuse the save.
void buildFiles(const std::vector<std::shared_ptr<Entity>>& roots, SaveRun& run)
{
    std::vector<PathStep> path;
    auto enter = [&](Entity* entity) {
        if (entity != nullptr && visit(*entity, path, run))
            path.push_back({entity, 0});
    };
    for (const auto& root : roots) {
        enter(root.get());
        while (!path.empty() && run.refusal.empty()) {
            PathStep& top = path.back();
            if (top.next == top.entity->children.size()) {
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
        const auto& [document, entity] = run.files[index - 1];
        if (!writeDocument(run.folder / fileNameOf(entity->uuid), document, &entity->fileStamp))
            run.complete = false;
    }
}

// The form saving the scene would write now; none when it could not be saved as it
// is. A number that is not finite is weighed as any other: a scene that holds one
// cannot be written, but as long as nothing changes its form stays the one it was
// read with, so an untouched scene is never taken for changed (a value the editor
// derives at read, such as a light's place in the world, may well overflow).
std::optional<Scene::Form> currentForm(Scene& scene)
{
    FormDigest digest;
    SaveRun run{fs::path()};
    run.building = false;
    run.digest = &digest;
    buildFiles(scene.GetEntities(), run);
    if (!run.refusal.empty() || !run.complete)
        return std::nullopt;
    describeScene(digest, scene);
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

// Reads a listed file into run.text, and what the file was as it was read into
// stamp, or says why not. A link there is followed only when it leads to a place
// inside the project.
std::optional<Skip> readListed(const std::string& name, LoadRun& run, Corvantis::Platform::FileStamp& stamp)
{
    FileReader::Outcome outcome =
        run.folder->Read(name, FileReader::Links::Refuse, run.text, FileLimits::Document, &stamp);
    if (outcome == FileReader::Outcome::Link) {
        if (!SafePath::Inside(run.root, EntitiesFolder + "/" + name))
            return Skip::LinksOutside;
        outcome = run.folder->Read(name, FileReader::Links::Follow, run.text, FileLimits::Document, &stamp);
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

// Null entity, with an error line, when the entity must be skipped. The entity is
// handed to `place` (to be attached to its parent or scene) before its components
// load, so that they find it placed: a child's matrix, and what its components
// derive from it, are then its place in the world from the start.
template <typename Value, typename Place>
ReadEntity readEntity(const Value& document, LoadRun& run, Place place)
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
    place(entity);
    if (const auto records = findIn(document, "components"))
        loadComponents(*records, *entity);
    const auto listed = findIn(document, "entities");
    if (listed && !listed->is_array())
        throw std::runtime_error("\"entities\" is not a list");
    return {std::move(entity), listed ? toJson(*listed) : json::array()};
}

// Reads the file a list entry names and the entity in it, placed by `place`; a
// null entity when the entry was skipped (logged). On success the file stays
// entered in the run.
template <typename Place>
ReadEntity readListedEntity(const json& entry, std::string_view listedIn, LoadRun& run, Place place)
{
    std::string dumped;
    const std::string& name = entry.is_string() ? entry.get_ref<const std::string&>() : (dumped = entry.dump());
    std::optional<Skip> skipped = refusal(entry, name, run);
    LoadRun::File* file = nullptr;
    Corvantis::Platform::FileStamp stamp;
    if (!skipped) {
        file = &run.Mark(name);
        skipped = readListed(name, run, stamp);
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
    ReadEntity read = readEntity(run.reader.Read(run.text), run, place);
    if (read.entity == nullptr)
        run.Leave();
    else
        read.entity->fileStamp = stamp;
    return read;
}

// Loads the entities the list names with their whole subtrees, depth first and
// without recursion, handing each entity of the list itself to `attach`. Every
// entity is attached as soon as it is made, before its components and its own
// children load. Entries that are skipped are kept, in their places, for the next
// save.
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
            frames.pop_back();
            run.Leave();
            continue;
        }
        const std::size_t position = top.next++;
        const std::string_view from = frames.size() == 1 ? listedIn : run.Current();
        const auto place = [&top, &attach](const std::shared_ptr<Entity>& entity) {
            if (top.entity == nullptr)
                attach(entity);
            else
                top.entity->AddChild(top.entity, entity);
        };
        ReadEntity read = readListedEntity(top.list[position], from, run, place);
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

    FormDigest form;
    SaveRun run(*folder);
    run.digest = &form;
    buildFiles(scene.GetEntities(), run);
    if (!run.refusal.empty())
        return fail(run.refusal + "; no file was written");
    DocumentBuilder document;
    BuiltAndWeighed sceneFile{document, form};
    describeScene(sceneFile, scene);
    writeFiles(run, 0);
    const bool sceneWritten = writeDocument(*file, document.Take());
    if (!sceneWritten || !run.complete)
        return fail("some of its files could not be written (see the log)");
    scene.SetStoredForm(form.Result());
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
    return std::move(run.files.front().document);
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
                     [&scene](const std::shared_ptr<Entity>& entity) { scene.AddEntity(entity); });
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

std::shared_ptr<Entity> SceneSerializer::LoadEntity(const json& document) const
{
    LoadRun run(root);
    try {
        if (!run.OpenFolder(GetEntitiesDirectory()))
            return nullptr;
        // The document stands for its own file, which its subtree must not list.
        const std::string file = fileNameOf(JsonField::Text(document, "uuid"));
        run.Enter(run.Mark(file));
        ReadEntity read = readEntity(document, run, [](const std::shared_ptr<Entity>&) {});
        if (read.entity == nullptr)
            return nullptr;
        std::shared_ptr<Entity> entity = read.entity;
        loadList(std::move(read.children), entity->keptChildren, file, run,
                 [&entity](const std::shared_ptr<Entity>& child) { entity->AddChild(entity, child); });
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
