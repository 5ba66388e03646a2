#pragma once

#include <AL/alc.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace Corvantis::Platform {
class ReservedThread;
}

namespace Corvantis::Audio {

class AudioDeviceListener;

// The editor's one audio output: the device the setting "audioOutputDevice" names,
// else the system's default, with one context made current for the whole process.
// Without any device the editor runs silent. Progress and device problems are
// printed on standard output and standard error; the log gets what the user must
// know. Main thread only; the opening may run on a worker (see Open).
class AudioDevice {
public:
    // Starts opening the device named in the settings, on the given thread when
    // there is one, else here; only the first call opens, later ones do nothing.
    // The audio library starts a mixing thread of its own, which waits while
    // another library loads (see ReservedThread): start-up opens it on a worker
    // while the OpenGL driver loads. The Application's constructor calls it too, so
    // that the device outlives the Application.
    static void Open(Corvantis::Platform::ReservedThread* thread = nullptr);
    // The instance, opened first if nothing opened it, and waited for when a
    // worker is still opening it.
    static AudioDevice& Get();

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The names of all output devices, in the order the audio library lists them.
    // Empty when there are none, and, with an error line, when the library cannot
    // list them.
    static std::vector<std::string> GetDevices();

    // Makes the named device the output, unless it already is. The new device is
    // opened and given a context before anything of the old one is let go, so a
    // switch that fails keeps the old output as it was. On success every
    // listener's buffers and sources are released in the old context and made
    // again in the new one. Without an open output (none could be opened at
    // start) any name is tried. True when the named device is the output afterwards.
    bool SwitchDevice(const char* name);

    // What the preferences do when the user picks an output device: the switch,
    // and only when it succeeded, the name stored in the setting
    // "audioOutputDevice" (the caller saves the settings) and a log line.
    bool SelectOutputDevice(const std::string& name);

    bool IsOpen() const { return context != nullptr; }
    // The name the audio library reports for the open device; empty when none is open.
    const std::string& GetDeviceName() const { return deviceName; }

    // Listeners are told about every switch until they are removed; adding one
    // twice keeps one entry. A listener must remove itself before it is destroyed.
    void AddListener(AudioDeviceListener* listener);
    void RemoveListener(AudioDeviceListener* listener);

private:
    AudioDevice() = default;
    static AudioDevice& instance();

    // The named device, else the default one; the context made current.
    void open(const std::string& wanted);
    // The name of an open device as GetDevices lists it; empty for none.
    static std::string nameOf(ALCdevice* device);
    void closeCurrent();
    void notify(void (AudioDeviceListener::*event)());

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string deviceName;
    std::vector<AudioDeviceListener*> listeners;
    std::once_flag openOnce;
    // Ready once a worker's opening has ended; not valid when opened in place.
    std::shared_future<void> opened;
};

} // namespace Corvantis::Audio
