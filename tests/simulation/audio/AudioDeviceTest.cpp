#include "simulation/audio/AudioDevice.h"
#include "app/config/EngineConfig.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
    setenv("ALSOFT_DRIVERS", "null", 1);
    SettingsFolder settings;
    LogCapture log;
    Corvantis::EngineConfig::GetData().audioOutputDevice = "No Such Output 42";
    AudioDevice& device = AudioDevice::Get();
    EXPECT_TRUE(device.IsOpen());
    EXPECT_NE(device.GetDeviceName(), "No Such Output 42");
    EXPECT_TRUE(log.Contains("No Such Output 42", spdlog::level::warn));
}

TEST(AudioDevice, NoDeviceAtAllIsLoggedAndTheEditorCarriesOn)
{
    setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
    SettingsFolder settings;
    LogCapture log;
    EXPECT_FALSE(AudioDevice::Get().IsOpen());
    EXPECT_TRUE(log.Contains("No audio output device", spdlog::level::err));
}
