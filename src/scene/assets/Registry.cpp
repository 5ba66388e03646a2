#include "scene/assets/Registry.h"

#include "app/Application.h"
#include "app/DocumentWriter.h"
#include "app/JsonField.h"
#include "app/JsonReader.h"
#include "app/Utils.h"
#include "app/platform/FileLimits.h"
#include "app/platform/FileReader.h"
#include "app/platform/FolderWalk.h"
#include "scene/assets/Asset.h"
#include "scene/project/Project.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using Corvantis::Platform::FileReader;

namespace Corvantis::Project::Assets {

namespace Platform = Corvantis::Platform;
using Corvantis::JsonReader;

namespace {

// The version of a record or asset file, range-checked; the default when absent.
std::int32_t versionOf(const nlohmann::json& object, std::int32_t absent)
{
    return object.contains("version") ? JsonField::Member<std::int32_t>(object, "version") : absent;
}

bool isBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

AssetRecord readRegistryEntry(const nlohmann::json& entry)
{
    if (!entry.is_object())
        throw std::runtime_error(std::string("an asset record must be a JSON object, but is ") + entry.type_name());
    return AssetRecord{entry.value("uuid", std::string()), entry.value("name", std::string()),
                       entry.value("filePath", std::string()), entry.value("type", std::string()), versionOf(entry, 0)};
}

Registry::Table readRegistry(const nlohmann::json& document)
{
    if (!document.is_null() && !document.is_array())
        throw std::runtime_error(std::string("the registry must be a JSON array, but is ") + document.type_name());
    Registry::Table table;
    // A later record with the same UUID wins.
    for (const nlohmann::json& entry : document) {
        AssetRecord record = readRegistryEntry(entry);
        std::string key = record.uuid;
        table.insert_or_assign(std::move(key), std::move(record));
    }
    return table;
}

// The part of a file name from its last dot on, as the extension table keys it:
// nothing when the name has no dot but a first one (".crvmat" is a hidden file).
std::string_view extensionOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot);
}

std::string_view stemOf(std::string_view name) { return name.substr(0, name.size() - extensionOf(name).size()); }

// Path order, folder by folder: "a/b" before "a-b/c", as the file system's paths
// compare. Of two files with one UUID the later in this order wins, so that the
// winner does not depend on the order the folders list their files in.
bool beforeInPathOrder(const std::string& a, const std::string& b)
{
    const auto rank = [](char c) { return c == '/' ? 0 : static_cast<unsigned char>(c) + 1; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return rank(x) < rank(y); });
}

// Stores the record; of two with one UUID the one later in path order stays.
void keepLaterInPathOrder(Registry::Table& table, AssetRecord record)
{
    const auto existing = table.find(record.uuid);
    if (existing == table.end()) {
        std::string key = record.uuid;
        table.emplace(std::move(key), std::move(record));
        return;
    }
    const bool later = beforeInPathOrder(existing->second.filePath, record.filePath);
    const AssetRecord& first = later ? existing->second : record;
    const AssetRecord& second = later ? record : existing->second;
    spdlog::warn("Asset files '{}' and '{}' have the same ID {}; the registry keeps the second", first.filePath,
                 second.filePath, record.uuid);
    if (later)
        existing->second = std::move(record);
}

// What reading the asset files of one scan shares: the text buffer and the reader.
struct AssetReading {
    fs::path folder;
    std::string text;
    JsonReader reader;
};

// The record an asset file describes; nothing, with a warning, when the file
// cannot be read or names no UUID. The file is read whole and parsed from memory.
std::optional<AssetRecord> readAssetFile(const Platform::FolderWalk::File& file, const std::string& type,
                                         AssetReading& reading)
{
    const auto where = [&] { return (reading.folder / file.RelativePath()).string(); };
    const auto outcome = file.Read(reading.text, Platform::FileLimits::Document);
    if (outcome != FileReader::Outcome::Read) {
        spdlog::warn("Skipping asset file '{}': {}", where(), file.Explain(outcome, Platform::FileLimits::Document));
        return std::nullopt;
    }
    AssetRecord record;
    try {
        const nlohmann::json value = reading.reader.Parse(reading.text);
        if (!value.is_object())
            throw std::runtime_error(std::string("expected a JSON object, but found ") + value.type_name());
        record.uuid = value.value("uuid", std::string());
        record.name = value.value("name", std::string(stemOf(file.Name())));
        record.version = versionOf(value, 1);
    } catch (const std::exception& exception) {
        spdlog::warn("Skipping asset file '{}': {}", where(), exception.what());
        return std::nullopt;
    }
    if (record.uuid.empty()) {
        spdlog::warn("Skipping asset with missing ID: '{}'", where());
        return std::nullopt;
    }
    record.filePath = "assets/" + file.RelativePath();
    record.type = type;
    return record;
}

} // namespace

Registry::Registry(fs::path path) : Config<AssetRegistryData>(std::move(path)) {}

Registry& Registry::Get()
{
    static Registry instance([] {
        const auto project = Application::Get().GetProject();
        return project ? project->root / FileName : fs::path();
    }());
    return instance;
}

void Registry::OnDefaultsCreated()
{
    data.assets.clear();
    for (const auto& [uuid, record] : assets)
        data.assets.push_back(record);
}

