#include "app/Application.h"

#include "app/GuiLogSink.h"
#include "app/Logging.h"
#include "app/Paths.h"

#include <BuildInfo.h>

Application& Application::Get(int width, int height, const std::string& title)
{
    static Application instance(width, height, title);
    return instance;
}

Application::Application(int width, int height, std::string title)
    : commitId(BuildInfo::CommitId), width(width), height(height), title(std::move(title))
{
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
