// Time from process start to the first presented frame of the editor, with the
// bundled sample project and its scene "Main", against the floor of a bare window:
// a program that only makes a window with the main window's hints and size and
// presents one cleared frame. Both start as fresh processes, in turns, so that
// they see the same machine load; every start gets fresh settings and desktop
// folders (the editor's first start). Reports both times and editor/floor.
// Run under a display (scripts/with-display.sh). CORVANTIS_BENCH_EDITOR names
// another editor binary to measure (an older build, say) instead of this build's.
#include "support/EditorProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto StartTimeout = std::chrono::seconds(60);

// Whether the text has come out of the pipe before the deadline; reads as it comes.
bool awaitText(int pipe, const std::string& text, Clock::time_point deadline)
{
    std::string output;
    char buffer[4096];
    while (Clock::now() < deadline) {
        pollfd ready{pipe, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (::poll(&ready, 1, static_cast<int>(left.count()) + 1) <= 0)
            continue;
        const ssize_t got = ::read(pipe, buffer, sizeof(buffer));
        if (got <= 0)
            return false; // the program ended
        output.append(buffer, static_cast<std::size_t>(got));
        if (output.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Seconds from spawning the program until it says "First frame presented"; none
// when it ended or timed out first. The program is stopped afterwards.
std::optional<double> secondsToFirstFrame(std::vector<std::string> argv, const fs::path& home)
{
    std::vector<std::string> environment = EditorEnvironment(home / "config");
    auto args = NullTerminatedPointers(argv);
    auto env = NullTerminatedPointers(environment);
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const auto start = Clock::now();
    const bool spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::optional<double> seconds;
    if (spawned && awaitText(output[0], "First frame presented", start + StartTimeout))
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(output[0]);
    if (spawned) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return seconds;
}

// A fresh folder for one start: settings, desktop files and the project copy.
fs::path freshHome()
{
    const fs::path home = fs::temp_directory_path() / ("corvantis-startup-bench-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "config");
    fs::create_directories(home / "config" / "desktop-data");
    return home;
}

std::optional<double> startEditor()
{
    const fs::path home = freshHome();
    const char* other = std::getenv("CORVANTIS_BENCH_EDITOR");
    std::vector<std::string> argv = {
        other != nullptr ? fs::path(other) : fs::path(CORVANTIS_BENCH_BINARY_DIR) / "corvantis-editor", "--no-splash"};
    const fs::path sample = fs::path(CORVANTIS_BENCH_SOURCE_DIR) / "examples" / "sample";
    // A copy, so that the editor's saves never touch the checkout.
    if (fs::exists(sample / "project.corvantis")) {
        fs::copy(sample, home / "sample", fs::copy_options::recursive);
        argv.insert(argv.end(), {"--project", (home / "sample" / "project.corvantis").string(), "--scene", "Main"});
    }
    const auto seconds = secondsToFirstFrame(argv, home);
    fs::remove_all(home);
    return seconds;
}

std::optional<double> startBareWindow()
{
    const fs::path home = freshHome();
    const auto seconds = secondsToFirstFrame({CORVANTIS_BENCH_BARE_WINDOW}, home);
    fs::remove_all(home);
    return seconds;
}

void StartupToFirstFrame(benchmark::State& state)
{
    double editorSeconds = 0.0;
    double bareSeconds = 0.0;
    bool editorFirst = true;
    for (auto _ : state) {
        // Alternating which goes first, so that neither always inherits the other's
        // warm caches.
        std::optional<double> editor;
        std::optional<double> bare;
        if (editorFirst) {
            editor = startEditor();
            bare = startBareWindow();
        } else {
            bare = startBareWindow();
            editor = startEditor();
        }
        editorFirst = !editorFirst;
        if (!editor || !bare) {
            state.SkipWithError("no frame was presented (is there a display?)");
            break;
        }
        state.SetIterationTime(*editor);
        editorSeconds += *editor;
        bareSeconds += *bare;
    }
    const double starts = static_cast<double>(state.iterations());
    state.counters["editor_ms"] = 1000.0 * editorSeconds / starts;
    state.counters["bare_window_ms"] = 1000.0 * bareSeconds / starts;
    state.counters["editor_per_bare_window"] = bareSeconds > 0.0 ? editorSeconds / bareSeconds : 0.0;
}

} // namespace

// Mean, median and spread over five runs of four starts each.
BENCHMARK(StartupToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
