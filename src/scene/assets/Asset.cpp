/*
 * Builds assets and ties them to the open project's registry: the plain constructor registers at
 * once, while the Unregistered form waits for a later Register call.
 */
#include "scene/assets/Asset.h"

#include "scene/assets/Registry.h"

#include <utility>

namespace Corvantis::Project::Assets {

Asset::Asset(std::string uuid, std::string name, std::filesystem::path filePath, std::string type, std::int32_t version)
    : uuid(std::move(uuid)), name(std::move(name)), filePath(std::move(filePath)), type(std::move(type)),
      version(version)
{
    // Runs once every field is set, so the stored record holds this asset's UUID, path and type.
    Register();
}

Asset::Asset(Unregistered, std::string uuid, std::string name, std::filesystem::path filePath, std::string type,
             std::int32_t version)
    : uuid(std::move(uuid)), name(std::move(name)), filePath(std::move(filePath)), type(std::move(type)),
      version(version)
{
}

bool Asset::Register() const { return Registry::Get().RegisterAsset(*this); }

} // namespace Corvantis::Project::Assets
