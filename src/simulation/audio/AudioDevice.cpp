#include "simulation/audio/AudioDevice.h"

#include "app/config/EngineConfig.h"
#include "app/platform/ReservedThread.h"
#include "simulation/audio/AudioDeviceListener.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <iostream>
#include <utility>

namespace Corvantis::Audio {

AudioDevice& AudioDevice::instance()
{
    static AudioDevice device;
    return device;
}

void AudioDevice::Open(Corvantis::Platform::ReservedThread* thread)
{
    AudioDevice& device = instance();
    std::call_once(device.openOnce, [&device, thread] {
        // Read here: the settings belong to the main thread.
        std::string wanted = EngineConfig::GetData().audioOutputDevice;
        if (thread == nullptr)
            device.open(wanted);
        else
            device.opened = thread->Run([&device, wanted = std::move(wanted)] { device.open(wanted); }).share();
    });
}

AudioDevice& AudioDevice::Get()
{
    Open();
    AudioDevice& device = instance();
    if (device.opened.valid())
        device.opened.wait();
    return device;
}

AudioDevice::~AudioDevice()
{
    if (context != nullptr)
        std::cout << "Closing OpenAL context" << std::endl;
    closeCurrent();
}

void AudioDevice::open(const std::string& wanted)
{
    // An empty setting is handed over as it is: the audio library takes it for
    // the default device.
    device = alcOpenDevice(wanted.c_str());
    if (device != nullptr) {
        if (const std::string name = nameOf(device); !name.empty())
            std::cout << "Using audio device: " << name << std::endl;
        else
            std::cerr << "Failed to get audio device name." << std::endl;
    } else {
        spdlog::warn("Cannot open the audio output device \"{}\"; trying the default device", wanted);
        device = alcOpenDevice(nullptr);
    }
    // Without a device there is nothing to make a context on.
    if (device != nullptr) {
        context = alcCreateContext(device, nullptr);
        if (context != nullptr)
            std::cout << "Created OpenAL Context" << std::endl;
    }
    if (const ALCenum code = alcGetError(device); code != ALC_NO_ERROR)
        spdlog::error("OpenAL error: {}", code);
    if (context != nullptr && alcMakeContextCurrent(context) == ALC_FALSE) {
        alcDestroyContext(context);
        context = nullptr;
    }
    if (context == nullptr) {
        closeCurrent();
        spdlog::error("No audio output device could be opened; the editor runs without sound");
        return;
    }
    deviceName = nameOf(device);
}

std::vector<std::string> AudioDevice::GetDevices()
{
    const ALCchar* list = alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
    if (list == nullptr) {
        spdlog::error("No audio devices found on system");
        return {};
    }
    // Names one after the other, each ended by NUL, the list by an empty name.
    std::vector<std::string> names;
    for (const ALCchar* name = list; *name != '\0'; name += names.back().size() + 1)
        names.emplace_back(name);
    return names;
}

bool AudioDevice::SwitchDevice(const char* name)
{
    const std::string requested = name != nullptr ? name : "";
    if (context != nullptr && nameOf(alcGetContextsDevice(context)) == requested)
        return true;

    ALCdevice* newDevice = alcOpenDevice(name);
    if (newDevice == nullptr) {
        std::cerr << "Failed to open new device: " << requested << std::endl;
        return false;
    }
    ALCcontext* newContext = alcCreateContext(newDevice, nullptr);
    if (newContext == nullptr) {
        std::cerr << "Failed to create context for new device: " << requested << std::endl;
        alcCloseDevice(newDevice);
        return false;
    }
    // Buffers and sources go while the context they were made in is current.
    notify(&AudioDeviceListener::ReleaseAudioObjects);
    if (alcMakeContextCurrent(newContext) == ALC_FALSE) {
        std::cerr << "Failed to make new context current for device: " << requested << std::endl;
        alcDestroyContext(newContext);
        alcCloseDevice(newDevice);
        alcMakeContextCurrent(context);
        notify(&AudioDeviceListener::RecreateAudioObjects);
        return false;
    }
    ALCcontext* oldContext = std::exchange(context, newContext);
    ALCdevice* oldDevice = std::exchange(device, newDevice);
    if (oldContext != nullptr)
        alcDestroyContext(oldContext);
    if (oldDevice != nullptr)
        alcCloseDevice(oldDevice);
    deviceName = nameOf(device);
    std::cout << "Successfully switched to device: " << requested << std::endl;
    notify(&AudioDeviceListener::RecreateAudioObjects);
    return true;
}

bool AudioDevice::SelectOutputDevice(const std::string& name)
{
    if (!SwitchDevice(name.c_str()))
        return false;
    EngineConfig::GetData().audioOutputDevice = name;
    spdlog::info("Selected device: {}", name);
    return true;
}

void AudioDevice::AddListener(AudioDeviceListener* listener)
{
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void AudioDevice::RemoveListener(AudioDeviceListener* listener) { std::erase(listeners, listener); }

std::string AudioDevice::nameOf(ALCdevice* device)
{
    if (device == nullptr)
        return "";
    // The audio library answers the plain device query of an open device with its
    // own generic name; the device's name as GetDevices lists it comes from the
    // query of the full device list.
    const ALCchar* name = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
    if (name == nullptr || *name == '\0')
        name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    return name != nullptr ? name : "";
}

void AudioDevice::closeCurrent()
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

void AudioDevice::notify(void (AudioDeviceListener::*event)())
{
    // A listener may add or remove listeners while it is told.
    const std::vector<AudioDeviceListener*> told = listeners;
    for (AudioDeviceListener* listener : told)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            (listener->*event)();
}

} // namespace Corvantis::Audio
