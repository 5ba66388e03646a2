// Refreshing the asset registry against the floor of walking the same folder and
// reading its asset files with plain calls. Both report files per second.
#include "app/Application.h"
#include "app/Utils.h"
#include "scene/assets/Registry.h"
#include "scene/project/Project.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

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

// The floor: the same walk, the same extension test, each asset file read whole.
void PlainWalkAndRead(benchmark::State& state)
{
    const fs::path folder = tree().root / "assets";
    std::array<char, 4096> buffer{};
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || !Registry::extensionTypes.contains(entry.path().extension().string()))
                continue;
            if (std::FILE* file = std::fopen(entry.path().c_str(), "rb")) {
                bytes += std::fread(buffer.data(), 1, buffer.size(), file);
                std::fclose(file);
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    reportFiles(state);
}
BENCHMARK(PlainWalkAndRead)->Unit(benchmark::kMillisecond);

// A refresh that finds the registry as it was: nothing is written.
void RefreshUnchanged(benchmark::State& state)
{
    tree();
    Registry& registry = Registry::Get();
    registry.Refresh();
    for (auto _ : state) {
        if (!registry.Refresh())
            state.SkipWithError("refresh failed");
    }
    reportFiles(state);
}
BENCHMARK(RefreshUnchanged)->Unit(benchmark::kMillisecond);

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
