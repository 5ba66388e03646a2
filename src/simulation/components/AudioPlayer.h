#pragma once

#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"
#include "simulation/audio/AudioDeviceListener.h"

#include <filesystem>
#include <string>

namespace Corvantis::Audio {
struct WavData;
}

namespace Corvantis::ECS {

// One sound of an entity: a WAV file loaded into a buffer attached to a source
// of the audio output's current context, played and stopped from the inspector.
// Nothing plays by itself when the scene plays. Its data is {"audioFilePath":
// text}; a relative path is taken from the open project's folder, so a project
// keeps its sounds wherever it is moved. When the output device is switched the
// player loads its file again on the new device. Main thread only.
class AudioPlayer : public Component, public Audio::AudioDeviceListener {
public:
    AudioPlayer();
    // Deletes the source, then the buffer.
    ~AudioPlayer() override;
    // Buffer and source names are owned: a copy would delete them twice.
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // The file's name with Play and Stop, or the button that chooses a file.
    void DrawInspector(Entity* entity) override;
    void Update(Entity* entity) override;
    void OnLoad(Entity* entity) override;
    nlohmann::json Serialize(Entity* entity) override;
    // Takes "audioFilePath", which must be a text (else the JSON library's type
    // error is raised and nothing changes), and loads it.
    using Component::Deserialize;
    void Deserialize(const ComponentData& data, Entity* entity) override;

    // Reads the WAV file at path into the buffer, making buffer and source on the
    // first success and reusing them after. "Loaded audio file: ..." is logged
    // only once the audio library took the samples; every problem is logged at
    // error level, kept for the inspector (GetProblem) and leaves buffer and
    // source as they were. The stored path is not changed.
    void LoadWAV(const std::string& path);
    // Starts the sound from its beginning, also when it is playing. Without a
    // loaded sound nothing plays and the log says why.
    void Play();
    void Stop();

    // Why nothing can be played: the last load's problem; empty after a load succeeded.
    const std::string& GetProblem() const { return problem; }

    void ReleaseAudioObjects() override;
    void RecreateAudioObjects() override;

    std::filesystem::path audioFilePath;
    unsigned int buffer = 0;
    unsigned int source = 0;

    // The shared file dialog's key for choosing a file.
    static constexpr const char* DialogKey = "LoadAudio";

private:
    // Hands the samples to the audio library; false with the problem set.
    bool upload(const Audio::WavData& sound, const std::string& path);
    void listenToDevice();
    void openFileDialog();
    void drawFileDialog();

    std::string problem;
    // The file last read, loaded again on a new output device.
    std::string loadedPath;
    bool listening = false;
    bool dialogOpenedHere = false;
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool audioPlayerRegistered = Corvantis::ECS::registerComponent<Corvantis::ECS::AudioPlayer>();
}
