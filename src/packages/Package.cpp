/*
 * Lets nlohmann::json convert a Package by argument-dependent lookup, as to_json shares Package's
 * namespace.
 */
#include "packages/Package.h"

#include <nlohmann/json.hpp>

namespace Corvantis::Packages {

void to_json(nlohmann::json& json, const Package& package)
{
    json = nlohmann::json{
        {"Authors", package.authors},
        {"Keywords", package.keywords},
        {"Name", package.name},
        {"Repo", package.repo},
    };
}

} // namespace Corvantis::Packages
