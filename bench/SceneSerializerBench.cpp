// Saving and loading scenes of 1,000, 10,000 and 100,000 entities against their
// floors: the same bytes written as the same number of files with plain system
// calls (a temporary file each, renamed over the file it replaces: the floor's
// folder is filled first, as a save finds the project's), and read back the same
// way. Each save changes every entity (its name in the other of two spellings of
// one length), so that every entity file is written again, as the floor writes it:
// a file that would not change is not written, and a save of nothing changed would
// measure nothing. Neither side waits for the disk; before each timed part the writeback of
// what was written so far is waited out, so that neither pays for the other's
// dirty pages. Each benchmark runs a part and its floor in turns and reports both
// times per entity and their ratio.
//
// The frame after a load is measured against a later frame of the same scene:
// the scene pass of the editor's frame (SceneImage::DrawActiveScene, every
// entity's per-frame work with its draws recorded) over the scene just read by
// the open project and made active, once as the first frame after the load and
// once as its third (goal: the first at most 1.5 times the later one).
#include "app/Application.h"
#include "app/GuiLogSink.h"
#include "app/Logging.h"
#include "app/Utils.h"
#include "editor/SceneImage.h"
#include "render/SceneDrawList.h"
#include "render/components/Light2D.h"
#include "scene/SceneSerializer.h"
#include "scene/ecs/ComponentRegistry.h"
#include "scene/project/Project.h"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int FanOut = 10;
const std::string ScenePath = "data/bench.json";

// The folders live in memory where the system has a memory file system: the
// saves of 100,000 files each would otherwise wait on a disk shared with every
// other program (syncfs waits for all their writeback too), and the ratios judge
// the code, not the disk.
fs::path benchParent()
{
    std::error_code error;
    const fs::path memory = "/dev/shm";
    if (fs::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0)
        return memory;
    return fs::temp_directory_path();
}

