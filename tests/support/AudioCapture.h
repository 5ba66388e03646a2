#pragma once

#include "support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

// Sends the audio library's output into a WAV file instead of a sound card: a
// configuration file named by ALSOFT_CONF selects the library's "wave" writer,
// which mixes in real time (mono, signed 16-bit, 44100 Hz) for as long as the
// output device is open. Make it before the first audio call of the process.
class AudioCapture {
public:
    static constexpr std::uint32_t Rate = 44100;

    AudioCapture();

    const std::filesystem::path& File() const { return file; }
    // Every sample written so far (the writer finishes its header only when the
    // device closes, so everything after the data chunk's header is taken).
    std::vector<std::int16_t> Samples() const;

    // What a stretch of output sounds like: the first and last sample louder
    // than the threshold, and between them the frequency (from rising zero
    // crossings) and the RMS level as a fraction of full scale. All 0 when no
    // sample is that loud.
    struct Tone {
        std::size_t first = 0;
        std::size_t last = 0;
        double frequency = 0.0;
        double rms = 0.0;
        double Seconds() const { return static_cast<double>(last - first) / Rate; }
    };
    static Tone Measure(const std::vector<std::int16_t>& samples, int threshold = 300);

private:
    TempDir folder;
    std::filesystem::path file;
};
