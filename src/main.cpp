#include "app/Application.h"
#include "app/Paths.h"
#include "app/plugins/PluginManager.h"

#include <spdlog/spdlog.h>

int main(int argc, char** argv)
{
    bool sameDirConfig = false;
    for (int i = 1; i < argc; ++i)
        sameDirConfig = sameDirConfig || std::string(argv[i]) == "--same-dir-config";
    if (!Paths::InitConfigDirectory(sameDirConfig))
        return 1;
    Application& application = Application::Get(1920, 1080, "Corvantis Engine");
    application.InitLogging();
    spdlog::info("Corvantis Engine {}", application.commitId);
    PluginManager::Get().LoadAll();
    PluginManager::Get().UnloadAll();
    return 0;
}