fs::path makeFolder(const char* name)
{
    std::string pattern = (benchParent() / (std::string(name) + "-XXXXXX")).string();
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

// Levels filled breadth first, ten children per entity: 10 roots, 100, 1,000 and
// so on, the last level as far as the count goes.
Scene makeScene(int count)
{
    Scene scene("Bench", Utils::GenerateUUID());
    std::vector<std::shared_ptr<Entity>> level;
    int made = 0;
    for (; made < FanOut && made < count; ++made) {
        level.push_back(makeEntity(made));
        scene.AddEntity(level.back());
    }
    while (made < count) {
        std::vector<std::shared_ptr<Entity>> next;
        for (const auto& parent : level) {
            for (int i = 0; i < FanOut && made < count; ++i, ++made) {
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

// Every entity's name in one of two spellings of one length ("Entity 12" or
// "entity 12"), so that a save of the other spelling changes every entity file but
// none of their sizes.
void spell(Scene& scene, int spelling)
{
    std::vector<Entity*> pending;
    for (const auto& root : scene.GetEntities())
        pending.push_back(root.get());
    while (!pending.empty()) {
        Entity* entity = pending.back();
        pending.pop_back();
        entity->name[0] = spelling == 0 ? 'E' : 'e';
        for (const auto& child : entity->children)
            pending.push_back(child.get());
    }
}

// The bytes of every file one save wrote, by name below the project folder.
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
        files.names.push_back(entry.path().lexically_relative(root).string());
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

// A project folder with the scene saved in its first spelling, and the floor's
// folder holding the same files: both as a save finds them. The files of either
// spelling are at hand for the floor.
struct Fixture {
    explicit Fixture(int count)
        : count(count), root(makeFolder("corvantis-bench")), floor(makeFolder("corvantis-bench-floor")),
          scene(makeScene(count))
    {
        for (const int spelling : {1, 0}) {
            spell(scene, spelling);
            if (!SceneSerializer(root, nullptr).SaveScene(ScenePath, scene))
                throw std::runtime_error("the scene could not be saved");
            spellings[spelling] = filesOf(root);
        }
        fs::create_directories(floor / "data" / "entities");
        WriteFloor(0);
    }
    ~Fixture()
    {
        std::error_code error;
        fs::remove_all(root, error);
        fs::remove_all(floor, error);
    }

    bool WriteFloor(int spelling) const
    {
        const SavedFiles& files = spellings[spelling];
        bool written = true;
        for (std::size_t i = 0; i < files.names.size(); ++i)
            written = writePlain(floor / files.names[i], files.texts[i]) && written;
        return written;
    }
    std::size_t ReadFloor(std::string& buffer) const
    {
        std::size_t total = 0;
        for (const std::string& name : spellings[0].names)
            total += readPlain(floor / name, buffer);
        return total;
    }

    int count;
    fs::path root;
    fs::path floor;
    Scene scene;
    // The files saved, in the spelling the scene and the folders hold last.
    SavedFiles spellings[2];
    int spelling = 0;
};

Fixture& fixture(int count)
{
    // The saves and loads are measured, not the log: loading logs a line per child
    // (but see LoadWithEditorLogAgainstRead).
    static const bool quiet = (spdlog::set_level(spdlog::level::warn), true);
    (void)quiet;
    static std::map<int, std::unique_ptr<Fixture>> made;
    auto& slot = made[count];
    if (!slot)
        slot = std::make_unique<Fixture>(count);
    return *slot;
}

// Waits until the kernel has written out everything dirty on the file system, so
// that the part timed next starts from the same state as its counterpart.
void settleWriteback(const fs::path& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::syncfs(descriptor);
        ::close(descriptor);
    }
}

template <typename Work>
double secondsOf(Work&& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void report(benchmark::State& state, const char* part, double partSeconds, const char* floorName, double floorSeconds,
            int count)
{
    const double perEntity = 1e6 / (static_cast<double>(state.iterations()) * count);
    state.counters[std::string(part) + "_us_per_entity"] = partSeconds * perEntity;
    state.counters[std::string(floorName) + "_us_per_entity"] = floorSeconds * perEntity;
    state.counters[std::string(part) + "_per_" + floorName] = partSeconds / floorSeconds;
    state.SetItemsProcessed(state.iterations() * count);
}

void SaveAgainstWriteFloor(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Fixture& bench = fixture(count);
    SceneSerializer serializer(bench.root, nullptr);
    double saveSeconds = 0.0;
    double floorSeconds = 0.0;
    for (auto _ : state) {
        bench.spelling = 1 - bench.spelling;
        spell(bench.scene, bench.spelling);
        settleWriteback(bench.root);
        const double save = secondsOf([&] {
            if (!serializer.SaveScene(ScenePath, bench.scene))
                state.SkipWithError("save failed");
        });
        settleWriteback(bench.root);
        floorSeconds += secondsOf([&] {
            if (!bench.WriteFloor(bench.spelling))
                state.SkipWithError("write failed");
        });
        saveSeconds += save;
        state.SetIterationTime(save);
    }
    report(state, "save", saveSeconds, "floor", floorSeconds, count);
}

// Loads the scene and frees it again (untimed); the time of the load.
double timedLoad(benchmark::State& state, const SceneSerializer& serializer)
{
    std::optional<Scene> loaded;
    const double seconds = secondsOf([&] { loaded = serializer.LoadScene(ScenePath); });
    if (!loaded || loaded->GetEntities().size() != FanOut)
        state.SkipWithError("load failed");
    return seconds;
}

void LoadAgainstReadFloor(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Fixture& bench = fixture(count);
    SceneSerializer serializer(bench.root, nullptr);
    std::string buffer(64 * 1024, '\0');
    double loadSeconds = 0.0;
    double floorSeconds = 0.0;
    for (auto _ : state) {
        const double load = timedLoad(state, serializer);
        floorSeconds += secondsOf([&] { benchmark::DoNotOptimize(bench.ReadFloor(buffer)); });
        loadSeconds += load;
        state.SetIterationTime(load);
    }
    report(state, "load", loadSeconds, "floor", floorSeconds, count);
}

// Loading with the editor's own logger and sinks at the default level, as in the
// editor: every child attached logs its line to the console (here a file), the
// log file and the in-editor sink.
void LoadWithEditorLogAgainstReadFloor(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Fixture& bench = fixture(count);
    Corvantis::Logging::Setup setup;
    setup.logFile = bench.floor / "logs" / "engine-log.txt";
    setup.guiSink = std::make_shared<GuiLogSink>();
    const auto logger = Corvantis::Logging::CreateEngineLogger(setup);
    std::fflush(stdout);
    const int console = ::dup(STDOUT_FILENO);
    const int output = ::open((bench.floor / "logs" / "console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(output, STDOUT_FILENO);

    SceneSerializer serializer(bench.root, nullptr);
    std::string buffer(64 * 1024, '\0');
    double loadSeconds = 0.0;
    double floorSeconds = 0.0;
    for (auto _ : state) {
        const double load = timedLoad(state, serializer);
        floorSeconds += secondsOf([&] { benchmark::DoNotOptimize(bench.ReadFloor(buffer)); });
        loadSeconds += load;
        state.SetIterationTime(load);
    }
    logger->flush();
    std::fflush(stdout);
    ::dup2(console, STDOUT_FILENO);
    ::close(console);
    ::close(output);
    spdlog::set_level(spdlog::level::warn);
    report(state, "load", loadSeconds, "floor", floorSeconds, count);
}

// One frame's scene pass as the editor runs it, its draws recorded and dropped.
void drawFrame()
{
    Corvantis::Graphics::SceneDrawList draws;
    const Corvantis::Graphics::SceneDrawList::Recording recording(draws);
    SceneImage::DrawActiveScene();
}

void FirstFrameAgainstLaterFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Fixture& bench = fixture(count);
    Application& application = Application::Get();
    const auto project = std::make_shared<Corvantis::Project::Project>(bench.root / "project.corvantis");
    application.SetProject(project);
    double firstSeconds = 0.0;
    double laterSeconds = 0.0;
    for (auto _ : state) {
        std::optional<Scene> loaded = project->serializer.LoadScene(ScenePath);
        if (!loaded) {
            state.SkipWithError("load failed");
            break;
        }
        const auto scene = std::make_shared<Scene>(std::move(*loaded));
        application.sceneManager.AddScene(scene);
        application.sceneManager.SetActiveScene(scene->GetUUID());
        const double first = secondsOf(drawFrame);
        drawFrame();
        laterSeconds += secondsOf(drawFrame);
        application.sceneManager.RemoveScene(scene);
        firstSeconds += first;
        state.SetIterationTime(first);
    }
    application.SetProject(nullptr);
    report(state, "first_frame", firstSeconds, "later_frame", laterSeconds, count);
}

} // namespace

BENCHMARK(SaveAgainstWriteFloor)->Arg(1000)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SaveAgainstWriteFloor)->Arg(10000)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SaveAgainstWriteFloor)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAgainstReadFloor)->Arg(1000)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAgainstReadFloor)->Arg(10000)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAgainstReadFloor)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadWithEditorLogAgainstReadFloor)
    ->Arg(10000)
    ->Iterations(12)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FirstFrameAgainstLaterFrame)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
