// Reading a 60 s stereo 16-bit WAV file through the WAV reader, against the floor
// of reading the same bytes with one read call into a buffer of the file's size.
// Both run in turns in one loop, so that both see the same machine load; the
// reader's time is reported as a ratio of the floor's (goal: at most 1.5).
#include "simulation/audio/WavReader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t Rate = 44100;
constexpr std::uint32_t Seconds = 60;
// Each stereo 16-bit frame takes 4 bytes, so a minute is 44100 × 60 × 4 = 10,584,000 bytes of
// samples.
constexpr std::uint32_t DataBytes = Rate * Seconds * 4;

// Writes the low byte first, as WAV stores integers little-endian; for example, 0x0102 becomes the
// bytes 0x02, 0x01.
void put16(std::ofstream& out, std::uint16_t value)
{
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

// Little-endian as well: the low 16 bits go out before the high 16 bits.
void put32(std::ofstream& out, std::uint32_t value)
{
    put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

// A canonical 44-byte header and a minute of stereo samples; removed at exit.
class MinuteOfStereo {
public:
    MinuteOfStereo()
    {
        std::string pattern = (fs::temp_directory_path() / "corvantis-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the string in place, so the folder's path is read back
        // from the pattern afterwards.
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        file = folder / "minute.wav";
        std::ofstream out(file, std::ios::binary);
        out.write("RIFF", 4);
        // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the fmt chunk
        // and 8 of the data chunk header, hence 36 plus the samples.
        put32(out, 36 + DataBytes);
        out.write("WAVEfmt ", 8);
        put32(out, 16);
        // Format 1, then 2 channels, the rate, a byte rate of 44100 × 4 = 176,400, a block align
        // of 4 bytes and 16 bits per sample.
        put16(out, 1);
        put16(out, 2);
        put32(out, Rate);
        put32(out, Rate * 4);
        put16(out, 4);
        put16(out, 16);
        out.write("data", 4);
        put32(out, DataBytes);
        std::string samples(DataBytes, '\0');
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<char>(i * 7919 >> 3);
        out.write(samples.data(), static_cast<std::streamsize>(samples.size()));
    }
    ~MinuteOfStereo()
    {
        std::error_code error;
        // The error_code overload keeps the destructor from throwing when removal fails.
        fs::remove_all(folder, error);
    }

    fs::path folder;
    fs::path file;
};

// The floor returns 0 when the file cannot be opened; a single read that returns fewer bytes
// yields a count the caller rejects.
std::size_t readWhole(const fs::path& file)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    struct stat status {};
    ::fstat(descriptor, &status);
    const auto size = static_cast<std::size_t>(status.st_size);
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    const ssize_t got = ::read(descriptor, buffer.get(), size);
    benchmark::DoNotOptimize(buffer.get());
    ::close(descriptor);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

} // namespace

static void ReaderAgainstOneRead(benchmark::State& state)
{
    const MinuteOfStereo wav;
    using Clock = std::chrono::steady_clock;
    Clock::duration readerTime{};
    Clock::duration floorTime{};
    // Within each iteration the reader runs before the floor, and both are timed from shared clock
    // readings.
    for (auto _ : state) {
        const auto start = Clock::now();
        Corvantis::Audio::WavReader reader;
        if (!reader.Read(wav.file) || reader.Data().samples.size() != DataBytes)
            state.SkipWithError("the reader did not read the file");
        benchmark::DoNotOptimize(reader.Data().samples.data());
        const auto middle = Clock::now();
        // The floor reads the whole file, the 44-byte header included.
        if (readWhole(wav.file) != DataBytes + 44)
            state.SkipWithError("the floor did not read the file");
        floorTime += Clock::now() - middle;
        readerTime += middle - start;
    }
    // Both sums are divided by the iteration count, giving milliseconds per run.
    const double runs = static_cast<double>(state.iterations());
    const double readerMs = std::chrono::duration<double, std::milli>(readerTime).count() / runs;
    const double floorMs = std::chrono::duration<double, std::milli>(floorTime).count() / runs;
    state.counters["reader_ms"] = readerMs;
    state.counters["one_read_ms"] = floorMs;
    state.counters["ratio"] = readerMs / floorMs;
    // Both reads pass the sample bytes once per iteration, hence twice the data size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * DataBytes * 2);
}
BENCHMARK(ReaderAgainstOneRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
