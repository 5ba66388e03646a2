// Refreshing the asset registry against the floor of a raw walk over the same
// folder that reads its asset files with plain system calls.
#include "app/Application.h"
#include "app/Utils.h"
#include "scene/assets/Registry.h"
#include "scene/project/Project.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Corvantis::Project::Assets::Registry;

namespace {

constexpr int FileCount = 20000;
constexpr int TopFolders = 20;
constexpr int SubFolders = 10;

// A project whose "assets" folder holds FileCount files in nested folders, one
// in five an asset file; made once and removed at exit.
class AssetTree {
public:
    AssetTree()
    {
        std::string pattern = (fs::temp_directory_path() / "corvantis-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        root = pattern;
        const std::array<const char*, 5> assetExtensions{".crvmat", ".animseq", ".animdvr", ".corv", ".crvmat"};
        const std::array<const char*, 4> otherExtensions{".png", ".wav", ".txt", ".json"};
        for (int i = 0; i < FileCount; ++i) {
            const fs::path folder = root / "assets" / ("group" + std::to_string(i % TopFolders)) /
                ("set" + std::to_string(i / TopFolders % SubFolders));
            if (i < TopFolders * SubFolders)
                fs::create_directories(folder);
            std::ofstream file;
            if (i % 5 == 0) {
                file.open(folder / ("asset" + std::to_string(i) + assetExtensions[i / 5 % assetExtensions.size()]));
                file << R"({"name": "Asset )" << i << R"(", "uuid": ")" << Utils::GenerateUUID()
                     << R"(", "version": 1, "data": {"albedo": "textures/a.png", "speed": 1.5}})";
            } else {
                file.open(folder / ("file" + std::to_string(i) + otherExtensions[i % otherExtensions.size()]));
                file << std::string(96, 'x');
            }
        }
        Application::Get().SetProject(std::make_shared<Corvantis::Project::Project>(root / "project.corvantis"));
    }
    ~AssetTree()
    {
        std::error_code error;
        fs::remove_all(root, error);
    }

    fs::path root;
};

const AssetTree& tree()
{
    static const AssetTree instance;
    return instance;
}

void reportFiles(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * FileCount);
    state.counters["files/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * FileCount), benchmark::Counter::kIsRate);
}

// The floor: the same files found and read the plainest fast way. Folders are
// listed with readdir and told apart by the type the listing carries, each asset
// file (the same extension test) is opened relative to its folder and read with
// one read call. Returns the bytes read.
std::size_t rawWalk(int folder, std::array<char, 4096>& buffer)
{
    DIR* listing = ::fdopendir(folder);
    if (listing == nullptr) {
        ::close(folder);
        return 0;
    }
    std::size_t bytes = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (entry->d_type == DT_DIR) {
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            const int child = ::openat(::dirfd(listing), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (child >= 0)
                bytes += rawWalk(child, buffer);
            continue;
        }
        const char* dot = std::strrchr(name, '.');
        if (entry->d_type != DT_REG || dot == nullptr || dot == name || !Registry::extensionTypes.contains(dot))
            continue;
        const int file = ::openat(::dirfd(listing), name, O_RDONLY | O_CLOEXEC);
        if (file < 0)
            continue;
        const ssize_t got = ::read(file, buffer.data(), buffer.size());
        bytes += got > 0 ? static_cast<std::size_t>(got) : 0;
        ::close(file);
    }
    ::closedir(listing);
    return bytes;
}

// A refresh that finds the registry as it was (nothing is written), against the
// raw walk over the same files; both in turns, so that both see the same load.
// Reports each one's time and refresh/floor.
void RefreshAgainstRawWalk(benchmark::State& state)
{
    const fs::path folder = tree().root / "assets";
    Registry& registry = Registry::Get();
    registry.Refresh();
    std::array<char, 4096> buffer{};
    using Clock = std::chrono::steady_clock;
    Clock::duration floorTime{};
    Clock::duration refreshTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(rawWalk(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), buffer));
        const auto middle = Clock::now();
        if (!registry.Refresh())
            state.SkipWithError("refresh failed");
        refreshTime += Clock::now() - middle;
        floorTime += middle - start;
    }
    const double runs = static_cast<double>(state.iterations());
    const double floorMs = std::chrono::duration<double, std::milli>(floorTime).count() / runs;
    const double refreshMs = std::chrono::duration<double, std::milli>(refreshTime).count() / runs;
    state.counters["floor_ms"] = floorMs;
    state.counters["refresh_ms"] = refreshMs;
    state.counters["refresh_per_floor"] = refreshMs / floorMs;
    reportFiles(state);
}
BENCHMARK(RefreshAgainstRawWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

// A first scan, as when a project without a registry file opens: every record is
// new and the registry file is written.
void RefreshAndSave(benchmark::State& state)
{
    tree();
    Registry& registry = Registry::Get();
    for (auto _ : state) {
        Registry::assets.clear();
        if (!registry.Refresh())
            state.SkipWithError("refresh failed");
    }
    reportFiles(state);
}
BENCHMARK(RefreshAndSave)->Unit(benchmark::kMillisecond);

} // namespace
