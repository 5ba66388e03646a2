#include "simulation/components/AnimationPlayer.h"

namespace Corvantis::ECS {

AnimationPlayer::AnimationPlayer()
{
    name = "Animation Player";
    description = "Animation Player Component\nAllows 2D animation sequencing and playing";
    categories = {"Animation"};
}

void AnimationPlayer::DrawInspector(Entity*) {}

void AnimationPlayer::Update(Entity*) {}

void AnimationPlayer::OnLoad(Entity*) {}

nlohmann::json AnimationPlayer::Serialize(Entity*) { return {{"driverPath", driverPath.string()}}; }

void AnimationPlayer::Deserialize(nlohmann::json data, Entity*) { driverPath = data["driverPath"].get<std::string>(); }

} // namespace Corvantis::ECS
