// Thumbnails of 1,000 PNG images of 256 x 256 made by the project browser's
// thumbnail loader (its decoder threads decode and make the mipmap levels while
// its worker uploads them into the context it shares with the main one), against
// the floor of the same decoding and mipmap levels on as many threads, without
// the upload and the hand-over. The two take turns, round by round, on the same
// files. Images per second of each, and the loader's rate as a ratio of the
// floor's (goal: at least 0.9, so that uploading hardly slows the decoding
// down). The first round after the loader starts is reported apart from the
// steady ones: its uploads are the first to touch the texture memory the GL
// takes (with a software GL, some 350 MiB of fresh pages for the thumbnails held
// at once), which later rounds reuse. Needs a display (Xvfb).
#include "app/Utils.h"
#include "editor/ThumbnailLoader.h"
#include "render/MipChain.h"
#include "support/GlContext.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int ImageCount = 1000;
constexpr int Edge = 256;

// Sprites of smooth shading and hard edges, each a little different.
std::vector<std::string> makeImages(const std::filesystem::path& folder)
{
    std::vector<std::string> paths;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(Edge) * Edge * 4);
    for (int i = 0; i < ImageCount; ++i) {
        for (int y = 0; y < Edge; ++y) {
            for (int x = 0; x < Edge; ++x) {
                unsigned char* pixel = &rgba[(static_cast<std::size_t>(y) * Edge + x) * 4];
                const bool inside = (x - 128) * (x - 128) + (y - 128) * (y - 128) < (60 + i % 40) * (60 + i % 40);
                pixel[0] = static_cast<std::uint8_t>(x ^ (y + i));
                pixel[1] = static_cast<std::uint8_t>((x * i + y) >> 1);
                pixel[2] = static_cast<std::uint8_t>(inside ? 255 - y : y);
                pixel[3] = inside ? 255 : 128;
            }
        }
        const std::filesystem::path file = folder / ("sprite" + std::to_string(i) + ".png");
        TempDir::WritePng(file, Edge, Edge, 4, rgba);
        paths.push_back(file.string());
    }
    return paths;
}

// The floor: each image decoded and its mipmap levels made, as the loader's
// decoders do, on as many threads taking the files in turn.
void decodeOnThreads(const std::vector<std::string>& paths, unsigned threads)
{
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> decoders;
    for (unsigned i = 0; i < threads; ++i) {
        decoders.emplace_back([&] {
            for (std::size_t at = next++; at < paths.size(); at = next++) {
                Utils::ImageDecoding decoding = Utils::DecodeImageFile(paths[at]);
                if (decoding.image) {
                    const Corvantis::Graphics::MipChain levels(std::move(*decoding.image));
                    benchmark::DoNotOptimize(levels.Pixels(0));
                }
            }
        });
    }
    for (std::thread& decoder : decoders)
        decoder.join();
}

using Clock = std::chrono::steady_clock;

// Times of rounds of both.
struct Rounds {
    Clock::duration loader{};
    Clock::duration floor{};
    std::size_t made = 0;
    double count = 0.0;
};

// One round of each on all the files: the loader makes every thumbnail, which
// is then taken and let go for the next round.
void round(Corvantis::GUI::ThumbnailLoader& loader, const std::vector<std::string>& paths, Rounds& rounds)
{
    auto start = Clock::now();
    loader.Want(paths);
    loader.WaitIdle(std::chrono::minutes(5));
    rounds.loader += Clock::now() - start;

    start = Clock::now();
    decodeOnThreads(paths, Corvantis::GUI::ThumbnailLoader::DecoderCount());
    rounds.floor += Clock::now() - start;

    loader.Update();
    for (const std::string& path : paths)
        rounds.made += loader.Thumbnail(path).texture != 0 ? 1 : 0;
    loader.Reset();
    loader.Update();
    loader.Update();
    rounds.count += 1.0;
}

void report(benchmark::State& state, const std::string& prefix, const Rounds& rounds, std::size_t images)
{
    const double made = static_cast<double>(images) * rounds.count;
    const double loaderRate = made / std::chrono::duration<double>(rounds.loader).count();
    const double floorRate = made / std::chrono::duration<double>(rounds.floor).count();
    state.counters[prefix + "loader_images_per_s"] = loaderRate;
    state.counters[prefix + "floor_images_per_s"] = floorRate;
    state.counters[prefix + "ratio"] = loaderRate / floorRate;
}

} // namespace

static void ThumbnailThroughputAgainstDecoding(benchmark::State& state)
{
    TempDir folder;
    const std::vector<std::string> paths = makeImages(folder.Path());
    GlContext gl;
    if (!gl.Ok()) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    Corvantis::GUI::ThumbnailLoader loader;
    if (!loader.Start(gl.Window())) {
        state.SkipWithError("the loader could not start");
        return;
    }

    Rounds first;
    round(loader, paths, first);
    Rounds steady;
    for (auto _ : state)
        round(loader, paths, steady);

    report(state, "first_", first, paths.size());
    report(state, "", steady, paths.size());
    state.counters["decoders"] = Corvantis::GUI::ThumbnailLoader::DecoderCount();
    if (first.made + steady.made != paths.size() * static_cast<std::size_t>(first.count + steady.count))
        state.SkipWithError("not every thumbnail was made");
}
BENCHMARK(ThumbnailThroughputAgainstDecoding)->Unit(benchmark::kMillisecond)->Iterations(6);
