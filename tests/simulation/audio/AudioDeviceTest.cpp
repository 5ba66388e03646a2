#include "simulation/audio/AudioDevice.h"
#include "app/config/EngineConfig.h"
#include "app/platform/ReservedThread.h"
#include "simulation/audio/AudioDeviceListener.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using Corvantis::Audio::AudioDevice;

TEST(AudioDevice, OpensTheDefaultOutput)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    SettingsFolder settings;
    AudioDevice& device = AudioDevice::Get();
    EXPECT_TRUE(device.IsOpen());
    EXPECT_FALSE(device.GetDeviceName().empty());
    EXPECT_EQ(&device, &AudioDevice::Get());
}

TEST(AudioDevice, UnknownDeviceNameFallsBackToTheDefault)
{
    // The audio library chooses its backend once per process.
    RunInFreshProcess([] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        SettingsFolder settings;
        LogCapture log;
        Corvantis::EngineConfig::GetData().audioOutputDevice = "No Such Output 42";
        AudioDevice& device = AudioDevice::Get();
        EXPECT_TRUE(device.IsOpen());
        EXPECT_NE(device.GetDeviceName(), "No Such Output 42");
        EXPECT_TRUE(log.Contains("No Such Output 42", spdlog::level::warn));
    });
}

// Start-up opens the device on a worker while it goes on reading its files: the
// name is the one set when the opening started, and the first use waits for it.
TEST(AudioDevice, OpenedOnAWorkerWithTheNameSetThenAndWaitedForAtFirstUse)
{
    RunInFreshProcess([] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        SettingsFolder settings;
        LogCapture log;
        Corvantis::Platform::ReservedThread worker;
        Corvantis::EngineConfig::GetData().audioOutputDevice = "No Such Output 42";
        AudioDevice::Open(&worker);
        Corvantis::EngineConfig::GetData().audioOutputDevice = "";
        AudioDevice::Open();
        AudioDevice& device = AudioDevice::Get();
        EXPECT_TRUE(device.IsOpen());
        EXPECT_EQ(device.GetDeviceName(), "No Output");
        EXPECT_TRUE(log.Contains("No Such Output 42", spdlog::level::warn));
    });
}

TEST(AudioDevice, NoDeviceAtAllIsLoggedAndTheEditorCarriesOn)
{
    // The audio library chooses its backend once per process.
    RunInFreshProcess([] {
        setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
        SettingsFolder settings;
        LogCapture log;
        EXPECT_FALSE(AudioDevice::Get().IsOpen());
        EXPECT_TRUE(log.Contains("No audio output device", spdlog::level::err));
    });
}

namespace {

// Notes in which context each switch event arrived.
class RecordingListener : public Corvantis::Audio::AudioDeviceListener {
public:
    struct Event {
        std::string what;
        ALCcontext* context;
        bool operator==(const Event&) const = default;
    };
    void ReleaseAudioObjects() override { events.push_back({"release", alcGetCurrentContext()}); }
    void RecreateAudioObjects() override { events.push_back({"recreate", alcGetCurrentContext()}); }
    std::vector<Event> events;
};

// The silent backend must be chosen before the device opens.
AudioDevice& openSilentOutput()
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    return AudioDevice::Get();
}

class AudioDeviceSwitch : public testing::Test {
protected:
    void SetUp() override
    {
        device.AddListener(&listener);
        oldContext = alcGetCurrentContext();
        ASSERT_NE(oldContext, nullptr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    void TearDown() override { device.RemoveListener(&listener); }
    void endCapture()
    {
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
    }

    SettingsFolder settings;
    LogCapture log;
    AudioDevice& device = openSilentOutput();
    RecordingListener listener;
    ALCcontext* oldContext = nullptr;
    std::string out;
    std::string err;
};

} // namespace

TEST(AudioDevice, TellsOnStandardOutputWhichDeviceItUses)
{
    // The audio library chooses its backend once per process.
    RunInFreshProcess([] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        SettingsFolder settings;
        LogCapture log;
        testing::internal::CaptureStdout();
        AudioDevice::Get();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Using audio device: No Output\nCreated OpenAL Context\n");
        EXPECT_EQ(AudioDevice::Get().GetDeviceName(), "No Output");
    });
}

TEST(AudioDevice, ListsTheOutputDevices)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    EXPECT_EQ(AudioDevice::GetDevices(), std::vector<std::string>{"No Output"});
}

TEST(AudioDevice, AnEmptyDeviceListIsNoError)
{
    // The audio library chooses its backend once per process.
    RunInFreshProcess([] {
        setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
        LogCapture log;
        EXPECT_TRUE(AudioDevice::GetDevices().empty());
        EXPECT_TRUE(log.Lines().empty());
    });
}

TEST_F(AudioDeviceSwitch, SwitchingToTheDeviceInUseChangesNothing)
{
    EXPECT_TRUE(device.SwitchDevice("No Output"));
    endCapture();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(alcGetCurrentContext(), oldContext);
    EXPECT_TRUE(listener.events.empty());
}

// The old output stays, and the settings do not learn a name that does not work.
TEST_F(AudioDeviceSwitch, AFailedSwitchKeepsTheOutputAndTheSetting)
{
    EXPECT_FALSE(device.SelectOutputDevice("Unplugged Speakers"));
    endCapture();
    EXPECT_EQ(err, "Failed to open new device: Unplugged Speakers\n");
    EXPECT_EQ(alcGetCurrentContext(), oldContext);
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.GetDeviceName(), "No Output");
    EXPECT_EQ(Corvantis::EngineConfig::GetData().audioOutputDevice, "");
    EXPECT_TRUE(listener.events.empty());
    EXPECT_FALSE(log.Contains("Selected device"));
}

// "OpenAL Soft" is the audio library's own name for its default device: a second
// device of the one backend the tests have.
TEST_F(AudioDeviceSwitch, ASwitchRemakesWhatListenersMadeOnTheOldDevice)
{
    EXPECT_TRUE(device.SelectOutputDevice("OpenAL Soft"));
    endCapture();
    EXPECT_EQ(out, "Successfully switched to device: OpenAL Soft\n");
    ALCcontext* newContext = alcGetCurrentContext();
    EXPECT_NE(newContext, nullptr);
    EXPECT_NE(newContext, oldContext);
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(listener.events,
              (std::vector<RecordingListener::Event>{{"release", oldContext}, {"recreate", newContext}}));
    EXPECT_EQ(Corvantis::EngineConfig::GetData().audioOutputDevice, "OpenAL Soft");
    EXPECT_TRUE(log.Contains("Selected device: OpenAL Soft", spdlog::level::info));

    device.RemoveListener(&listener);
    listener.events.clear();
    EXPECT_TRUE(device.SwitchDevice("No Output"));
    EXPECT_TRUE(listener.events.empty());
}
