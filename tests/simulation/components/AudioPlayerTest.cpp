/*
 * Tests the Audio Player component against a real OpenAL context. It covers loading WAV files into
 * a buffer that is attached to a source, keeping the earlier sound when a load fails, and playback
 * control. It also covers project-relative paths, device switches and the inspector. The fixture
 * sets OpenAL Soft to its null backend, writes generated WAV files into a temporary folder and
 * captures the log, so most tests check buffer and source properties and logged messages rather
 * than sound. The last test runs in a fresh process whose output goes to a captured WAV file, and
 * it measures what was really played.
 */
#include "simulation/components/AudioPlayer.h"

#include "app/Application.h"
#include "app/config/EngineConfig.h"
#include "app/gui/FileDialog.h"
#include "app/gui/Icons.h"
#include "scene/ecs/ComponentRegistry.h"
#include "scene/project/Project.h"
#include "simulation/audio/AudioDevice.h"
#include "support/AudioCapture.h"
#include "support/FreshProcess.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"
#include "support/WavBuilder.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

using Corvantis::Audio::AudioDevice;
using Corvantis::ECS::AudioPlayer;
using Corvantis::GUI::FileDialog;
using nlohmann::json;

namespace {

void wait(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Creates the player through the component registry under the name "Audio Player", as scenes do,
// and then takes ownership of it as an AudioPlayer.
std::unique_ptr<AudioPlayer> makePlayer()
{
    auto component = Corvantis::ECS::ComponentRegistry::Get().Create("Audio Player", "id");
    return std::unique_ptr<AudioPlayer>(dynamic_cast<AudioPlayer*>(component.release()));
}

ALint bufferValue(ALuint buffer, ALenum what)
{
    // No real buffer property checked here is -1, so a query that writes nothing shows up as a
    // failed expectation rather than passing by chance.
    ALint value = -1;
    alGetBufferi(buffer, what, &value);
    return value;
}

ALint sourceValue(ALuint source, ALenum what)
{
    // Starts at -1 for the same reason as bufferValue: a source property that is never written
    // cannot match an expected value.
    ALint value = -1;
    alGetSourcei(source, what, &value);
    return value;
}

// A player on the silent output, with WAV files in a temporary folder.
class AudioPlayerTest : public testing::Test {
protected:
    AudioPlayerTest()
    {
        // ALSOFT_DRIVERS is read by OpenAL Soft to choose its backend; "null" produces no sound.
        // The third argument 1 overwrites any value already set in the environment.
        setenv("ALSOFT_DRIVERS", "null", 1);
        AudioDevice::Get();
    }
    // Writes a mono, 16-bit, 22050 Hz file holding a 440 Hz tone at half of full scale, under the
    // temporary folder, and returns its full path. Names may include subfolders, such as
    // "sounds/chosen.wav".
    std::string tone(const std::string& name, double seconds = 0.5)
    {
        const auto file = folder / name;
        TempDir::WriteFile(file, WavBuilder::Pcm16File(1, 22050, WavBuilder::Tone16(440.0, 0.5, 22050, seconds)));
        return file.string();
    }

    SettingsFolder settings;
    LogCapture log;
    TempDir folder;
    // Each test gets its own player, created after the settings folder and log capture that it
    // writes to.
    std::unique_ptr<AudioPlayer> player = makePlayer();
};

} // namespace

TEST_F(AudioPlayerTest, LoadsAWavIntoABufferAttachedToItsSource)
{
    struct Case {
        const char* name;
        std::string bytes;
        ALint channels;
        ALint bits;
        std::string logged;
    };
    const std::string samples = WavBuilder::Tone16(440.0, 0.5, 22050, 0.1);
    // The 24-bit case expects a 16-bit buffer: the log still reports the file's 24 bits, but the
    // sound is stored at 16 bits.
    const Case cases[] = {
        {"mono16.wav", WavBuilder::Pcm16File(1, 22050, samples), 1, 16, "(22050 Hz, 1 channels, 16 bits)"},
        {"stereo8.wav", WavBuilder().Format(1, 2, 22050, 8).Data(std::string(400, '\x80')).Bytes(), 2, 8,
         "(22050 Hz, 2 channels, 8 bits)"},
        {"mono24.wav", WavBuilder().Format(1, 1, 22050, 24).Data(std::string(300, '\x10')).Bytes(), 1, 16,
         "(22050 Hz, 1 channels, 24 bits)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder / c.name;
        TempDir::WriteFile(file, c.bytes);
        auto loaded = makePlayer();
        const json data = {{"audioFilePath", file.string()}};
        // Deserialize loads the file named by audioFilePath; the scene pointer may be null here.
        loaded->Deserialize(data, nullptr);
        ASSERT_NE(loaded->buffer, 0u);
        ASSERT_NE(loaded->source, 0u);
        EXPECT_EQ(bufferValue(loaded->buffer, AL_FREQUENCY), 22050);
        EXPECT_EQ(bufferValue(loaded->buffer, AL_CHANNELS), c.channels);
        EXPECT_EQ(bufferValue(loaded->buffer, AL_BITS), c.bits);
        // AL_BUFFER reports the name of the buffer attached to the source, which proves the load
        // bound the buffer to the source.
        EXPECT_EQ(sourceValue(loaded->source, AL_BUFFER), static_cast<ALint>(loaded->buffer));
        EXPECT_TRUE(log.Contains("Loaded audio file: " + file.string() + " " + c.logged, spdlog::level::info));
        EXPECT_EQ(loaded->GetProblem(), "");
        // The document round-trips: the stored path is exactly the one that was read.
        EXPECT_EQ(loaded->Serialize(nullptr), data);
    }
}

// A file that cannot be read leaves the sound that was loaded, and says why.
TEST_F(AudioPlayerTest, AFailedLoadKeepsTheLoadedSound)
{
    player->LoadWAV(tone("good.wav"));
    const ALuint buffer = player->buffer;
    const ALuint source = player->source;
    const ALint size = bufferValue(buffer, AL_SIZE);
    const auto broken = folder / "broken.wav";
    // Format tag 3 is not PCM, so the loader rejects the file after it has been opened.
    WavBuilder().Format(3, 1, 22050, 32).Data("abcd").Write(broken);

    player->LoadWAV(broken.string());
    const std::string reason =
        "Unsupported audio format 3 in WAV file: " + broken.string() + " (only PCM can be played)";
    EXPECT_TRUE(log.Contains(reason, spdlog::level::err));
    EXPECT_EQ(player->GetProblem(), reason);
    // The buffer and source names and the buffer's byte size are unchanged, so the old sound is
    // still in place.
    EXPECT_EQ(player->buffer, buffer);
    EXPECT_EQ(player->source, source);
    EXPECT_EQ(bufferValue(buffer, AL_SIZE), size);
    // The old sound still plays after the failed load.
    player->Play();
    EXPECT_EQ(sourceValue(source, AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(AudioPlayerTest, PlayWithoutASoundSaysWhy)
{
    const std::string missing = (folder / "missing.wav").string();
    // A path that does not exist fails to open; the path is still kept.
    player->Deserialize({{"audioFilePath", missing}}, nullptr);
    EXPECT_TRUE(log.Contains("Failed to open audio file: " + missing, spdlog::level::err));
    // With no source, Play only logs a warning and Stop does nothing. Neither call creates a
    // source.
    player->Play();
    player->Stop();
    EXPECT_EQ(player->source, 0u);
    EXPECT_TRUE(
        log.Contains("Cannot play " + missing + ": Failed to open audio file: " + missing, spdlog::level::warn));
    // The failed path is still stored, so saving does not lose what the user chose.
    EXPECT_EQ(player->Serialize(nullptr), json({{"audioFilePath", missing}}));

    auto empty = makePlayer();
    // An empty path also fails to open and logs the message with nothing after it; no buffer is
    // created.
    empty->Deserialize({{"audioFilePath", ""}}, nullptr);
    EXPECT_TRUE(log.Contains("Failed to open audio file: ", spdlog::level::err));
    EXPECT_EQ(empty->buffer, 0u);
}

TEST_F(AudioPlayerTest, PlayingAgainRestartsFromTheBeginningAndStopStops)
{
    // A 3 s tone, so playback is still running after the 400 ms wait.
    player->LoadWAV(tone("long.wav", 3.0));
    player->Play();
    wait(400);
    ALfloat first = 0.0f;
    alGetSourcef(player->source, AL_SEC_OFFSET, &first);
    // After about 400 ms of playback, the offset should be past 0.2 s.
    EXPECT_GT(first, 0.2f);
    // Playing a source that is already playing rewinds it, so the new offset is below the first.
    player->Play();
    ALfloat second = 1.0f;
    alGetSourcef(player->source, AL_SEC_OFFSET, &second);
    EXPECT_LT(second, first);
    EXPECT_EQ(sourceValue(player->source, AL_SOURCE_STATE), AL_PLAYING);
    player->Stop();
    EXPECT_EQ(sourceValue(player->source, AL_SOURCE_STATE), AL_STOPPED);
}

// The stored path is the one given; a relative one is found in the open project.
TEST_F(AudioPlayerTest, RelativePathsAreTakenFromTheOpenProject)
{
    tone("assets/audio/blip.wav");
    // The project file lies in the temporary folder, so relative audio paths are resolved against
    // that folder.
    Application::Get().SetProject(std::make_shared<Corvantis::Project::Project>(folder / "project.corvantis"));
    const json data = {{"audioFilePath", "assets/audio/blip.wav"}};
    player->Deserialize(data, nullptr);
    EXPECT_NE(player->buffer, 0u);
    EXPECT_EQ(player->Serialize(nullptr), data);
    // Application is a process-wide singleton; clearing the project keeps it from affecting later
    // tests.
    Application::Get().SetProject(nullptr);
}

// Names made on the old device mean nothing on the new one: the player loads
// its file again there, and plays.
TEST_F(AudioPlayerTest, AfterADeviceSwitchThePlayerPlaysOnTheNewDevice)
{
    player->LoadWAV(tone("switch.wav"));
    const ALint size = bufferValue(player->buffer, AL_SIZE);
    // Switches to the device named "OpenAL Soft". The player must then hold a valid source and
    // buffer on the new device.
    ASSERT_TRUE(AudioDevice::Get().SwitchDevice("OpenAL Soft"));
    ASSERT_NE(player->source, 0u);
    EXPECT_TRUE(alIsSource(player->source));
    EXPECT_TRUE(alIsBuffer(player->buffer));
    // Same byte size as before the switch: the file was loaded again, not replaced by an empty
    // buffer.
    EXPECT_EQ(bufferValue(player->buffer, AL_SIZE), size);
    EXPECT_EQ(sourceValue(player->source, AL_BUFFER), static_cast<ALint>(player->buffer));
    player->Play();
    EXPECT_EQ(sourceValue(player->source, AL_SOURCE_STATE), AL_PLAYING);
    // No OpenAL error is pending after the calls on the new device.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// The inspector as the user meets it: a file that is gone, Play pressed anyway,
// then another file chosen in the file dialog, which starts in the open project,
// and played. The chosen file lies in the project and is stored relative to it.
TEST_F(AudioPlayerTest, InspectorSaysWhyPlayDoesNothingAndLoadsAChosenFile)
{
    tone("sounds/chosen.wav");
    // The default project path is set to "/" so that a dialog opening in the temporary folder
    // shows the open project is chosen over the default.
    Corvantis::EngineConfig::GetData().defaultProjectPath = "/";
    Application::Get().SetProject(std::make_shared<Corvantis::Project::Project>(folder / "project.corvantis"));
    const std::string missing = (folder / "gone.wav").string();
    player->Deserialize({{"audioFilePath", missing}}, nullptr);

    ImGuiHeadless gui;
    const auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 400.0f));
        ImGui::Begin("Details");
        player->DrawInspector(nullptr);
        ImGui::End();
    };
    // Two frames let ImGui lay out the window before items are looked up by label.
    gui.Frames(2, draw);
    // Play with a missing file: the only effect is the warning, and the source stays 0.
    ASSERT_TRUE(gui.ClickItem("Details", ICON_CI_PLAY " Play", draw));
    EXPECT_TRUE(
        log.Contains("Cannot play " + missing + ": Failed to open audio file: " + missing, spdlog::level::warn));
    EXPECT_EQ(player->source, 0u);

    // The Load button is offered while the player has no sound.
    ASSERT_TRUE(gui.ClickItem("Details", ICON_CI_FOLDER_OPENED " Load Audio File", draw));
    gui.Frames(2, draw);
    FileDialog& dialog = FileDialog::Get();
    ASSERT_TRUE(dialog.IsOpened(AudioPlayer::DialogKey));
    // The dialog starts in the folder of the open project's file.
    EXPECT_EQ(dialog.GetCurrentPath(), folder.Path().string());
    const auto rect = gui.FindItem(dialog.WindowName(), std::string(FileDialog::FolderIcon) + " sounds");
    ASSERT_TRUE(rect);
    // Two clicks on the folder entry open it as a double-click; the next frame draws its contents.
    gui.Click(rect->GetCenter().x, rect->GetCenter().y, draw);
    gui.Click(rect->GetCenter().x, rect->GetCenter().y, draw);
    gui.Frame(draw);
    ASSERT_TRUE(gui.ClickItem(dialog.WindowName(), std::string(FileDialog::FileIcon) + " chosen.wav", draw));
    ASSERT_TRUE(gui.ClickItem(dialog.WindowName(), "Open", draw));
    gui.Frames(2, draw);

    EXPECT_FALSE(dialog.IsOpened());
    // The chosen file lies inside the project, so it is stored relative to the project folder.
    EXPECT_EQ(player->Serialize(nullptr), json({{"audioFilePath", "sounds/chosen.wav"}}));
    ASSERT_NE(player->source, 0u);
    // Once a sound is loaded, the inspector shows Stop and hides the Load button.
    EXPECT_TRUE(gui.FindItem("Details", ICON_CI_ERROR " Stop"));
    EXPECT_FALSE(gui.FindItem("Details", ICON_CI_FOLDER_OPENED " Load Audio File"))
        << "a loaded player offers no other file";
    ASSERT_TRUE(gui.ClickItem("Details", ICON_CI_PLAY " Play", draw));
    EXPECT_EQ(sourceValue(player->source, AL_SOURCE_STATE), AL_PLAYING);
    ASSERT_TRUE(gui.ClickItem("Details", ICON_CI_ERROR " Stop", draw));
    EXPECT_EQ(sourceValue(player->source, AL_SOURCE_STATE), AL_STOPPED);
    // Clears the project again so that the singleton state does not leak into other tests.
    Application::Get().SetProject(nullptr);
}

// What the output device really plays, captured by the audio library's WAV
// writer: a 440 Hz tone at half of full scale comes out at 440 Hz and that
// level, and ends when it is stopped, long before the file's end.
TEST(AudioPlayerOutput, APlayedToneIsHeardAtItsFrequencyAndLevelUntilStopped)
{
    // The capture must come before the process's first audio call.
    RunInFreshProcess([] {
        // Created first, before any OpenAL call in this process, so output goes to the capture's
        // WAV writer.
        AudioCapture capture;
        SettingsFolder settings;
        LogCapture log;
        ASSERT_TRUE(AudioDevice::Get().IsOpen());
        // The capture routes output to OpenAL Soft's wave-writer device.
        EXPECT_EQ(AudioDevice::Get().GetDeviceName(), "Wave File Writer");
        TempDir folder;
        const auto file = folder / "a440.wav";
        // A 3 s, 440 Hz tone at half of full scale, at the capture's sample rate.
        TempDir::WriteFile(
            file,
            WavBuilder::Pcm16File(1, AudioCapture::Rate, WavBuilder::Tone16(440.0, 0.5, AudioCapture::Rate, 3.0)));
        auto player = makePlayer();
        player->LoadWAV(file.string());
        ASSERT_NE(player->source, 0u);

        // Waits before Play, plays for 600 ms, then waits after Stop, so silence is captured on
        // both sides of the tone.
        wait(200);
        player->Play();
        wait(600);
        player->Stop();
        wait(800);

        const std::vector<std::int16_t> samples = capture.Samples();
        // More than one second of samples must be captured; the waits add up to 1.6 s.
        ASSERT_GT(samples.size(), AudioCapture::Rate);
        const AudioCapture::Tone heard = AudioCapture::Measure(samples);
        EXPECT_NEAR(heard.frequency, 440.0, 1.0);
        // A sine wave of amplitude 0.5 has an RMS of 0.5 / √2, about 0.354.
        EXPECT_NEAR(heard.rms, 0.5 / std::sqrt(2.0), 0.01);
        // Played for 0.6 s of a 3 s file (more when the machine is slow to wake the test).
        EXPECT_GT(heard.Seconds(), 0.5);
        EXPECT_LT(heard.Seconds(), 2.0) << "Stop ends the sound";
        // More than 0.2 s (Rate / 5 samples) after the last tone sample, which shows that Stop
        // silenced the source.
        EXPECT_GT(samples.size() - heard.last, AudioCapture::Rate / 5) << "silence after Stop";
    });
}
