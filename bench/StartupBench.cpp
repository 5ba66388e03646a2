// Start-up: the time from process start to the editor's first presented frame,
// and to the first presented frame that shows the scene of the bundled sample
// project (scene "Main": its sprites on screen, looked for in the window's pixels
// after every frame the X server is shown), each against the floor of a bare
// window: a program that only makes a window with the main window's hints and
// size and presents one cleared frame. Both start as fresh processes, in turns,
// so that they see the same machine load, on a private X server with software
// OpenGL; every start gets fresh settings and desktop folders (the editor's first
// start). Reports the times and editor/floor for both.
// CORVANTIS_BENCH_EDITOR names another editor binary to measure (an older build,
// say) instead of this build's.
#include "support/EditorProcess.h"
#include "support/PresentedFrames.h"
#include "support/PrivateDisplay.h"
#include "support/SampleSprites.h"
#include "support/StartedProcesses.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
constexpr const char* EditorTitle = "Corvantis Engine - Corvantis Sample";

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

// How long one start took: to the first frame, and (when looked for) to the first
// frame that shows the sample's scene.
struct Start {
    double firstFrame = 0.0;
    std::optional<double> scene;
};

// Spawns the program, waits until it says "First frame presented" and, when
// `sceneWindow` names its window, until that window shows the sample's sprites;
// none when it ended or timed out first. The program is stopped afterwards.
std::optional<Start> timeStart(const PrivateDisplay& display, std::vector<std::string> argv, const fs::path& home,
                               const char* sceneWindow)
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
    const auto begin = Clock::now();
    const bool spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned)
        StartedProcesses::Add(pid, SIGKILL);
    const auto seconds = [begin] { return std::chrono::duration<double>(Clock::now() - begin).count(); };
    std::optional<Start> start;
    if (spawned && awaitText(output[0], "First frame presented", begin + StartTimeout)) {
        start = Start{seconds(), std::nullopt};
        if (sceneWindow != nullptr) {
            const auto window = display.WaitForWindow(sceneWindow);
            PresentedFrames frames(display.Name(), window ? window->id : 0);
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(begin + StartTimeout - Clock::now());
            if (window && frames.WaitForPicture(SampleSprites::Shown, left))
                start->scene = seconds();
            else
                start.reset();
        }
    }
    ::close(output[0]);
    if (spawned) {
        kill(pid, SIGTERM);
        StartedProcesses::Remove(pid);
        waitpid(pid, nullptr, 0);
    }
    return start;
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

std::optional<Start> startEditor(const PrivateDisplay& display)
{
    const fs::path home = freshHome();
    const char* other = std::getenv("CORVANTIS_BENCH_EDITOR");
    const fs::path editor =
        other != nullptr ? fs::path(other) : fs::path(CORVANTIS_BENCH_BINARY_DIR) / "corvantis-editor";
    // A copy, so that the editor's saves never touch the checkout.
    fs::copy(fs::path(CORVANTIS_BENCH_SOURCE_DIR) / "examples" / "sample", home / "sample",
             fs::copy_options::recursive);
    const auto start = timeStart(display,
                                 {editor.string(), "--no-splash", "--project",
                                  (home / "sample" / "project.corvantis").string(), "--scene", "Main"},
                                 home, EditorTitle);
    fs::remove_all(home);
    return start;
}

std::optional<Start> startBareWindow(const PrivateDisplay& display)
{
    const fs::path home = freshHome();
    const auto start = timeStart(display, {CORVANTIS_BENCH_BARE_WINDOW}, home, nullptr);
    fs::remove_all(home);
    return start;
}

void StartupToFirstFrameAndScene(benchmark::State& state)
{
    PrivateDisplay display;
    if (!display.Ok()) {
        state.SkipWithError("no private X server (is Xvfb installed?)");
        return;
    }
    double firstFrame = 0.0;
    double scene = 0.0;
    double bare = 0.0;
    // Alternating which goes first, over the runs too, so that neither always
    // inherits the other's warm caches.
    static bool editorFirst = true;
    for (auto _ : state) {
        std::optional<Start> editor;
        std::optional<Start> floor;
        if (editorFirst) {
            editor = startEditor(display);
            floor = startBareWindow(display);
        } else {
            floor = startBareWindow(display);
            editor = startEditor(display);
        }
        editorFirst = !editorFirst;
        if (!editor || !editor->scene || !floor) {
            state.SkipWithError("no frame, or no frame with the sample's scene, was presented");
            break;
        }
        state.SetIterationTime(*editor->scene);
        firstFrame += editor->firstFrame;
        scene += *editor->scene;
        bare += floor->firstFrame;
    }
    const double starts = static_cast<double>(state.iterations());
    state.counters["editor_first_frame_ms"] = 1000.0 * firstFrame / starts;
    state.counters["editor_scene_ms"] = 1000.0 * scene / starts;
    state.counters["bare_window_ms"] = 1000.0 * bare / starts;
    state.counters["first_frame_per_bare_window"] = bare > 0.0 ? firstFrame / bare : 0.0;
    state.counters["scene_per_bare_window"] = bare > 0.0 ? scene / bare : 0.0;
}

double smallest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }
double largest(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

} // namespace

// Five runs of four starts each; mean, median, smallest and largest over the runs.
BENCHMARK(StartupToFirstFrameAndScene)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->Repetitions(5)
    ->ComputeStatistics("min", smallest)
    ->ComputeStatistics("max", largest)
    ->ReportAggregatesOnly(true);
