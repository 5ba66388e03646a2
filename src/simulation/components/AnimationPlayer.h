#pragma once

#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"
#include "simulation/animation/AnimationDriver.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Corvantis::ECS {

// Ties an entity to an animation driver file: the inspector creates a new
// ".animdvr" file or loads one, the component data keeps the file's path, and
// loading the entity reads the driver back. The driver moves to the animation
// editor when the entity is picked in the hierarchy (TakeDriver); nothing plays
// while the scene runs.
class AnimationPlayer : public Component {
public:
    static constexpr const char* CreatePopupId = "CreateDriver";
    static constexpr const char* LoadDialogKey = "LoadDriver";
    static constexpr const char* LocationDialogKey = "ChooseDriverPath";

    AnimationPlayer();
    ~AnimationPlayer() override;

    void DrawInspector(Entity* entity) override;
    void Update(Entity* entity) override;
    void OnLoad(Entity* entity) override;
    // {"driverPath": the driver file's path}, relative to the project folder when
    // the file lies inside it; written in every state, so a driver handed to the
    // animation editor is still found when the entity loads again.
    nlohmann::json Serialize(Entity* entity) override;
    // A "driverPath" that is missing or not text raises the JSON library's error.
    // A driver file that cannot be read leaves the component without a driver
    // (logged) and keeps the path, so that saving does not lose it.
    using Component::Deserialize;
    void Deserialize(const ComponentData& data, Entity* entity) override;

    // Makes the driver in the file the component's driver. False, with the
    // reason logged and shown in the inspector, when the file cannot be read: the
    // driver and path held before stay as they were.
    bool LoadDriver(const std::filesystem::path& file);
    // Writes a new, empty driver with the name and a new UUID to the file and
    // makes it the component's driver. False, with the reason shown, when the
    // file could not be written; nothing changes then.
    bool CreateDriver(const std::filesystem::path& file, const std::string& driverName);
    // The hand-over to the animation editor: the component keeps only its path.
    // Null when it holds no driver.
    std::unique_ptr<Animation::AnimationDriver> TakeDriver();

    // The name typed in the create popup, shared by every animation player.
    static inline std::string newDriverName = "New Animation Driver";

    bool createDriverPopupOpen = false;
    std::unique_ptr<Animation::AnimationDriver> driver;
    // The file of the driver held, or the one read last.
    std::filesystem::path driverPath;
    // Where "Create" writes, as chosen in the create popup.
    std::filesystem::path newDriverPath;
    // Why the last load or create failed; empty when it did not.
    std::string problem;

private:
    void drawDriverChoice();
    void drawCreateDriverPopup();
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool animationPlayerRegistered =
    Corvantis::ECS::registerComponent<Corvantis::ECS::AnimationPlayer>();
}
