#pragma once

#include "support/TempDir.h"

#include <filesystem>
#include <string>

// An open project (the application's current one) in a fresh folder with an
// empty "assets" folder; closed again afterwards.
class ProjectFolder {
public:
    ProjectFolder();
    ~ProjectFolder();
    ProjectFolder(const ProjectFolder&) = delete;
    ProjectFolder& operator=(const ProjectFolder&) = delete;

    const std::filesystem::path& Path() const { return temp.Path(); }
    std::filesystem::path operator/(const std::string& name) const { return temp.Path() / name; }
    // The project's ".assetreg".
    std::filesystem::path RegistryFile() const { return temp.Path() / ".assetreg"; }

private:
    TempDir temp;
};
