/*
 * Builds the JSON records that entity files hold; Entity takes records made by Component or
 * Transform, and every record gets a fresh UUID.
 */
#include "support/EntityDocuments.h"

#include "app/Utils.h"

#include <utility>

using nlohmann::json;

namespace EntityDocuments {

json Component(const std::string& name, json data)
{
    // Each call draws a new UUID, so two records built alike still differ.
    return {{"name", name}, {"uuid", Utils::GenerateUUID()}, {"data", std::move(data)}};
}

json Transform()
{
    return Component("Transform", json::parse(R"({"pos": {"x": 0, "y": 0, "z": 0},
        "rot": {"x": 0, "y": 0, "z": 0, "w": 1}, "scale": {"x": 1, "y": 1, "z": 1}})"));
}

json Entity(const std::string& name, json components)
{
    return {{"name", name},
            {"uuid", Utils::GenerateUUID()},
            {"components", std::move(components)},
            {"entities", json::array()}};
}

} // namespace EntityDocuments
