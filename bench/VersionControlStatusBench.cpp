// The version-control window's status read on a working copy of 20,000 files with
// 100 edited, against two floors that look for what it looks for (the options the
// read itself uses) on one thread and start no process for it, all three run in
// turns so that they see the same machine load:
//  - the git library's own status list, read on a repository kept open, as the
//    read keeps its own ("ratio_to_library", goal: at most 1.5);
//  - the git program's status with the same options, single-threaded and writing
//    nothing, less the cost of an empty run of the program in the same folder
//    ("ratio_to_git_work", goal: at most 1.5).
// And the window's frame while that read runs, against the read itself.
#include "app/Application.h"
#include "app/git/GitLibrary.h"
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

// The git program's status, asked for what the read looks for: the same untracked,
// ignored and rename options, one thread (no parallel stat of the index), and no
// index written back (the library writes none either).
std::vector<std::string> gitStatusLike(const fs::path& root, const git_status_options& options)
{
    std::vector<std::string> command{
        "git", "--no-optional-locks", "-C",     root.string(), "-c", "core.preloadIndex=false",
        "-c",  "index.threads=1",     "status", "--porcelain"};
    if ((options.flags & GIT_STATUS_OPT_INCLUDE_UNTRACKED) == 0)
        command.push_back("-uno");
    else
        command.push_back((options.flags & GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS) != 0 ? "-uall" : "-unormal");
    if ((options.flags & GIT_STATUS_OPT_INCLUDE_IGNORED) != 0)
        command.push_back("--ignored");
    command.push_back((options.flags & GIT_STATUS_OPT_RENAMES_HEAD_TO_INDEX) != 0 ? "--renames" : "--no-renames");
    return command;
}

// The library's status entries of the working copy, or -1.
long libraryStatusEntries(git_repository* repository, const git_status_options& options)
{
    git_status_list* list = nullptr;
    if (git_status_list_new(&list, repository, &options) != 0)
        return -1;
    const Corvantis::Git::StatusListHandle held(list);
    return static_cast<long>(git_status_list_entrycount(list));
}

} // namespace

static void StatusAgainstLibraryAndGit(benchmark::State& state)
{
    const LargeWorkingCopy& copy = workingCopy();
    const git_status_options options = Corvantis::Git::StatusScan::ListOptions();
    Corvantis::Git::StatusScan scan;
    Corvantis::Git::GitLibrary::Init();
    git_repository* opened = nullptr;
    if (git_repository_open(&opened, copy.root.c_str()) != 0) {
        state.SkipWithError("the working copy could not be opened");
        return;
    }
    const Corvantis::Git::RepositoryHandle repository(opened);
    const std::vector<std::string> gitStatus = gitStatusLike(copy.root, options);
    // Finds the repository and reads its settings, as every git command does first.
    const std::vector<std::string> gitEmpty{"git", "--no-optional-locks", "-C", copy.root.string(), "rev-parse"};

    Clock::duration scanTime{};
    Clock::duration libraryTime{};
    Clock::duration gitTime{};
    Clock::duration gitEmptyTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        const Corvantis::Git::StatusScan::Result result = scan.Run(copy.root);
        scanTime += Clock::now() - start;

        start = Clock::now();
        const long entries = libraryStatusEntries(repository.get(), options);
        libraryTime += Clock::now() - start;

        start = Clock::now();
        const int gitExit = runQuietly(gitStatus);
        gitTime += Clock::now() - start;

        start = Clock::now();
        const int emptyExit = runQuietly(gitEmpty);
        gitEmptyTime += Clock::now() - start;

        if (!result.ok || result.paths.size() != ChangedCount || entries < ChangedCount || gitExit != 0 ||
            emptyExit != 0) {
            state.SkipWithError("a status read or a git run failed");
            return;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    const double gitWork = milliseconds(gitTime - gitEmptyTime);
    state.counters["scan_ms"] = milliseconds(scanTime) / runs;
    state.counters["library_status_ms"] = milliseconds(libraryTime) / runs;
    state.counters["ratio_to_library"] = milliseconds(scanTime) / milliseconds(libraryTime);
    state.counters["git_status_ms"] = milliseconds(gitTime) / runs;
    state.counters["git_empty_run_ms"] = milliseconds(gitEmptyTime) / runs;
    state.counters["ratio_to_git_work"] = milliseconds(scanTime) / gitWork;
}
BENCHMARK(StatusAgainstLibraryAndGit)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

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
