// Saving and loading a scene of 10,000 entities against the floor: the same
// bytes written as the same number of files through a temporary file and a
// rename, and read back, with plain system calls. Neither side flushes to disk.
// Results are in entities per second (items_per_second).

#include "app/Utils.h"
#include "render/components/Light2D.h"
#include "scene/SceneSerializer.h"
#include "scene/ecs/ComponentRegistry.h"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int EntityCount = 10000;
constexpr int FanOut = 10;
const std::string ScenePath = "data/bench.json";

fs::path makeFolder(const char* name)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::shared_ptr<Entity> makeEntity(int index)
{
    auto entity = std::make_shared<Entity>("Entity " + std::to_string(index), Utils::GenerateUUID(), false);
    auto& registry = Corvantis::ECS::ComponentRegistry::Get();
    entity->AddComponent(registry.Create("Transform", Utils::GenerateUUID()));
    entity->AddComponent(registry.Create("Light2D", Utils::GenerateUUID()));
    entity->SetPosition({float(index), float(index % 7), 0.0f});
    entity->SetRotation({0.0f, 0.0f, float(index % 360)});
    entity->GetComponent<Corvantis::ECS::Light2D>()->radius = float(index % 13) + 0.5f;
    return entity;
}

// Levels filled breadth first, ten children per entity: 10 roots, 100, 1,000
// and the rest one level further down.
Scene makeScene()
{
    Scene scene("Bench", Utils::GenerateUUID());
    std::vector<std::shared_ptr<Entity>> level;
    int made = 0;
    for (; made < FanOut; ++made) {
        level.push_back(makeEntity(made));
        scene.AddEntity(level.back());
    }
    while (made < EntityCount) {
        std::vector<std::shared_ptr<Entity>> next;
        for (const auto& parent : level) {
            for (int i = 0; i < FanOut && made < EntityCount; ++i, ++made) {
                next.push_back(makeEntity(made));
                parent->AddChild(parent, next.back());
            }
        }
        level = std::move(next);
    }
    return scene;
}

std::string readAll(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The bytes of every file one save wrote, by file name.
struct SavedFiles {
    std::vector<std::string> names;
    std::vector<std::string> texts;
};

SavedFiles filesOf(const fs::path& root)
{
    SavedFiles files;
    for (const auto& entry : fs::recursive_directory_iterator(root / "data")) {
        if (!entry.is_regular_file())
            continue;
        files.names.push_back(entry.path().filename().string());
        files.texts.push_back(readAll(entry.path()));
    }
    return files;
}

bool writePlain(const fs::path& file, const std::string& text)
{
    const fs::path temporary = file.parent_path() / ("." + file.filename().string() + ".tmp");
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    const bool written = ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return (::close(descriptor) == 0) && written && ::rename(temporary.c_str(), file.c_str()) == 0;
}

std::size_t readPlain(const fs::path& file, std::string& buffer)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    std::size_t total = 0;
    for (ssize_t got; (got = ::read(descriptor, buffer.data(), buffer.size())) > 0;)
        total += static_cast<std::size_t>(got);
    ::close(descriptor);
    return total;
}

// One project folder with the scene saved once, shared by all four benchmarks.
struct Fixture {
    Fixture() : root(makeFolder("corvantis-bench")), floor(makeFolder("corvantis-bench-floor")), scene(makeScene())
    {
        if (!SceneSerializer(root, nullptr).SaveScene(ScenePath, scene))
            throw std::runtime_error("the scene could not be saved");
        files = filesOf(root);
    }
    ~Fixture()
    {
        std::error_code error;
        fs::remove_all(root, error);
        fs::remove_all(floor, error);
    }

    fs::path root;
    fs::path floor;
    Scene scene;
    SavedFiles files;
};

Fixture& fixture()
{
    // The benchmark measures files, not the log: entity attachment logs a line
    // per child.
    static const bool quiet = (spdlog::set_level(spdlog::level::warn), true);
    static Fixture shared;
    (void)quiet;
    return shared;
}

void SaveScene(benchmark::State& state)
{
    Fixture& bench = fixture();
    SceneSerializer serializer(bench.root, nullptr);
    for (auto _ : state) {
        if (!serializer.SaveScene(ScenePath, bench.scene))
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * EntityCount);
}

void WriteFloor(benchmark::State& state)
{
    Fixture& bench = fixture();
    for (auto _ : state) {
        for (std::size_t i = 0; i < bench.files.names.size(); ++i) {
            if (!writePlain(bench.floor / bench.files.names[i], bench.files.texts[i]))
                state.SkipWithError("write failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * EntityCount);
}

void LoadScene(benchmark::State& state)
{
    Fixture& bench = fixture();
    SceneSerializer serializer(bench.root, nullptr);
    for (auto _ : state) {
        std::optional<Scene> loaded = serializer.LoadScene(ScenePath);
        if (!loaded || loaded->GetEntities().size() != FanOut)
            state.SkipWithError("load failed");
        // Freeing the tree is not part of loading it.
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * EntityCount);
}

void ReadFloor(benchmark::State& state)
{
    Fixture& bench = fixture();
    for (std::size_t i = 0; i < bench.files.names.size(); ++i)
        writePlain(bench.floor / bench.files.names[i], bench.files.texts[i]);
    std::string buffer(64 * 1024, '\0');
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& name : bench.files.names)
            total += readPlain(bench.floor / name, buffer);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * EntityCount);
}

} // namespace

BENCHMARK(SaveScene)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadScene)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
