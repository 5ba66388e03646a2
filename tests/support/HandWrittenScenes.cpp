/*
 * Rewrites each JSON file and the project file below a project in place. Each file is parsed,
 * chosen components of entities found by name are changed, and the file is written back through
 * handWritten, which reorders keys and turns whole-valued floats into integers. componentData
 * finds a component's data by the record's name and fails the test when the entity has no such
 * component.
 */
#include "support/HandWrittenScenes.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace fs = std::filesystem;

namespace HandWrittenScenes {

namespace {

// The document with its keys in another order than the editor's and whole numbers
// without a fraction.
nlohmann::ordered_json handWritten(const nlohmann::json& value)
{
    using OrderedJson = nlohmann::ordered_json;
    if (value.is_object()) {
        OrderedJson object = OrderedJson::object();
        // nlohmann::json keeps object keys sorted, so walking them backwards into an ordered_json
        // writes them in descending order.
        for (auto item = value.crbegin(); item != value.crend(); ++item)
            object[item.key()] = handWritten(item.value());
        return object;
    }
    if (value.is_array()) {
        OrderedJson array = OrderedJson::array();
        for (const auto& item : value)
            array.push_back(handWritten(item));
        return array;
    }
    // For example, 1.0 becomes 1, while 9.5 and -7.25 stay floats.
    if (value.is_number_float() && value.get<double>() == static_cast<double>(value.get<std::int64_t>()))
        return value.get<std::int64_t>();
    return OrderedJson(value);
}

nlohmann::json& componentData(nlohmann::json& entity, const std::string& component)
{
    for (auto& record : entity["components"])
        if (record["name"] == component)
            return record["data"];
    ADD_FAILURE() << "no component " << component << " in " << entity["name"];
    // After the failure, a shared dummy is returned so that the caller can still write into it and
    // the rewrite goes on.
    static nlohmann::json none;
    return none;
}

} // namespace

void WriteScenesByHand(const fs::path& project)
{
    for (const auto& entry : fs::recursive_directory_iterator(project)) {
        // Every other file is left untouched.
        if (entry.path().extension() != ".json" && entry.path().filename() != "project.corvantis")
            continue;
        nlohmann::json document = nlohmann::json::parse(TempDir::ReadFile(entry.path()));
        const std::string name = document.value("name", "");
        if (name == "Terrain") {
            // Four more tile indices are appended to the existing list.
            for (int extra = 0; extra < 4; ++extra)
                componentData(document, "Tilemap")["tileIndices"].push_back(7);
        }
        if (name == "Walker") {
            componentData(document, "Material Renderer")["materialPath"] = "../outside/evil.crvmat";
            componentData(document, "Animation Player")["driverPath"] = "../outside/evil.animdvr";
        }
        if (name == "Sun")
            componentData(document, "Light2D")["pos"] = {{"x", 9.5}, {"y", -7.25}};
        if (name == "Level")
            componentData(document, "Rigidbody 2D")["inverseMass"] = 0.125;
        TempDir::WriteFile(entry.path(), handWritten(document).dump(2));
    }
}

} // namespace HandWrittenScenes
