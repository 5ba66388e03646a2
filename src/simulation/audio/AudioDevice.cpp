#include "simulation/audio/AudioDevice.h"

#include "app/config/EngineConfig.h"

#include <AL/alc.h>
#include <spdlog/spdlog.h>

namespace Corvantis::Audio {

AudioDevice& AudioDevice::Get()
{
    static AudioDevice instance;
    return instance;
}

AudioDevice::AudioDevice()
{
    const std::string wanted = EngineConfig::GetData().audioOutputDevice;
    if (!wanted.empty()) {
        if (open(wanted.c_str()))
            return;
        spdlog::warn("Cannot open the audio output device \"{}\"; trying the default device", wanted);
    }
    if (!open(nullptr))
        spdlog::error("No audio output device could be opened; the editor runs without sound");
}

AudioDevice::~AudioDevice() { close(); }

bool AudioDevice::open(const char* name)
{
    device = alcOpenDevice(name);
    if (device == nullptr)
        return false;
    context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        spdlog::error("Cannot create an audio context on \"{}\" (error {})", name != nullptr ? name : "default",
                      alcGetError(device));
        close();
        return false;
    }
    const ALCchar* reported = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
    if (reported == nullptr)
        reported = alcGetString(device, ALC_DEVICE_SPECIFIER);
    deviceName = reported != nullptr ? reported : "";
    spdlog::info("Audio output: {}", deviceName);
    return true;
}

void AudioDevice::close()
{
    if (context != nullptr) {
        if (alcGetCurrentContext() == context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device != nullptr) {
        alcCloseDevice(device);
        device = nullptr;
    }
    deviceName.clear();
}

} // namespace Corvantis::Audio
