#include "simulation/components/AudioPlayer.h"

namespace Corvantis::ECS {

AudioPlayer::AudioPlayer()
{
    name = "Audio Player";
    description = "Creates an audio player that can load audio files and play them";
    categories = {"General", "Audio"};
}

void AudioPlayer::DrawInspector(Entity*) {}

void AudioPlayer::Update(Entity*) {}

void AudioPlayer::OnLoad(Entity*) {}

nlohmann::json AudioPlayer::Serialize(Entity*) { return {{"audioFilePath", audioFilePath.string()}}; }

void AudioPlayer::Deserialize(nlohmann::json data, Entity*)
{
    audioFilePath = data["audioFilePath"].get<std::string>();
}

} // namespace Corvantis::ECS
