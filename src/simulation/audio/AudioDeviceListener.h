#pragma once

namespace Corvantis::Audio {

// Something that holds buffers or sources of the audio output's current context.
// Those names belong to the device they were made on: when the output device is
// switched, each listener is told to let go of them while the old context is
// still current, and to make them again once the new one is.
class AudioDeviceListener {
public:
    virtual ~AudioDeviceListener() = default;

    // Deletes every buffer and source made in the current context.
    virtual void ReleaseAudioObjects() = 0;
    // Makes them again in the (new) current context.
    virtual void RecreateAudioObjects() = 0;
};

} // namespace Corvantis::Audio
