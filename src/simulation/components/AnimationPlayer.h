#pragma once

#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

#include <filesystem>

namespace Corvantis::ECS {

// Ties an entity to an animation driver file. Reading the driver is still to
// come: the component keeps and stores the driver file's path.
class AnimationPlayer : public Component {
public:
    AnimationPlayer();

    void DrawInspector(Entity* entity) override;
    void Update(Entity* entity) override;
    void OnLoad(Entity* entity) override;
    nlohmann::json Serialize(Entity* entity) override;
    void Deserialize(nlohmann::json data, Entity* entity) override;

    bool createDriverPopupOpen = false;
    std::filesystem::path driverPath;
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool animationPlayerRegistered =
    Corvantis::ECS::registerComponent<Corvantis::ECS::AnimationPlayer>();
}
