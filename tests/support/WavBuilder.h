#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The bytes of a WAV file, chunk by chunk, for readers to be tested against:
// sizes may be told truthfully or not, so broken files are as easy to make as
// good ones.
class WavBuilder {
public:
    // A chunk whose size field claims `claimed` bytes (the content's own size
    // when not given), followed by a pad byte when the content's size is odd and
    // pad is set.
    WavBuilder& Chunk(const std::string& id, const std::string& content, std::optional<std::uint32_t> claimed = {},
                      bool pad = true);
    // A plain "fmt " chunk: format tag, channels, sample rate, bits per sample;
    // byte rate and block align follow from them. extra is appended (and counted).
    WavBuilder& Format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                       const std::string& extra = "");
    // An extensible "fmt " chunk (tag 0xFFFE) whose sample format is subFormat.
    WavBuilder& ExtensibleFormat(std::uint16_t subFormat, std::uint16_t channels, std::uint32_t rate,
                                 std::uint16_t bits);
    WavBuilder& Data(const std::string& samples) { return Chunk("data", samples); }

    // "RIFF", the RIFF size (the true one when not given), "WAVE", the chunks.
    std::string Bytes(std::optional<std::uint32_t> riffSize = {}) const;
    void Write(const std::filesystem::path& file, std::optional<std::uint32_t> riffSize = {}) const;

    // A whole 16-bit PCM file of the samples.
    static std::string Pcm16File(std::uint16_t channels, std::uint32_t rate, const std::string& samples);
    // A sine tone as signed 16-bit little-endian samples, the same in every channel;
    // amplitude 1 is full scale.
    static std::string Tone16(double frequency, double amplitude, std::uint32_t rate, double seconds,
                              std::uint16_t channels = 1);
    static std::string Le16(std::uint16_t value);
    static std::string Le32(std::uint32_t value);

private:
    std::string body;
};