bool Registry::Load(const fs::path& path)
{
    std::string text;
    const FileReader reader;
    const FileReader::Outcome read = reader.ReadDocument(path.string(), text);
    if (read == FileReader::Outcome::Missing) {
        spdlog::error("Asset file does not exist: {}", path.string());
        return false;
    }
    if (read != FileReader::Outcome::Read) {
        spdlog::error("Cannot read the asset registry {}: {}", path.string(),
                      reader.Explain(read, path.string(), Platform::FileLimits::Document));
        return false;
    }
    try {
        Table table;
        if (!isBlank(text))
            table = readRegistry(JsonReader().Parse(text));
        assets = std::move(table);
        // What a batch still meant to save was of the table just replaced.
        pendingSave.reset();
    } catch (const std::exception& exception) {
        spdlog::error("Failed to read the asset registry {}: {}", path.string(), exception.what());
        return false;
    }
    return true;
}

bool Registry::Save(const fs::path& path) const
{
    std::vector<const AssetRecord*> records;
    records.reserve(assets.size());
    for (const auto& [uuid, record] : assets)
        records.push_back(&record);
    std::sort(records.begin(), records.end(),
              [](const AssetRecord* a, const AssetRecord* b) { return a->uuid < b->uuid; });

    nlohmann::json document; // null for an empty table
    for (const AssetRecord* record : records)
        document.push_back(*record);
    return DocumentWriter::WriteJson(path, document, 4);
}

std::optional<Registry::Table> Registry::scan(const fs::path& projectRoot)
{
    AssetReading reading{projectRoot / "assets", {}, {}};
    Table table;
    std::string error;
    // Valid pieces joined by "/" are valid, and an invalid piece spoils the whole:
    // the folder is checked once, each file's part below it on its own.
    const bool folderIsUtf8 = Utils::IsUtf8(reading.folder.string());
    const bool walked = Platform::FolderWalk::Walk(
        reading.folder,
        [&](const Platform::FolderWalk::File& file) {
            const auto kind = extensionTypes.find(std::string(extensionOf(file.Name())));
            if (kind == extensionTypes.end())
                return;
            // The registry's file is UTF-8 JSON: such a name could only be stored
            // with replacement characters, as a path that names no file.
            if (!folderIsUtf8 || !Utils::IsUtf8(file.RelativePath())) {
                const std::string path = (reading.folder / file.RelativePath()).string();
                spdlog::warn("Skipping asset file '{}': its name is not valid UTF-8", Utils::EscapeInvalidUtf8(path));
                return;
            }
            if (std::optional<AssetRecord> record = readAssetFile(file, kind->second, reading))
                keepLaterInPathOrder(table, std::move(*record));
        },
        error);
    if (!walked) {
        spdlog::error("Cannot scan the asset folder '{}': {}", reading.folder.string(), error);
        return std::nullopt;
    }
    return table;
}

bool Registry::Refresh()
{
    const auto project = Application::Get().GetProject();
    if (!project) {
        spdlog::error("Cannot refresh the asset registry: no project is open");
        return false;
    }
    std::optional<Table> scanned = scan(project->root);
    if (!scanned)
        return false;
    if (*scanned == assets)
        return true;
    assets = std::move(*scanned);
    return Save(project->root / FileName);
}

bool Registry::RegisterAsset(const Asset& asset)
{
    const auto project = Application::Get().GetProject();
    if (!project) {
        spdlog::error("Cannot register the asset '{}': no project is open", asset.filePath.string());
        return false;
    }
    if (asset.uuid.empty()) {
        spdlog::error("Cannot register the asset '{}': it has no UUID", asset.filePath.string());
        return false;
    }
    std::error_code error;
    fs::path relative = fs::relative(asset.filePath, project->root, error);
    if (error)
        relative = asset.filePath.lexically_relative(project->root);
    if (!Utils::IsUtf8(relative.string())) {
        spdlog::warn("Cannot register the asset '{}': its name is not valid UTF-8",
                     Utils::EscapeInvalidUtf8(asset.filePath.string()));
        return false;
    }
    AssetRecord record{asset.uuid, asset.name, relative.string(), asset.type, asset.version};
    const auto stored = assets.find(asset.uuid);
    if (stored != assets.end() && stored->second == record)
        return true;
    assets.insert_or_assign(asset.uuid, std::move(record));
    return saveChange(project->root / FileName);
}

void Registry::UnregisterAsset(const std::string& uuid)
{
    if (assets.erase(uuid) == 0)
        return;
    if (const auto project = Application::Get().GetProject())
        saveChange(project->root / FileName);
}

bool Registry::saveChange(const fs::path& path)
{
    if (batches == 0)
        return Save(path);
    pendingSave = path;
    return true;
}

Registry::Batch::Batch() { ++batches; }

Registry::Batch::~Batch()
{
    if (--batches > 0 || !pendingSave)
        return;
    const fs::path path = std::move(*pendingSave);
    pendingSave.reset();
    Get().Save(path);
}

const AssetRecord* Registry::FindByName(const std::string& name)
{
    const AssetRecord* found = nullptr;
    for (const auto& [uuid, record] : assets) {
        if (record.name == name && (found == nullptr || record.filePath < found->filePath))
            found = &record;
    }
    return found;
}

const AssetRecord* Registry::FindByUUID(const std::string& uuid)
{
    const auto found = assets.find(uuid);
    return found == assets.end() ? nullptr : &found->second;
}

} // namespace Corvantis::Project::Assets
