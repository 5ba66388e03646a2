// The idle editor: what the real editor costs while it shows the bundled sample
// project (scene "Main") and nothing on screen changes, against a peer doing the
// same: Godot's editor (Debian's godot3) on an empty project the benchmark makes
// in a temporary folder, in the same private X server with software OpenGL. Each
// is left alone to settle once its window is up, then watched for a few seconds:
// the processor cores it keeps busy (processor time of all its threads over wall
// time, from /proc) and the frames it presents per second (damage of its window on
// the X server, counted the same way for both). Goal: no more than the peer.
// CORVANTIS_BENCH_EDITOR names another editor binary to measure (an older build).
#include "support/EditorProcess.h"
#include "support/PresentedFrames.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
// The peer compiles its shaders on the processor at start: minutes on a busy machine.
constexpr auto StartTimeout = 300s;
constexpr auto Settle = 5s;
constexpr auto Watch = 5s;
constexpr const char* EditorTitle = "Corvantis Engine - Corvantis Sample";
constexpr const char* PeerTitle = "Godot Engine - Idle Peer";
constexpr const char* PeerProgram = "/usr/bin/godot3";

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

// Waits for the started program's window, lets it settle and watches it; none
// when it did not come up.
std::optional<Idle> watch(const PrivateDisplay& display, EditorProcess& process, const std::string& title)
{
    std::optional<PrivateDisplay::WindowInfo> window;
    for (const auto deadline = Clock::now() + StartTimeout; !window && Clock::now() < deadline && process.Started();)
        window = display.WaitForWindow(title);
    if (!window)
        return std::nullopt;
    PresentedFrames frames(display.Name(), window->id);
    if (!frames.Ok())
        return std::nullopt;
    std::this_thread::sleep_for(Settle);
    const auto start = Clock::now();
    const auto before = processorSeconds(process.Pid());
    const int presented = frames.CountFor(std::chrono::duration_cast<std::chrono::milliseconds>(Watch));
    const auto after = processorSeconds(process.Pid());
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    process.Terminate();
    // A window that went away during the watch was not watched for its time.
    if (!before || !after || frames.WindowGone())
        return std::nullopt;
    return Idle{(*after - *before) / wall, presented / wall};
}

std::optional<Idle> watchEditor(const PrivateDisplay& display, const TempDir& sample)
{
    TempDir home;
    const char* other = std::getenv("CORVANTIS_BENCH_EDITOR");
    EditorProcess editor(home.Path(),
                         {"--no-splash", "--project", (sample / "project.corvantis").string(), "--scene", "Main"}, {},
                         other != nullptr ? fs::path(other) : fs::path());
    if (!editor.WaitForOutput("First frame presented", 60s))
        return std::nullopt;
    return watch(display, editor, EditorTitle);
}

// The peer's editor on an empty project of its own; its settings, caches and
// imports stay in the temporary folder.
std::optional<Idle> watchPeer(const PrivateDisplay& display)
{
    TempDir home;
    const fs::path project = home / "project";
    TempDir::WriteFile(project / "project.godot", "config_version=4\n\n[application]\n\nconfig/name=\"Idle Peer\"\n");
    EditorProcess peer(home.Path(),
                       {"HOME=" + home.Path().string(), "XDG_CACHE_HOME=" + (home / "cache").string(), PeerProgram,
                        "--path", project.string(), "--editor", "--audio-driver", "Dummy"},
                       {}, "/usr/bin/env");
    return watch(display, peer, PeerTitle);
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
    if (!fs::exists(PeerProgram)) {
        state.SkipWithError("no peer to measure against (scripts/install-deps.sh installs godot3)");
        return;
    }
    Idle editor;
    Idle peer;
    for (auto _ : state) {
        const auto editorRun = watchEditor(display, sample);
        const auto peerRun = watchPeer(display);
        if (!editorRun || !peerRun) {
            state.SkipWithError("the editor or the peer did not come up");
            return;
        }
        editor = *editorRun;
        peer = *peerRun;
    }
    state.counters["editor_cores"] = editor.cores;
    state.counters["peer_cores"] = peer.cores;
    state.counters["editor_fps"] = editor.framesPerSecond;
    state.counters["peer_fps"] = peer.framesPerSecond;
    // Above 1 the editor costs more than the peer. Both near nothing makes the
    // ratio noisy: the two figures themselves say more then.
    state.counters["editor_cores_per_peer"] = peer.cores > 0.0 ? editor.cores / peer.cores : 0.0;
}

double smallest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }
double largest(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

} // namespace

// Three runs of one editor and one peer each; the figures are the counters (the
// time is only how long a run took): mean, median, smallest and largest.
BENCHMARK(IdleEditor)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", smallest)
    ->ComputeStatistics("max", largest);
