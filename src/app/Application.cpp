#include "app/Application.h"

#include "app/GuiLogSink.h"
#include "app/Logging.h"
#include "app/Paths.h"
#include "app/Utils.h"

#include <BuildInfo.h>

Application& Application::Get(int width, int height, const std::string& title)
{
    static Application instance(width, height, title);
    return instance;
}

Application::Application(int width, int height, std::string title)
    : commitId(BuildInfo::CommitId), width(width), height(height), title(std::move(title)),
      camera(std::make_unique<Camera>(1920.0f, 1080.0f, 0.01f))
{
}

void Application::CreateDefaultScene()
{
    auto scene = std::make_shared<Scene>("Default", Utils::GenerateUUID());
    const std::string uuid = scene->GetUUID();
    sceneManager.AddScene(std::move(scene));
    sceneManager.SetActiveScene(uuid);
}

void Application::InitLogging()
{
    guiLogSink = std::make_shared<GuiLogSink>();
    Logging::Setup setup;
    setup.logFile = Paths::GetConfigDirectory() / "engine-log.txt";
    setup.fileSizeMiB = logFileSizeMiB;
    setup.fileCount = logFileCount;
    setup.guiSink = guiLogSink;
    logger = Logging::CreateEngineLogger(setup);
}
