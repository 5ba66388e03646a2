/*
 * Tests WavReader::Read against hand-built RIFF/WAVE byte strings from WavBuilder. Each file is
 * written to a temp folder and read, and the test checks either the Error() text or the decoded
 * Data(): samples, channel count, sample rate and the OpenAL buffer format. The cases cover
 * headers that are refused, damaged but playable files, sizes above FileLimits::Sound that are
 * refused before any allocation, and paths that are not regular files. Every case uses a new
 * reader, so no error text or data carries over from an earlier case.
 */
#include "simulation/audio/WavReader.h"
#include "app/platform/FileLimits.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WavBuilder.h"

#include <AL/al.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <string>

using Corvantis::Audio::WavReader;

namespace {

// This wraps WavBuilder's little-endian 16-bit encoding, so the sample lists below stay short.
const std::string Le16(std::uint16_t value) { return WavBuilder::Le16(value); }

// Four mono 16-bit frames: 1, -2, 3, -4.
const std::string FourFrames = Le16(1) + Le16(0xFFFE) + Le16(3) + Le16(0xFFFC);

} // namespace

// Files the reader must turn down, each with the reason it logs. {} stands for
// the file's path.
TEST(WavReader, RefusesMalformedFilesWithTheirReason)
{
    // Bytes() of a builder that only has a format chunk starts with the 12-byte RIFF header.
    // Dropping those 12 bytes leaves the fmt chunk alone, with its id and size. The huge-fmt case
    // then drops 8 more bytes to keep just the 16-byte body.
    const std::string fmtMono16 = WavBuilder().Format(1, 1, 8000, 16).Bytes().substr(12);
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
    };
    // The RIFF header is 12 bytes, the fmt chunk 8 + 16 and the data header 8, which is how the 4
    // GiB case comes to a 44-byte file. A stereo 16-bit frame takes 4 bytes, so 3 bytes of data
    // hold no whole frame. Without a fmt chunk the channel count stays 0 and is refused like an
    // explicit 0. RIFF pads odd chunks to an even size, so a 3-byte LIST without its pad byte
    // leaves the data chunk where the reader does not find it.
    const Case cases[] = {
        {"empty file", "", "Not a RIFF file: {}"},
        {"truncated in the RIFF id", "RIF", "Not a RIFF file: {}"},
        {"truncated in the RIFF size", "RIFF\x10", "Not a WAVE file: {}"},
        {"truncated in the WAVE id", "RIFF" + WavBuilder::Le32(16) + "WA", "Not a WAVE file: {}"},
        {"other container", "RIFX" + WavBuilder::Le32(4) + "WAVE", "Not a RIFF file: {}"},
        {"not a wave", "RIFF" + WavBuilder::Le32(4) + "AVI ", "Not a WAVE file: {}"},
        {"header only", WavBuilder().Bytes(), "Failed to find audio data in WAV file: {}"},
        {"no fmt chunk", WavBuilder().Data(FourFrames).Bytes(), "Unsupported number of channels: 0"},
        {"0 channels", WavBuilder().Format(1, 0, 8000, 16).Data(FourFrames).Bytes(),
         "Unsupported number of channels: 0"},
        {"3 channels", WavBuilder().Format(1, 3, 8000, 16).Data(FourFrames).Bytes(),
         "Unsupported number of channels: 3"},
        {"32-bit float", WavBuilder().Format(3, 1, 8000, 32).Data(FourFrames).Bytes(),
         "Unsupported audio format 3 in WAV file: {} (only PCM can be played)"},
        {"extensible float", WavBuilder().ExtensibleFormat(3, 2, 8000, 32).Data(FourFrames).Bytes(),
         "Unsupported audio format 3 in WAV file: {} (only PCM can be played)"},
        {"compressed", WavBuilder().Format(2, 1, 8000, 4).Data(FourFrames).Bytes(),
         "Unsupported audio format 2 in WAV file: {} (only PCM can be played)"},
        {"32-bit integer", WavBuilder().Format(1, 1, 8000, 32).Data(FourFrames).Bytes(),
         "Unsupported bits per sample: 32 in WAV file: {} (8, 16 and 24 can be played)"},
        {"12-bit", WavBuilder().Format(1, 1, 8000, 12).Data(FourFrames).Bytes(),
         "Unsupported bits per sample: 12 in WAV file: {} (8, 16 and 24 can be played)"},
        {"sample rate 0", WavBuilder().Format(1, 1, 0, 16).Data(FourFrames).Bytes(),
         "Invalid sample rate of 0 Hz in WAV file: {}"},
        {"fmt shorter than its fields", WavBuilder().Chunk("fmt ", std::string(12, '\1')).Data(FourFrames).Bytes(),
         "Invalid fmt chunk of 12 bytes in WAV file: {}"},
        {"huge fmt chunk", WavBuilder().Chunk("fmt ", fmtMono16.substr(8), 0x7FFFFFF0u).Data(FourFrames).Bytes(),
         "Failed to find audio data in WAV file: {}"},
        {"fmt cut off inside its fields", "RIFF" + WavBuilder::Le32(30) + "WAVEfmt " + WavBuilder::Le32(16) + "\1\0\1",
         "Failed to find audio data in WAV file: {}"},
        // A header never declares more than the file holds.
        {"data size 4 GiB in a 44-byte file",
         WavBuilder().Format(1, 1, 8000, 16).Chunk("data", "", 0xFFFFFFFFu).Bytes(),
         "WAV file {} is cut short: its data chunk declares 4294967295 bytes, but only 0 are in the file"},
        {"data size past the end", WavBuilder().Format(1, 1, 8000, 16).Chunk("data", FourFrames, 0x7FFFFFFFu).Bytes(),
         "WAV file {} is cut short: its data chunk declares 2147483647 bytes, but only 8 are in the file"},
        {"data cut short", WavBuilder().Format(1, 1, 8000, 16).Chunk("data", FourFrames, 1000).Bytes(),
         "WAV file {} is cut short: its data chunk declares 1000 bytes, but only 8 are in the file"},
        {"less than one frame", WavBuilder().Format(1, 2, 8000, 16).Data("\1\2\3").Bytes(),
         "Failed to find audio data in WAV file: {}"},
        {"odd chunk without its pad byte",
         WavBuilder().Format(1, 1, 8000, 16).Chunk("LIST", "abc", {}, false).Data(FourFrames).Bytes(),
         "Failed to find audio data in WAV file: {}"},
    };
    // All cases reuse one path, so a stale file from an earlier case is always overwritten before
    // the read.
    TempDir folder;
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = folder / "broken.wav";
        TempDir::WriteFile(file, c.bytes);
        std::string expected = c.error;
        // The {} placeholder is replaced with the real path, because the messages embed the path
        // as it was passed to Read.
        if (const auto at = expected.find("{}"); at != std::string::npos)
            expected.replace(at, 2, file.string());
        WavReader reader;
        EXPECT_FALSE(reader.Read(file));
        EXPECT_EQ(reader.Error(), expected);
    }
}

