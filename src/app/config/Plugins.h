#pragma once

#include "app/config/EditorFile.h"
#include "app/config/PluginsConfig.h"

namespace Corvantis {

// The plugin list document, "plugins.json" in the settings folder. Start-up
// loads it; the plugin host itself finds plugins by scanning their folder.
class Plugins : public EditorFile<Plugins, PluginsConfig> {
private:
    friend class EditorFile<Plugins, PluginsConfig>;
    Plugins() : EditorFile("plugins.json") {}
};

} // namespace Corvantis
