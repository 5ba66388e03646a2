#include "simulation/audio/WavData.h"

#include <AL/al.h>

namespace Corvantis::Audio {

int WavData::BufferFormat() const
{
    if (channels == 1)
        return bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

} // namespace Corvantis::Audio