// Damaged or unusual files that still hold playable sound are read, and only
// what the file holds is taken.
TEST(WavReader, ReadsUnusualButPlayableFilesSafely)
{
    // Each case gives the exact sample bytes expected, plus the channels and OpenAL format that
    // the header should yield.
    struct Case {
        const char* what;
        std::string bytes;
        std::string samples;
        std::uint16_t channels;
        int format;
    };
    // Seven bytes of 16-bit stereo hold one whole 4-byte frame, so only the first four bytes are
    // kept and the partial frame is dropped.
    const std::string seven = FourFrames.substr(0, 7);
    // The RIFF size field is ignored when it is 0 or larger than the file, and an oversized chunk
    // after the data is never reached. For 24-bit input, the expected 16-bit samples are the upper
    // two bytes of each little-endian 3-byte sample, with the lowest byte dropped.
    const Case cases[] = {
        {"plain", WavBuilder::Pcm16File(1, 8000, FourFrames), FourFrames, 1, AL_FORMAT_MONO16},
        {"RIFF size 0", WavBuilder().Format(1, 1, 8000, 16).Data(FourFrames).Bytes(0), FourFrames, 1, AL_FORMAT_MONO16},
        {"RIFF size past the end", WavBuilder().Format(1, 1, 8000, 16).Data(FourFrames).Bytes(0xFFFFFFFFu), FourFrames,
         1, AL_FORMAT_MONO16},
        {"odd LIST chunk before the data",
         WavBuilder().Format(1, 1, 8000, 16).Chunk("LIST", "INFOx").Data(FourFrames).Bytes(), FourFrames, 1,
         AL_FORMAT_MONO16},
        {"fmt with extra bytes", WavBuilder().Format(1, 1, 8000, 16, std::string("\0\0\7", 3)).Data(FourFrames).Bytes(),
         FourFrames, 1, AL_FORMAT_MONO16},
        {"two data chunks: the second wins",
         WavBuilder().Format(1, 1, 8000, 16).Data(Le16(9) + Le16(9)).Data(FourFrames).Bytes(), FourFrames, 1,
         AL_FORMAT_MONO16},
        {"a partial frame at the end", WavBuilder().Format(1, 2, 8000, 16).Data(seven).Bytes(), seven.substr(0, 4), 2,
         AL_FORMAT_STEREO16},
        {"chunk of 2^31 bytes after the data",
         WavBuilder().Format(1, 1, 8000, 16).Data(FourFrames).Chunk("junk", "xy", 0x80000000u).Bytes(), FourFrames, 1,
         AL_FORMAT_MONO16},
        {"8-bit stereo", WavBuilder().Format(1, 2, 8000, 8).Data("\x80\x7f\x90\x70").Bytes(), "\x80\x7f\x90\x70", 2,
         AL_FORMAT_STEREO8},
        {"extensible 16-bit stereo", WavBuilder().ExtensibleFormat(1, 2, 8000, 16).Data(FourFrames).Bytes(), FourFrames,
         2, AL_FORMAT_STEREO16},
        {"24-bit mono, converted to 16 bits",
         WavBuilder().Format(1, 1, 8000, 24).Data(std::string("\x11\x01\x00\x22\xFE\xFF", 6)).Bytes(),
         Le16(1) + Le16(0xFFFE), 1, AL_FORMAT_MONO16},
    };
    TempDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = folder / "odd.wav";
        TempDir::WriteFile(file, c.bytes);
        WavReader reader;
        ASSERT_TRUE(reader.Read(file)) << reader.Error();
        EXPECT_EQ(std::string(reader.Data().samples.begin(), reader.Data().samples.end()), c.samples);
        EXPECT_EQ(reader.Data().channels, c.channels);
        // All playable cases use 8000 Hz, so the rate is checked once outside the table.
        EXPECT_EQ(reader.Data().sampleRate, 8000u);
        EXPECT_EQ(reader.Data().BufferFormat(), c.format);
    }
}

