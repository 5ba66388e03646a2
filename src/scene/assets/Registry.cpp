#include "scene/assets/Registry.h"

#include "app/Application.h"
#include "app/DocumentWriter.h"
#include "app/JsonField.h"
#include "app/JsonReader.h"
#include "app/Utils.h"
#include "app/platform/FileReader.h"
#include "scene/assets/Asset.h"
#include "scene/project/Project.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using Corvantis::Platform::FileReader;

namespace Corvantis::Project::Assets {

namespace {

constexpr const char* RegistryFileName = ".assetreg";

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

struct AssetFile {
    fs::path path;
    const std::string* type;
};

// The record an asset file describes; nothing, with a warning, when the file
// cannot be read or names no UUID.
std::optional<AssetRecord> readAssetFile(const AssetFile& file, const fs::path& folder, JsonReader& reader)
{
    std::string text;
    const FileReader::Outcome read = FileReader().Read(file.path.string(), FileReader::Links::Follow, text);
    if (read != FileReader::Outcome::Read) {
        spdlog::warn("Skipping asset file '{}': {}", file.path.string(), FileReader::Describe(read));
        return std::nullopt;
    }
    AssetRecord record;
    try {
        const nlohmann::json value = reader.Parse(text);
        if (!value.is_object())
            throw std::runtime_error(std::string("expected a JSON object, but found ") + value.type_name());
        record.uuid = value.value("uuid", std::string());
        record.name = value.value("name", file.path.stem().string());
        record.version = versionOf(value, 1);
    } catch (const std::exception& exception) {
        spdlog::warn("Skipping asset file '{}': {}", file.path.string(), exception.what());
        return std::nullopt;
    }
    if (record.uuid.empty()) {
        spdlog::warn("Skipping asset with missing ID: '{}'", file.path.string());
        return std::nullopt;
    }
    record.filePath = (fs::path("assets") / file.path.lexically_relative(folder)).string();
    record.type = *file.type;
    return record;
}

// The asset files below the folder in path order, so that which of two files
// with one UUID wins does not depend on the file system.
std::optional<std::vector<AssetFile>> findAssetFiles(const fs::path& folder)
{
    std::vector<AssetFile> files;
    std::error_code error;
    const fs::recursive_directory_iterator end;
    for (fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error);
         !error && entry != end; entry.increment(error)) {
        std::error_code typeError;
        if (!entry->is_regular_file(typeError))
            continue;
        const auto kind = Registry::extensionTypes.find(entry->path().extension().string());
        if (kind == Registry::extensionTypes.end())
            continue;
        // The registry's file is UTF-8 JSON: such a name could only be stored
        // with replacement characters, as a path that names no file.
        if (!Utils::IsUtf8(entry->path().string())) {
            spdlog::warn("Skipping asset file '{}': its name is not valid UTF-8",
                         Utils::EscapeInvalidUtf8(entry->path().string()));
            continue;
        }
        files.push_back({entry->path(), &kind->second});
    }
    if (error) {
        spdlog::error("Cannot scan the asset folder '{}': {}", folder.string(), error.message());
        return std::nullopt;
    }
    std::sort(files.begin(), files.end(), [](const AssetFile& a, const AssetFile& b) { return a.path < b.path; });
    return files;
}

} // namespace

Registry::Registry(fs::path path) : Config<AssetRegistryData>(std::move(path)) {}

Registry& Registry::Get()
{
    static Registry instance([] {
        const auto project = Application::Get().GetProject();
        return project ? project->root / RegistryFileName : fs::path();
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
    const FileReader::Outcome read = FileReader().Read(path.string(), FileReader::Links::Follow, text);
    if (read == FileReader::Outcome::Missing) {
        spdlog::error("Asset file does not exist: {}", path.string());
        return false;
    }
    if (read != FileReader::Outcome::Read) {
        spdlog::error("Cannot read the asset registry {}: {}", path.string(), FileReader::Describe(read));
        return false;
    }
    try {
        Table table;
        if (!isBlank(text))
            table = readRegistry(JsonReader().Parse(text));
        assets = std::move(table);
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
    const fs::path folder = projectRoot / "assets";
    const auto files = findAssetFiles(folder);
    if (!files)
        return std::nullopt;

    Table table;
    JsonReader reader;
    for (const AssetFile& file : *files) {
        std::optional<AssetRecord> record = readAssetFile(file, folder, reader);
        if (!record)
            continue;
        const auto [existing, added] = table.try_emplace(record->uuid, *record);
        if (!added) {
            spdlog::warn("Asset files '{}' and '{}' have the same ID {}; the registry keeps the second",
                         existing->second.filePath, record->filePath, record->uuid);
            existing->second = std::move(*record);
        }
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
    return Save(project->root / RegistryFileName);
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
    return Save(project->root / RegistryFileName);
}

void Registry::UnregisterAsset(const std::string& uuid)
{
    if (assets.erase(uuid) == 0)
        return;
    if (const auto project = Application::Get().GetProject())
        Save(project->root / RegistryFileName);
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
