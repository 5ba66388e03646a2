#include "app/config/EngineConfig.h"

namespace Corvantis {

void EngineConfig::OnDefaultsCreated()
{
    data.repos.push_back(Repository{"default", CORVANTIS_DEFAULT_PACKAGE_REPO, 1});
}

} // namespace Corvantis