// Files of gigabytes (sparse: they cost no disk) whose data chunk the file does
// hold are refused from the declared size, before anything is allocated.
TEST(WavReader, SoundsLongerThanTheBoundAreRefusedBeforeTheyAreRead)
{
    using Corvantis::Platform::FileLimits;
    // Each declared data size is above FileLimits::Sound, from just past the bound up to nearly 4
    // GiB.
    struct Case {
        const char* what;
        std::uint32_t declared;
    };
    const Case cases[] = {
        {"just over the bound", static_cast<std::uint32_t>(FileLimits::Sound + 2)},
        {"2 GiB", 0x80000000u},
        {"4 GiB", 0xFFFFFFF0u},
    };
    TempDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = folder / "long.wav";
        const std::string header = WavBuilder().Format(1, 1, 8000, 16).Chunk("data", "", c.declared).Bytes();
        TempDir::WriteFile(file, header);
        // The file is resized to hold the whole declared chunk. That separates this refusal, based
        // on the bound, from the "cut short" refusal, which depends on the file's real size.
        std::filesystem::resize_file(file, header.size() + c.declared);
        WavReader reader;
        EXPECT_FALSE(reader.Read(file));
        EXPECT_EQ(reader.Error(),
                  "WAV file " + file.string() +
                      " holds too long a sound: " + FileLimits::TooLarge(c.declared, FileLimits::Sound));
        // A capacity of zero shows that no sample buffer was reserved for the declared size.
        EXPECT_EQ(reader.Data().samples.capacity(), 0u);
    }
}

// A FIFO without a writer would block a plain open: it must be refused at once.
TEST(WavReader, ReportsFilesItCannotOpenWithoutWaitingOnThem)
{
    // A FIFO, a directory, a missing file and an empty path each fail with the reader's message
    // and must not block.
    TempDir folder;
    const auto fifo = folder / "pipe.wav";
    // mkfifo creates a named pipe that has no writer. A blocking open of it for reading would wait
    // until a writer appears.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.wav");
    struct Case {
        std::filesystem::path path;
        std::string error;
    };
    const Case cases[] = {
        {folder / "missing.wav", "Failed to open audio file: " + (folder / "missing.wav").string()},
        {"", "Failed to open audio file: "},
        {fifo, "Not a regular file: " + fifo.string()},
        {folder / "folder.wav", "Not a regular file: " + (folder / "folder.wav").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WavReader reader;
        EXPECT_FALSE(reader.Read(c.path));
        EXPECT_EQ(reader.Error(), c.error);
    }
}
