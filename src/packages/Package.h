#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Corvantis::Packages {

// One package found in a working copy of a package repository: what its
// "info.json" says about it, where it lies, and whether the user marked it.
struct Package {
    Package() = default;
    Package(std::string name, std::string repo, std::vector<std::string> authors, std::vector<std::string> keywords,
            std::filesystem::path folder)
        : name(std::move(name)), repo(std::move(repo)), authors(std::move(authors)), keywords(std::move(keywords)),
          folder(std::move(folder))
    {
    }

    std::string name;
    // The name of the repository it was found in.
    std::string repo;
    std::vector<std::string> authors;
    std::vector<std::string> keywords;
    std::filesystem::path folder;
    // The install mark; every newly built record starts unmarked.
    bool marked = false;
};

// The package's entry in a repository's "index.json": "Authors", "Keywords",
// "Name" and "Repo" (the folder and the mark are not written).
void to_json(nlohmann::json& json, const Package& package);

} // namespace Corvantis::Packages
