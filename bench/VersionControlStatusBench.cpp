// The version-control window's status read on a working copy of 20,000 files with
// 100 edited, against `git status --porcelain` on the same working copy, the two
// run in turns so both see the same machine load; and the window's frame while
// that read runs, against the read itself.
#include "app/Application.h"
#include "packages/StatusScan.h"
#include "packages/VersionControl.h"
#include "scene/project/Project.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int FileCount = 20000;
constexpr int ChangedCount = 100;

// Runs a program with its output thrown away; its exit status, or -1.
int runQuietly(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A committed working copy of FileCount small files in 200 folders, ChangedCount
// of them edited since; made once, removed at exit. The files are dated an hour
// back before they are staged, so no index entry is racily clean and neither tool
// has to read file contents to trust it.
class LargeWorkingCopy {
public:
    LargeWorkingCopy()
    {
        std::string pattern = (fs::temp_directory_path() / "corvantis-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        root = pattern;
        const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (int i = 0; i < FileCount; ++i) {
            const fs::path file = pathOf(i);
            fs::create_directories(file.parent_path());
            std::ofstream(file) << "entity " << i << "\nposition 0 0 0\nscale 1 1 1\n";
            fs::last_write_time(file, anHourAgo);
        }
        git({"init", "-q"});
        git({"add", "-A"});
        git({"commit", "-q", "-m", "Assets"});
        for (int i = 0; i < FileCount; i += FileCount / ChangedCount)
            std::ofstream(pathOf(i), std::ios::app) << "edited\n";
        // Both tools start from an index that git has brought up to date.
        git({"status", "--porcelain"});
    }
    ~LargeWorkingCopy()
    {
        std::error_code error;
        fs::remove_all(root, error);
    }

    void git(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command{"git",
                                         "-C",
                                         root.string(),
                                         "-c",
                                         "user.name=Bench",
                                         "-c",
                                         "user.email=bench@corvantis.invalid",
                                         "-c",
                                         "commit.gpgsign=false"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        if (runQuietly(command) != 0)
            throw std::runtime_error("git " + arguments.front() + " failed");
    }

    fs::path pathOf(int i) const
    {
        return root / "assets" / ("group" + std::to_string(i % 20)) / ("set" + std::to_string(i / 20 % 10)) /
            ("entity" + std::to_string(i) + ".txt");
    }

    fs::path root;
};

const LargeWorkingCopy& workingCopy()
{
    static const LargeWorkingCopy instance;
    return instance;
}

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

} // namespace

static void StatusAgainstGitStatus(benchmark::State& state)
{
    const LargeWorkingCopy& copy = workingCopy();
    Corvantis::Git::StatusScan scan;
    const std::vector<std::string> gitStatus{"git", "-C", copy.root.string(), "status", "--porcelain"};
    Clock::duration scanTime{};
    Clock::duration gitTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        const Corvantis::Git::StatusScan::Result result = scan.Run(copy.root);
        const auto middle = Clock::now();
        const int gitExit = runQuietly(gitStatus);
        gitTime += Clock::now() - middle;
        scanTime += middle - start;
        if (!result.ok || result.paths.size() != ChangedCount || gitExit != 0) {
            state.SkipWithError("the status read or git status failed");
            return;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["scan_ms"] = milliseconds(scanTime) / runs;
    state.counters["git_status_ms"] = milliseconds(gitTime) / runs;
    state.counters["ratio_to_git"] = milliseconds(scanTime) / milliseconds(gitTime);
}
BENCHMARK(StatusAgainstGitStatus)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The first frame of the window on the large working copy (which starts the status
// read) against the read itself: the frame must not wait for it.
static void FirstFrameAgainstStatusRead(benchmark::State& state)
{
    const LargeWorkingCopy& copy = workingCopy();
    Application::Get().SetProject(std::make_shared<Corvantis::Project::Project>(copy.root / "project.corvantis"));
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);

    Clock::duration frameTime{};
    Clock::duration readTime{};
    for (auto _ : state) {
        Corvantis::GUI::VersionControl window;
        window.open = true;
        const auto start = Clock::now();
        ImGui::NewFrame();
        window.Draw();
        ImGui::Render();
        const auto drawn = Clock::now();
        window.WaitForStatus();
        readTime += Clock::now() - start;
        frameTime += drawn - start;
    }
    ImGui::DestroyContext(context);
    Application::Get().SetProject(nullptr);
    state.counters["frame_ms"] = milliseconds(frameTime) / static_cast<double>(state.iterations());
    state.counters["status_read_ms"] = milliseconds(readTime) / static_cast<double>(state.iterations());
    state.counters["frame_share_of_read"] = milliseconds(frameTime) / milliseconds(readTime);
}
BENCHMARK(FirstFrameAgainstStatusRead)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
