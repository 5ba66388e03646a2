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

    std::string uuid;
    std::string name;
    // Absolute, or relative to the working folder.
    std::filesystem::path filePath;
    std::string type;
    std::int32_t version;
};

} // namespace Corvantis::Project::Assets
