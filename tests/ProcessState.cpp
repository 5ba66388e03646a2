// Puts back, after every test, the process-wide state that tests change and
// that a fresh process would not have: the logger, the environment, the working
// folder, the settings folder and the editor's documents, the translations, the
// editor's application object, window manager, scene dialogs, input state and
// plugins, the workspace files named, the splitters' division, the window draw
// hooks, the file dialog, the fonts and the component registry (types registered
// or changed by a test, favourites, the category index). Each test then starts as
// it would in a process of its own, also when the whole program runs as one
// process.

#include "app/Application.h"
#include "app/Fonts.h"
#include "app/Gettext.h"
#include "app/Input.h"
#include "app/Paths.h"
#include "app/UIHooks.h"
#include "app/config/EngineConfig.h"
#include "app/config/Plugins.h"
#include "app/config/Recents.h"
#include "app/gui/FileDialog.h"
#include "app/gui/GuiManager.h"
#include "app/gui/components/Splitter.h"
#include "app/plugins/PluginManager.h"
#include "editor/NewSceneDialog.h"
#include "editor/OpenSceneDialog.h"
#include "editor/SceneDialogs.h"
#include "editor/Workspaces.h"
#include "scene/ecs/ComponentRegistry.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Corvantis::ECS::ComponentInfo;
using Corvantis::ECS::ComponentRegistry;

// What registration before main put into the registry. The factories are kept
// as they are: a test registers a known name again only with its own type.
class RegistryState {
public:
    void Take()
    {
        auto& registry = ComponentRegistry::Get();
        for (const auto& [name, record] : registry.components)
            records.emplace(name, Record{record.description, record.dependencies, record.categories});
    }

    void Restore() const
    {
        auto& registry = ComponentRegistry::Get();
        std::erase_if(registry.components, [this](const auto& entry) { return !records.contains(entry.first); });
        for (auto& [name, record] : registry.components) {
            const Record& kept = records.at(name);
            record.description = kept.description;
            record.dependencies = kept.dependencies;
            record.categories = kept.categories;
        }
        registry.favourites.clear();
        registry.componentsByCategory.clear();
    }

private:
    struct Record {
        std::string description;
        std::vector<std::string> dependencies;
        std::vector<std::string> categories;
    };
    std::map<std::string, Record> records;
};

class ProcessState : public testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const testing::UnitTest&) override
    {
        for (char** entry = environ; *entry != nullptr; ++entry)
            environment.emplace_back(*entry);
        std::error_code error;
        folder = std::filesystem::current_path(error);
        registry.Take();
        logger = spdlog::default_logger();
        logLevel = spdlog::get_level();
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        restoreLogging();
        restoreEnvironment();
        std::error_code error;
        if (!folder.empty() && std::filesystem::current_path(error) != folder)
            std::filesystem::current_path(folder, error);
        Paths::ResetForTesting();
        // The editor's documents at their defaults, also where a test changed
        // them without a settings folder of its own.
        Corvantis::EngineConfig::GetData() = {};
        Corvantis::Recents::GetData() = {};
        Corvantis::Plugins::GetData() = {};
        Corvantis::unloadAllDomains();
        Corvantis::setLanguage("");
        // The editor objects are made again as a new process makes them: with
        // the settings and the language above.
        Application::ResetForTesting();
        GuiManager::ResetForTesting();
        // The File menu's scene dialogs live for the whole run, as the windows do.
        Corvantis::GUI::SceneDialogs::NewScene() = {};
        Corvantis::GUI::SceneDialogs::OpenScene() = {};
        Input::ResetForTesting();
        PluginManager::ResetForTesting();
        // The layout files named lie in the test's settings folder.
        Workspaces::requestedWorkspacePath.clear();
        Workspaces::currentWorkspacePath.clear();
        Corvantis::GUI::Components::Splitter::division = {};
        registry.Restore();
        // Window hooks outlive their test otherwise: a later test's hook for the
        // same title would never run, and an unloaded plugin's would be called.
        UIHooks::ResetForTesting();
        // The one file dialog would still wait for its test's answer.
        Corvantis::GUI::FileDialog::Get().Close();
        // The fonts lived in the test's GUI context, which is gone.
        Fonts& fonts = Fonts::Get();
        fonts.font = fonts.heading1 = fonts.heading2 = fonts.heading3 = nullptr;
    }

private:
    // The editor's logger writes into the test's settings folder and its level
    // is the test's.
    void restoreLogging() const
    {
        spdlog::drop_all();
        spdlog::set_default_logger(logger);
        spdlog::set_level(logLevel);
    }

    void restoreEnvironment()
    {
        std::vector<std::string> names;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text(*entry);
            names.push_back(text.substr(0, text.find('=')));
        }
        for (const std::string& name : names)
            unsetenv(name.c_str());
        for (const std::string& entry : environment) {
            const std::size_t equals = entry.find('=');
            setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
    }

    std::vector<std::string> environment;
    std::filesystem::path folder;
    RegistryState registry;
    std::shared_ptr<spdlog::logger> logger;
    spdlog::level::level_enum logLevel = spdlog::level::info;
};

const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ProcessState);
    return true;
}();

} // namespace
