/*
 * Makes a temporary folder with an empty assets folder and opens a new project file in it as the
 * application's current project. The destructor clears the project before the TempDir member goes
 * away.
 */
#include "support/ProjectFolder.h"

#include "app/Application.h"
#include "scene/project/Project.h"

#include <memory>

ProjectFolder::ProjectFolder()
{
    std::filesystem::create_directories(temp.Path() / "assets");
    Application::Get().SetProject(std::make_shared<Corvantis::Project::Project>(temp.Path() / "project.corvantis"));
}

ProjectFolder::~ProjectFolder() { Application::Get().SetProject(nullptr); }
