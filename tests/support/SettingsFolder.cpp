/*
 * Points XDG_CONFIG_HOME at an owned temporary folder before the editor sets up its settings
 * folder, then records that folder.
 */
#include "support/SettingsFolder.h"

#include "app/Paths.h"

#include <cstdlib>
#include <stdexcept>

SettingsFolder::SettingsFolder()
{
    setenv("XDG_CONFIG_HOME", temp.Path().c_str(), 1);
    if (!Paths::InitConfigDirectory(false))
        throw std::runtime_error("cannot set up the settings folder");
    folder = Paths::GetConfigDirectory();
}
