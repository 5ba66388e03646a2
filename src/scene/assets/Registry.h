#pragma once

#include "app/config/Config.h"
#include "scene/assets/AssetRecord.h"
#include "scene/assets/AssetRegistryData.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace Corvantis::Project::Assets {

class Asset;

// The asset files of the open project, kept in one table for the whole process
// and persisted in the project's ".assetreg": a JSON array of records (null when
// there are none), indent 4, sorted by UUID so the file only changes when the
// assets do. Main thread only.
class Registry : public Config<AssetRegistryData> {
public:
    using Table = std::unordered_map<std::string, AssetRecord>;

    // The one registry; made on first use.
    static Registry& Get();

    // Replaces the table with the records of a registry file. An empty file (as a
    // new project's) holds no records. False, with an error line and the table
    // unchanged, when the file is missing, unreadable or malformed.
    bool Load(const std::filesystem::path& path);
    // Writes the table; false, with an error line, when that failed.
    bool Save(const std::filesystem::path& path) const;

    // Rebuilds the table from the open project's "assets" folder and saves the
    // registry file when the table changed. Files that cannot be read are skipped
    // with a warning. False, with the table and the file left as they were, when
    // the folder cannot be walked or no project is open.
    bool Refresh();

    // Stores the asset's record (replacing one with its UUID) and saves the open
    // project's registry file when the table changed; registering a record again
    // as it is writes nothing. False, with an error line, when the asset has no
    // UUID (every nameless asset would share one record), no project is open or
    // the save failed. While a Batch lives the save waits for its end.
    bool RegisterAsset(const Asset& asset);
    // Removes the record and saves (or, during a Batch, has it saved at its end);
    // an unknown UUID changes and writes nothing.
    void UnregisterAsset(const std::string& uuid);

    // Holds back the saves of the registrations and removals made while it lives,
    // so that a load that registers many assets (a driver's sequences, the
    // drivers of a scene) writes the registry file once, when the outermost batch
    // ends, instead of once per asset. Batches nest. Made on the stack, on the
    // main thread.
    class Batch {
    public:
        Batch();
        // Saves the registry file when anything changed while the batch lived.
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Null when there is none. Of several records with the name, the one whose
    // file path sorts first.
    static const AssetRecord* FindByName(const std::string& name);
    static const AssetRecord* FindByUUID(const std::string& uuid);

    // The registry file's name in the project folder.
    static constexpr const char* FileName = ".assetreg";

    // The table; empty at start and whenever another project becomes current.
    static inline Table assets;
    // Asset kinds by file extension, matched exactly (case counts).
    static inline const std::map<std::string, std::string> extensionTypes{
        {".crvmat", "Corvantis::Material"},
        {".animdvr", "Corvantis::Animation::Driver"},
        {".animseq", "Corvantis::Animation::Sequence"},
        {".corv", "Corvantis::Files::Generic::Settings"},
        {".corvantis", "Corvantis::Project::File"},
    };

protected:
    void OnDefaultsCreated() override;

private:
    explicit Registry(std::filesystem::path path);
    static std::optional<Table> scan(const std::filesystem::path& projectRoot);
    // Saves the table to the file at once, or at the end of the running batch.
    bool saveChange(const std::filesystem::path& path);

    // Batches alive, and the file a change made during them is to be saved to.
    static inline int batches = 0;
    static inline std::optional<std::filesystem::path> pendingSave;
};

} // namespace Corvantis::Project::Assets
