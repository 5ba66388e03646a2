#pragma once

#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

#include <filesystem>

namespace Corvantis::ECS {

// Gives an entity a material. Until materials are built, the component keeps its
// stored data as read, so entity files pass through unchanged.
class MaterialRenderer : public Component {
public:
    MaterialRenderer();

    void DrawInspector(Entity* entity) override;
    void Update(Entity* entity) override;
    void OnLoad(Entity* entity) override;
    // Null while no material is assigned.
    nlohmann::json Serialize(Entity* entity) override;
    // Data that is not an object with "materialPath" leaves the component as it was.
    void Deserialize(nlohmann::json data, Entity* entity) override;

    std::filesystem::path materialPath;

private:
    nlohmann::json storedData;
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool materialRendererRegistered =
    Corvantis::ECS::registerComponent<Corvantis::ECS::MaterialRenderer>();
}
