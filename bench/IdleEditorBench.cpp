// The idle editor: what the real editor costs while it only shows the bundled
// sample project (scene "Main"), on a private X server with software OpenGL. After
// its first frame it is left alone for a moment to settle, then watched for a few
// seconds: the processor cores it keeps busy (processor time of all its threads
// over wall time, from /proc) and the frames it presents per second (counted as
// damage of its window on the X server). The same is measured, in the same run,
// for the floor: a bare window of the editor's kind presenting cleared frames held
// to the refresh rate. Goals: the editor draws at the refresh rate the windowing
// library reports (60 Hz when it does not say) and keeps at most one core busy.
// CORVANTIS_BENCH_EDITOR names another editor binary to measure (an older build).
#include "app/FramePacer.h"
#include "app/MonitorRefresh.h"
#include "support/EditorProcess.h"
#include "support/PresentedFrames.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
constexpr auto Settle = 2s;
constexpr auto Watch = 5s;

// What one watched program did.
struct Idle {
    double cores = 0.0;
    double framesPerSecond = 0.0;
};

// Processor seconds the process has used in all its threads, or none once it is gone.
std::optional<double> processorSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces: the fields that follow start after its ')'.
    const auto end = text.rfind(')');
    if (end == std::string::npos)
        return std::nullopt;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    // utime and stime are fields 14 and 15, the 12th and 13th after the name.
    unsigned long long user = 0;
    unsigned long long system = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            user = std::stoull(field);
        if (index == 15)
            system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Starts the program, waits for its first frame and its window, lets it settle and
// watches it; none when it did not come up.
std::optional<Idle> watch(const PrivateDisplay& display, const fs::path& program,
                          const std::vector<std::string>& arguments, const std::string& title)
{
    TempDir home;
    EditorProcess process(home.Path(), arguments, {}, program);
    if (!process.WaitForOutput("First frame presented", 60s))
        return std::nullopt;
    const auto window = display.WaitForWindow(title);
    if (!window)
        return std::nullopt;
    PresentedFrames frames(display.Name(), window->id);
    if (!frames.Ok())
        return std::nullopt;
    std::this_thread::sleep_for(Settle);
    const auto start = std::chrono::steady_clock::now();
    const auto before = processorSeconds(process.Pid());
    const int presented = frames.CountFor(std::chrono::duration_cast<std::chrono::milliseconds>(Watch));
    const auto after = processorSeconds(process.Pid());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    process.Terminate();
    if (!before || !after)
        return std::nullopt;
    return Idle{(*after - *before) / wall, presented / wall};
}

std::optional<Idle> watchEditor(const PrivateDisplay& display, const TempDir& sample)
{
    const char* other = std::getenv("CORVANTIS_BENCH_EDITOR");
    return watch(display, other != nullptr ? fs::path(other) : fs::path(),
                 {"--no-splash", "--project", (sample / "project.corvantis").string(), "--scene", "Main"},
                 "Corvantis Engine - Corvantis Sample");
}

// The refresh rate the windowing library reports for the display, as the editor's
// frame pacing takes it.
int refreshRate()
{
    if (glfwInit() == GLFW_FALSE)
        return Corvantis::FramePacer::DefaultRefreshRate;
    const int reported = Corvantis::MonitorRefresh::RateOf(nullptr);
    glfwTerminate();
    return reported > 0 ? reported : Corvantis::FramePacer::DefaultRefreshRate;
}

void IdleEditor(benchmark::State& state)
{
    PrivateDisplay display;
    TempDir sample;
    fs::copy(fs::path(CORVANTIS_BENCH_SOURCE_DIR) / "examples" / "sample", sample.Path(), fs::copy_options::recursive);
    if (!display.Ok()) {
        state.SkipWithError("no private X server (is Xvfb installed?)");
        return;
    }
    const double refresh = refreshRate();
    Idle editor;
    Idle floor;
    for (auto _ : state) {
        const auto editorRun = watchEditor(display, sample);
        const auto floorRun = watch(display, CORVANTIS_BENCH_BARE_WINDOW, {"--present-frames"}, "Corvantis Engine");
        if (!editorRun || !floorRun) {
            state.SkipWithError("the editor or the bare window did not come up");
            return;
        }
        editor = *editorRun;
        floor = *floorRun;
    }
    state.counters["editor_cores"] = editor.cores;
    state.counters["bare_window_cores"] = floor.cores;
    state.counters["editor_cores_per_goal"] = editor.cores / 1.0;
    state.counters["editor_fps"] = editor.framesPerSecond;
    state.counters["bare_window_fps"] = floor.framesPerSecond;
    state.counters["refresh_hz"] = refresh;
    state.counters["editor_fps_per_refresh"] = editor.framesPerSecond / refresh;
    // Processor time a frame costs: what decides the cores once the frames reach
    // the refresh rate.
    const auto perFrame = [](const Idle& idle) {
        return idle.framesPerSecond > 0.0 ? 1000.0 * idle.cores / idle.framesPerSecond : 0.0;
    };
    state.counters["editor_cpu_ms_per_frame"] = perFrame(editor);
    state.counters["bare_window_cpu_ms_per_frame"] = perFrame(floor);
}

} // namespace

// Three runs of one editor and one floor each; the figures are the counters (the
// time is only how long a run took).
BENCHMARK(IdleEditor)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);
