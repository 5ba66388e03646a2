/*
 * Routes the audio library's mixed output into a WAV file and reads it back for tests. The
 * constructor writes a configuration into a temporary folder and points the library at it through
 * the environment, so the output file exists only once the library has opened a device. Samples
 * walks the RIFF chunks of whatever has been written so far. Measure reduces a run of samples to
 * its loud stretch, frequency and RMS level.
 */
#include "support/AudioCapture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

AudioCapture::AudioCapture() : file(folder / "output.wav")
{
    const std::filesystem::path config = folder / "alsoft.conf";
    TempDir::WriteFile(config,
                       "[general]\n"
                       "drivers = wave\n"
                       "channels = mono\n"
                       "sample-type = int16\n"
                       "frequency = 44100\n"
                       "dither = false\n"
                       "output-limiter = false\n"
                       "[wave]\n"
                       "file = " +
                           file.string() + "\n");
    // The last argument of 1 replaces any ALSOFT_CONF already set in the environment.
    setenv("ALSOFT_CONF", config.c_str(), 1);
    // The test script picks the silent backend for the whole suite; this
    // configuration must win.
    unsetenv("ALSOFT_DRIVERS");
}

std::vector<std::int16_t> AudioCapture::Samples() const
{
    const std::string bytes = TempDir::ReadFile(file);
    // The first 12 bytes are the RIFF header; each chunk after it is a 4-byte id followed by a
    // 4-byte size, which is copied as it lies in host byte order.
    std::size_t offset = 12;
    while (offset + 8 <= bytes.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + offset + 4, 4);
        if (bytes.compare(offset, 4, "data") == 0) {
            const std::size_t start = offset + 8;
            // The data chunk's own size field is not used: every byte after its header is taken,
            // and an odd trailing byte is dropped by the halving.
            std::vector<std::int16_t> samples((bytes.size() - start) / 2);
            std::memcpy(samples.data(), bytes.data() + start, samples.size() * 2);
            return samples;
        }
        // Chunks are padded to an even length, so a chunk of size 5 moves the offset on by 8 + 5 +
        // 1 = 14.
        offset += 8 + static_cast<std::size_t>(size) + (size & 1u);
    }
    // An empty or short file, or one with no data chunk yet, gives no samples.
    return {};
}

AudioCapture::Tone AudioCapture::Measure(const std::vector<std::int16_t>& samples, int threshold)
{
    Tone tone;
    bool found = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > threshold) {
            if (!found)
                tone.first = i;
            tone.last = i;
            found = true;
        }
    }
    // No loud sample, or only one, gives a Tone whose fields are all zero.
    if (!found || tone.last == tone.first)
        return {};
    std::size_t rising = 0;
    std::size_t firstRise = 0;
    std::size_t lastRise = 0;
    double sum = 0.0;
    for (std::size_t i = tone.first; i <= tone.last; ++i) {
        const double value = samples[i] / 32768.0;
        sum += value * value;
        // A rising crossing is a step from a negative sample to one at or above zero, counted only
        // inside the loud stretch.
        if (i > tone.first && samples[i - 1] < 0 && samples[i] >= 0) {
            if (rising == 0)
                firstRise = i;
            lastRise = i;
            ++rising;
        }
    }
    // Samples are scaled so that full scale is 1, and the mean of their squares is taken over the
    // inclusive stretch.
    tone.rms = std::sqrt(sum / static_cast<double>(tone.last - tone.first + 1));
    if (rising > 1)
        tone.frequency = static_cast<double>(rising - 1) * Rate / static_cast<double>(lastRise - firstRise);
    return tone;
}
