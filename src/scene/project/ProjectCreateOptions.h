#pragma once

#include <string>

struct git_repository;

namespace Corvantis::Project {

// What the new-project wizard asks for. Creating the project reads only initGit
// and createReadme; the wizard's own git set-up uses the rest.
struct ProjectCreateOptions {
    // The repository while the wizard's git set-up runs; not owned here.
    git_repository* repository = nullptr;
    bool initGit = false;
    bool useRecommendedGitignore = true;
    bool createReadme = false;
    // Empty means "origin".
    std::string remoteName;
    // Empty means no remote is set.
    std::string remoteUrl;
    std::string readmeText;
};

} // namespace Corvantis::Project
