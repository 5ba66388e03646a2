#include "simulation/audio/WavReader.h"

#include "app/platform/FileLimits.h"
#include "app/platform/RegularFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace Corvantis::Audio {

namespace {

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatExtensible = 0xFFFE;
// The "fmt " fields every file has; the extensible format adds 24 bytes whose
// last 16 name the sample format, the first two of them its format tag.
constexpr std::uint32_t BasicFormatSize = 16;
constexpr std::uint32_t ExtensibleFormatSize = 40;
constexpr std::size_t SubFormatOffset = 24;

std::uint16_t read16(const unsigned char* bytes) { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }

std::uint32_t read32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool isId(const unsigned char* bytes, const char* id) { return std::memcmp(bytes, id, 4) == 0; }

} // namespace

bool WavReader::Read(const std::filesystem::path& path)
{
    pathText = path.string();
    formatTag = 0;
    data = WavData{};
    error.clear();

    Platform::RegularFile file;
    if (!file.Open(path))
        return fail(file.Error() == std::string(Platform::RegularFile::NotRegular)
                        ? fmt::format("Not a regular file: {}", pathText)
                        : fmt::format("Failed to open audio file: {}", pathText));
    std::array<unsigned char, 12> header{};
    const std::size_t got = file.ReadAt(0, header.data(), header.size());
    if (got < 4 || !isId(header.data(), "RIFF"))
        return fail(fmt::format("Not a RIFF file: {}", pathText));
    if (got < 12 || !isId(header.data() + 8, "WAVE"))
        return fail(fmt::format("Not a WAVE file: {}", pathText));

    if (!walkChunks(file))
        return false;
    if (data.samples.empty())
        return fail(fmt::format("Failed to find audio data in WAV file: {}", pathText));
    if (!checkFormat())
        return false;
    keepWholeFrames();
    if (data.samples.empty())
        return fail(fmt::format("Failed to find audio data in WAV file: {}", pathText));
    if (data.bitsPerSample == 24)
        convert24To16();
    return true;
}

bool WavReader::walkChunks(Platform::RegularFile& file)
{
    const std::uint64_t end = file.Size();
    std::uint64_t offset = 12;
    while (offset + 8 <= end) {
        std::array<unsigned char, 8> chunk{};
        if (file.ReadAt(offset, chunk.data(), chunk.size()) != chunk.size())
            break;
        const std::uint32_t size = read32(chunk.data() + 4);
        const std::uint64_t content = offset + 8;
        const std::uint64_t available = end - content;
        if (isId(chunk.data(), "fmt ")) {
            const ChunkResult result = readFormat(file, content, size, available);
            if (result == ChunkResult::Refuse)
                return false;
            if (result == ChunkResult::Stop)
                break;
        } else if (isId(chunk.data(), "data") && readSamples(file, content, size, available) == ChunkResult::Refuse) {
            return false;
        }
        // A chunk of odd size is followed by a pad byte. The sum cannot overflow:
        // both parts are below 2^33.
        offset = content + size + (size & 1u);
    }
    return true;
}

WavReader::ChunkResult WavReader::readFormat(Platform::RegularFile& file, std::uint64_t offset, std::uint32_t size,
                                             std::uint64_t available)
{
    if (size < BasicFormatSize) {
        fail(fmt::format("Invalid fmt chunk of {} bytes in WAV file: {}", size, pathText));
        return ChunkResult::Refuse;
    }
    std::array<unsigned char, ExtensibleFormatSize> fields{};
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>({size, ExtensibleFormatSize, available}));
    const std::size_t got = file.ReadAt(offset, fields.data(), wanted);
    if (got < BasicFormatSize)
        return ChunkResult::Stop;
    formatTag = read16(fields.data());
    data.channels = read16(fields.data() + 2);
    data.sampleRate = read32(fields.data() + 4);
    data.bitsPerSample = read16(fields.data() + 14);
    // The extensible format names the real sample format further on; without
    // that part it stays unknown and is refused.
    if (formatTag == FormatExtensible && got >= ExtensibleFormatSize)
        formatTag = read16(fields.data() + SubFormatOffset);
    return ChunkResult::Next;
}

WavReader::ChunkResult WavReader::readSamples(Platform::RegularFile& file, std::uint64_t offset, std::uint32_t size,
                                              std::uint64_t available)
{
    if (size > available) {
        fail(fmt::format("WAV file {} is cut short: its data chunk declares {} bytes, but only {} are in the file",
                         pathText, size, available));
        return ChunkResult::Refuse;
    }
    if (size > Platform::FileLimits::Sound) {
        fail(fmt::format("WAV file {} holds too long a sound: {}", pathText,
                         Platform::FileLimits::TooLarge(size, Platform::FileLimits::Sound)));
        return ChunkResult::Refuse;
    }
    data.samples.resize(size);
    data.samples.resize(file.ReadAt(offset, data.samples.data(), data.samples.size()));
    return ChunkResult::Next;
}

bool WavReader::checkFormat()
{
    if (data.channels != 1 && data.channels != 2)
        return fail(fmt::format("Unsupported number of channels: {}", data.channels));
    if (formatTag != FormatPcm)
        return fail(
            fmt::format("Unsupported audio format {} in WAV file: {} (only PCM can be played)", formatTag, pathText));
    if (data.bitsPerSample != 8 && data.bitsPerSample != 16 && data.bitsPerSample != 24)
        return fail(fmt::format("Unsupported bits per sample: {} in WAV file: {} (8, 16 and 24 can be played)",
                                data.bitsPerSample, pathText));
    if (data.sampleRate == 0)
        return fail(fmt::format("Invalid sample rate of 0 Hz in WAV file: {}", pathText));
    return true;
}

void WavReader::keepWholeFrames()
{
    const std::size_t frameBytes = static_cast<std::size_t>(data.channels) * (data.bitsPerSample / 8);
    data.samples.resize(data.samples.size() / frameBytes * frameBytes);
}

void WavReader::convert24To16()
{
    // The two high bytes of each little-endian 24-bit sample are its 16-bit value.
    // Written front to back over the same storage: the output never overtakes the input.
    std::uint8_t* bytes = data.samples.data();
    const std::size_t count = data.samples.size() / 3;
    for (std::size_t i = 0; i < count; ++i) {
        bytes[2 * i] = bytes[3 * i + 1];
        bytes[2 * i + 1] = bytes[3 * i + 2];
    }
    data.samples.resize(count * 2);
}

bool WavReader::fail(std::string reason)
{
    error = std::move(reason);
    return false;
}

} // namespace Corvantis::Audio
