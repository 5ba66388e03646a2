#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Corvantis::Project::Assets {

// A file-backed asset. Building one registers it with the open project's asset
// registry, which saves the registry file; copies do not register again.
class Asset {
public:
    Asset(std::string uuid, std::string name, std::filesystem::path filePath, std::string type, std::int32_t version);
    virtual ~Asset() = default;

    Asset(const Asset&) = default;
    Asset& operator=(const Asset&) = default;

    // Stores this asset's record in the open project's registry. The registry
    // file is rewritten only when the record differs from the one stored, so an
    // asset may register whenever it was read or written. False, with an error
    // line, when the asset has no UUID yet, no project is open or the registry
    // could not be saved.
    bool Register() const;

    std::string uuid;
    std::string name;
    // Absolute, or relative to the working folder.
    std::filesystem::path filePath;
    std::string type;
    std::int32_t version;

protected:
    // For an asset that learns its identity from its own file: nothing is
    // registered until it calls Register.
    struct Unregistered {};
    Asset(Unregistered, std::string uuid, std::string name, std::filesystem::path filePath, std::string type,
          std::int32_t version);
};

} // namespace Corvantis::Project::Assets
