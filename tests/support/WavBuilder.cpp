/*
 * Appends chunks to a body string and adds the RIFF header only when Bytes or Write is called, so
 * the RIFF size covers every chunk added. Numbers are written little-endian through Le16 and Le32.
 */
#include "support/WavBuilder.h"

#include "support/TempDir.h"

#include <cmath>
#include <numbers>

WavBuilder& WavBuilder::Chunk(const std::string& id, const std::string& content, std::optional<std::uint32_t> claimed,
                              bool pad)
{
    body += id;
    body += Le32(claimed.value_or(static_cast<std::uint32_t>(content.size())));
    body += content;
    // The pad byte is not counted in the size field: 3 bytes of content give size 3 and 12 bytes
    // in all.
    if (pad && content.size() % 2 == 1)
        body += '\0';
    return *this;
}

WavBuilder& WavBuilder::Format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                               const std::string& extra)
{
    // Two channels of 16 bits give block align 4; at 44100 Hz the byte rate is then 176400.
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * (bits / 8));
    return Chunk("fmt ",
                 Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * blockAlign) + Le16(blockAlign) + Le16(bits) +
                     extra);
}

WavBuilder& WavBuilder::ExtensibleFormat(std::uint16_t subFormat, std::uint16_t channels, std::uint32_t rate,
                                         std::uint16_t bits)
{
    // cbSize, valid bits, channel mask, then the sub-format GUID whose first two
    // bytes are the format tag.
    const std::string guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    // The 22 bytes of extension; stereo gets channel mask 3 and any other channel count 4.
    return Format(0xFFFE, channels, rate, bits,
                  Le16(22) + Le16(bits) + Le32(channels == 2 ? 3 : 4) + Le16(subFormat) + guidTail);
}

std::string WavBuilder::Bytes(std::optional<std::uint32_t> riffSize) const
{
    // The 4 counts "WAVE": a PCM file of 4 sample bytes has a 24-byte format chunk and a 12-byte
    // data chunk, so RIFF size 40 and 48 bytes in all.
    return "RIFF" + Le32(riffSize.value_or(static_cast<std::uint32_t>(4 + body.size()))) + "WAVE" + body;
}

void WavBuilder::Write(const std::filesystem::path& file, std::optional<std::uint32_t> riffSize) const
{
    TempDir::WriteFile(file, Bytes(riffSize));
}

std::string WavBuilder::Pcm16File(std::uint16_t channels, std::uint32_t rate, const std::string& samples)
{
    return WavBuilder().Format(1, channels, rate, 16).Data(samples).Bytes();
}

std::string WavBuilder::Tone16(double frequency, double amplitude, std::uint32_t rate, double seconds,
                               std::uint16_t channels)
{
    // Frames are truncated: 0.5 s at 8000 Hz gives 4000 frames, 16000 bytes in stereo.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::string samples;
    samples.reserve(frames * channels * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
        const auto sample = static_cast<std::int16_t>(std::lround(value * 32767.0));
        for (std::uint16_t c = 0; c < channels; ++c)
            samples += Le16(static_cast<std::uint16_t>(sample));
    }
    return samples;
}

std::string WavBuilder::Le16(std::uint16_t value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// Low half first: 0x12345678 becomes the bytes 78 56 34 12.
std::string WavBuilder::Le32(std::uint32_t value) { return Le16(value & 0xFFFF) + Le16(value >> 16); }
