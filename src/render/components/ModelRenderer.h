#pragma once

#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

#include <string>

namespace Corvantis::ECS {

// Names the 3D model file whose geometry replaces the entity's quad. The import
// itself is still to come: the component keeps the file name only.
class ModelRenderer : public Component {
public:
    ModelRenderer();

    void DrawInspector(Entity* entity) override;
    void Update(Entity* entity) override;
    void OnLoad(Entity* entity) override;
    nlohmann::json Serialize(Entity* entity) override;
    void Deserialize(nlohmann::json data, Entity* entity) override;

    std::string file;
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool modelRendererRegistered =
    Corvantis::ECS::registerComponent<Corvantis::ECS::ModelRenderer>();
}
