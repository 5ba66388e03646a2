// Thumbnails of 1,000 PNG images of 256 x 256 made by the project browser's
// thumbnail loader (its decoder threads decode and make the mipmap levels while
// its worker uploads them into the context it shares with the main one), against
// the floor of decoding the same files with the image library in one thread.
// Images per second of each, and the loader's rate as a ratio of the floor's
// (goal: at least 1, so that the upload never slows the decoding down). Needs a
// display (Xvfb).
#include "editor/ThumbnailLoader.h"
#include "support/GlContext.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <chrono>
#include <cstdint>
#include <string>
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

} // namespace

static void ThumbnailThroughputAgainstPlainDecoding(benchmark::State& state)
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

    using Clock = std::chrono::steady_clock;
    Clock::duration loaderTime{};
    Clock::duration floorTime{};
    std::size_t made = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        stbi_set_flip_vertically_on_load_thread(1);
        for (const std::string& path : paths) {
            int width = 0, height = 0, channels = 0;
            stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
            benchmark::DoNotOptimize(pixels);
            stbi_image_free(pixels);
        }
        const auto middle = Clock::now();
        loader.Want(paths);
        loader.WaitIdle(std::chrono::minutes(5));
        loaderTime += Clock::now() - middle;
        floorTime += middle - start;

        // Takes what was made, then lets it all go for the next round.
        loader.Update();
        for (const std::string& path : paths)
            made += loader.Thumbnail(path).texture != 0 ? 1 : 0;
        loader.Reset();
        loader.Update();
        loader.Update();
    }
    const double images = static_cast<double>(paths.size()) * static_cast<double>(state.iterations());
    const double loaderRate = images / std::chrono::duration<double>(loaderTime).count();
    const double floorRate = images / std::chrono::duration<double>(floorTime).count();
    state.counters["loader_images_per_s"] = loaderRate;
    state.counters["plain_decode_images_per_s"] = floorRate;
    state.counters["ratio"] = loaderRate / floorRate;
    state.counters["decoders"] = Corvantis::GUI::ThumbnailLoader::DecoderCount();
    if (made == 0)
        state.SkipWithError("no thumbnail was made");
}
BENCHMARK(ThumbnailThroughputAgainstPlainDecoding)->Unit(benchmark::kMillisecond)->Iterations(5);
