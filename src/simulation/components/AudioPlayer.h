#pragma once

#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

#include <filesystem>

namespace Corvantis::ECS {

// One sound of an entity. Loading and playing it is still to come: the component
// keeps and stores the file's path, with no audio object opened.
class AudioPlayer : public Component {
public:
    AudioPlayer();

    void DrawInspector(Entity* entity) override;
    void Update(Entity* entity) override;
    void OnLoad(Entity* entity) override;
    nlohmann::json Serialize(Entity* entity) override;
    void Deserialize(nlohmann::json data, Entity* entity) override;

    std::filesystem::path audioFilePath;
    unsigned int buffer = 0;
    unsigned int source = 0;
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool audioPlayerRegistered = Corvantis::ECS::registerComponent<Corvantis::ECS::AudioPlayer>();
}
