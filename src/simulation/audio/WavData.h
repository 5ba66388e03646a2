#pragma once

#include <cstdint>
#include <vector>

namespace Corvantis::Audio {

// The sound of one WAV file, ready to be handed to an audio buffer.
struct WavData {
    // The fields of the file's "fmt " chunk.
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    // As the file stores its samples; 24-bit samples are delivered as 16-bit.
    std::uint16_t bitsPerSample = 0;
    // Whole frames of interleaved samples: unsigned 8-bit when bitsPerSample is 8,
    // else signed 16-bit little-endian.
    std::vector<std::uint8_t> samples;

    // The audio library's buffer format for the samples (AL_FORMAT_MONO8,
    // MONO16, STEREO8 or STEREO16).
    int BufferFormat() const;
};

} // namespace Corvantis::Audio
