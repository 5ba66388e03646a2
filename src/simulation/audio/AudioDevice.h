#pragma once

#include <AL/alc.h>

#include <string>

namespace Corvantis::Audio {

// The editor's one audio output: the device the setting "audioOutputDevice" names,
// else the system's default. Without any device the editor runs silent.
class AudioDevice {
public:
    static AudioDevice& Get();

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsOpen() const { return context != nullptr; }
    // The name the audio library reports for the opened device; empty when none is open.
    const std::string& GetDeviceName() const { return deviceName; }

private:
    AudioDevice();

    bool open(const char* name);
    void close();

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string deviceName;
};

} // namespace Corvantis::Audio
