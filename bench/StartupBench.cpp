// Time from process start to the first presented frame of the editor, with the
// bundled sample project when it is there. Run under a display (scripts/with-display.sh).
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Seconds until "First frame presented" appears on the editor's output.
double startOnce(const fs::path& binary, const fs::path& home, const std::vector<std::string>& arguments)
{
    const fs::path output = home / "output.txt";
    std::vector<std::string> argv = {binary.string(), "--no-splash"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1.0;
    double seconds = -1.0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        if (readAll(output).find("First frame presented") != std::string::npos) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return -1.0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return seconds;
}

void StartupToFirstFrame(benchmark::State& state)
{
    const fs::path build = CORVANTIS_BENCH_BINARY_DIR;
    const fs::path sample = fs::path(CORVANTIS_BENCH_SOURCE_DIR) / "examples" / "sample";
    const fs::path home = fs::temp_directory_path() / "corvantis-startup-bench";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(home);
        fs::create_directories(home);
        std::vector<std::string> arguments;
        // A copy, so the editor's saves never touch the checkout.
        if (fs::exists(sample / "project.corvantis")) {
            fs::copy(sample, home / "sample", fs::copy_options::recursive);
            arguments = {"--project", (home / "sample" / "project.corvantis").string(), "--scene", "Main"};
        }
        state.ResumeTiming();
        const double seconds = startOnce(build / "corvantis-editor", home, arguments);
        if (seconds < 0.0) {
            state.SkipWithError("the editor did not present a frame (is there a display?)");
            break;
        }
        state.SetIterationTime(seconds);
    }
    fs::remove_all(home);
}

} // namespace

// Mean, median and spread over five starts.
BENCHMARK(StartupToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
