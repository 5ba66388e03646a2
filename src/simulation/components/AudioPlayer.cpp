#include "simulation/components/AudioPlayer.h"

#include "app/Application.h"
#include "app/config/EngineConfig.h"
#include "app/gui/FileDialog.h"
#include "app/gui/GuiManager.h"
#include "app/gui/Icons.h"
#include "scene/project/Project.h"
#include "scene/project/ProjectFilePath.h"
#include "simulation/audio/AudioDevice.h"
#include "simulation/audio/WavReader.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fmt/format.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <limits>
#include <string_view>

namespace Corvantis::ECS {

namespace {
// The tags the type is listed under.
constexpr std::string_view Categories[] = {"General", "Audio"};
} // namespace

AudioPlayer::AudioPlayer()
{
    name = "Audio Player";
    description = "Creates an audio player that can load audio files and play them";
    categories = Categories;
}

AudioPlayer::~AudioPlayer()
{
    ReleaseAudioObjects();
    if (listening)
        Audio::AudioDevice::Get().RemoveListener(this);
    if (dialogOpenedHere && GUI::FileDialog::Get().IsOpened(DialogKey))
        GUI::FileDialog::Get().Close();
}

void AudioPlayer::Update(Entity*) {}

void AudioPlayer::OnLoad(Entity*) {}

nlohmann::json AudioPlayer::Serialize(Entity*) { return {{"audioFilePath", audioFilePath.string()}}; }

void AudioPlayer::Deserialize(const ComponentData& data, Entity*)
{
    audioFilePath = data["audioFilePath"].String();
    LoadWAV(audioFilePath.string());
}

void AudioPlayer::LoadWAV(const std::string& path)
{
    Audio::WavReader reader;
    if (!reader.Read(Project::ProjectFilePath::Resolve(path))) {
        problem = reader.Error();
        spdlog::error("{}", problem);
        return;
    }
    // From now on a switch of the output device loads the file again.
    loadedPath = path;
    listenToDevice();
    const Audio::WavData& sound = reader.Data();
    if (!upload(sound, path)) {
        spdlog::error("{}", problem);
        return;
    }
    problem.clear();
    spdlog::info("Loaded audio file: {} ({} Hz, {} channels, {} bits)", path, sound.sampleRate, sound.channels,
                 sound.bitsPerSample);
}

bool AudioPlayer::upload(const Audio::WavData& sound, const std::string& path)
{
    if (alcGetCurrentContext() == nullptr) {
        problem = fmt::format("No audio output is open to load {}", path);
        return false;
    }
    if (sound.samples.size() > static_cast<std::size_t>(std::numeric_limits<ALsizei>::max()) ||
        sound.sampleRate > static_cast<std::uint32_t>(std::numeric_limits<ALsizei>::max())) {
        problem = fmt::format("Audio file too large to play: {}", path);
        return false;
    }
    alGetError();
    const bool fresh = buffer == 0;
    if (fresh) {
        alGenBuffers(1, &buffer);
        alGenSources(1, &source);
    } else {
        // A buffer that a source holds cannot be refilled.
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
    ALenum code = alGetError();
    if (code == AL_NO_ERROR) {
        alBufferData(buffer, sound.BufferFormat(), sound.samples.data(), static_cast<ALsizei>(sound.samples.size()),
                     static_cast<ALsizei>(sound.sampleRate));
        code = alGetError();
    }
    // After a failed refill the buffer still holds the sound it had.
    if (buffer != 0 && source != 0)
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    if (code == AL_NO_ERROR)
        code = alGetError();
    if (code == AL_NO_ERROR)
        return true;
    if (fresh)
        ReleaseAudioObjects();
    const ALchar* text = alGetString(code);
    problem = fmt::format("OpenAL error {} ({}) while loading audio file: {}", code, text != nullptr ? text : "", path);
    return false;
}

void AudioPlayer::Play()
{
    if (source == 0) {
        spdlog::warn("Cannot play {}: {}", audioFilePath.empty() ? "audio" : audioFilePath.string(),
                     problem.empty() ? "no audio file is loaded" : problem);
        return;
    }
    spdlog::debug("Playing audio: {}", audioFilePath.string());
    alSourcePlay(source);
}

void AudioPlayer::Stop()
{
    if (source != 0)
        alSourceStop(source);
}

void AudioPlayer::ReleaseAudioObjects()
{
    if (source != 0) {
        alSourceStop(source);
        alDeleteSources(1, &source);
        source = 0;
    }
    if (buffer != 0) {
        alDeleteBuffers(1, &buffer);
        buffer = 0;
    }
}

void AudioPlayer::RecreateAudioObjects()
{
    if (!loadedPath.empty())
        LoadWAV(loadedPath);
}

void AudioPlayer::listenToDevice()
{
    if (listening)
        return;
    Audio::AudioDevice::Get().AddListener(this);
    listening = true;
}

void AudioPlayer::DrawInspector(Entity*)
{
    ImGui::Text("%s", name.c_str());
    if (!audioFilePath.empty()) {
        if (source != 0) {
            ImGui::Text("Loaded: %s", audioFilePath.filename().string().c_str());
        } else {
            // The file could not be loaded: say why, and let another be chosen.
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.35f, 0.35f, 1.0f));
            ImGui::TextWrapped("%s", problem.c_str());
            ImGui::PopStyleColor();
        }
        if (ImGui::Button(ICON_CI_PLAY " Play"))
            Play();
        if (ImGui::Button(ICON_CI_ERROR " Stop"))
            Stop();
    }
    if (audioFilePath.empty() || source == 0) {
        if (ImGui::Button(ICON_CI_FOLDER_OPENED " Load Audio File"))
            openFileDialog();
    }
    drawFileDialog();
}

void AudioPlayer::openFileDialog()
{
    // A sound of an entity belongs to the open project: the dialog starts there;
    // without a project, where new projects are made.
    const auto project = Application::Get().GetProject();
    const std::string start = project != nullptr ? project->root.string() : EngineConfig::GetData().defaultProjectPath;
    const GUI::FileDialog::Config config = GuiManager::Get().MakeFileDialogConfig(start, GUI::FileDialog::FlagModal);
    GUI::FileDialog::Get().Open(DialogKey, "Load Audio File", ".wav", config);
    dialogOpenedHere = true;
}

void AudioPlayer::drawFileDialog()
{
    GUI::FileDialog& dialog = GUI::FileDialog::Get();
    // Another player, or another part of the editor, may have taken the dialog over.
    if (!dialogOpenedHere || !dialog.IsOpened(DialogKey)) {
        dialogOpenedHere = false;
        return;
    }
    if (!dialog.Display(DialogKey, ImGuiWindowFlags_NoCollapse, ImVec2(0.0f, 0.0f)))
        return;
    if (dialog.IsOk()) {
        audioFilePath = Project::ProjectFilePath::Stored(dialog.GetFilePathName());
        LoadWAV(audioFilePath.string());
    }
    dialog.Close();
    dialogOpenedHere = false;
}

} // namespace Corvantis::ECS
