#pragma once

#include "simulation/audio/WavData.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace Corvantis::Platform {
class RegularFile;
}

namespace Corvantis::Audio {

// Reads WAV files: a walk over the RIFF chunks after "RIFF" and "WAVE" that takes
// the fields of the "fmt " chunk and the samples of the last "data" chunk, skips
// every other chunk (with its pad byte when its size is odd) and ignores the RIFF
// size. Nothing in the file is trusted: no chunk is read or skipped past the end
// of the file, a data chunk that declares more than the file holds, or more than
// a sound may have (Platform::FileLimits::Sound), is refused before anything is
// allocated for it, so sizes never become allocations larger than the file.
//
// Playable are uncompressed PCM files (also in the extensible format) with one
// or two channels and 8 or 16 bits per sample; 24-bit samples are converted to
// 16 bits. Everything else is refused with a reason.
class WavReader {
public:
    // Reads the file at path. True when it holds sound that can be played, then
    // in Data(); false when not, with Error() saying why in words for the log
    // (Data() is then not meaningful).
    bool Read(const std::filesystem::path& path);

    WavData& Data() { return data; }
    const WavData& Data() const { return data; }
    const std::string& Error() const { return error; }

private:
    enum class ChunkResult { Next, Stop, Refuse };

    // False when a chunk makes the file unreadable (Error says which).
    bool walkChunks(Platform::RegularFile& file);
    ChunkResult readFormat(Platform::RegularFile& file, std::uint64_t offset, std::uint32_t size,
                           std::uint64_t available);
    ChunkResult readSamples(Platform::RegularFile& file, std::uint64_t offset, std::uint32_t size,
                            std::uint64_t available);
    bool checkFormat();
    void keepWholeFrames();
    void convert24To16();
    bool fail(std::string reason);

    std::string pathText;
    std::uint16_t formatTag = 0;
    WavData data;
    std::string error;
};

} // namespace Corvantis::Audio
