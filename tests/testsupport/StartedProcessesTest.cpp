#include "support/StartedProcesses.h"
#include "support/EditorProcess.h"
#include "support/NamedCase.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A process as /proc shows it: its number and when it started, so that another
// process given the same number later is not taken for it.
struct Process {
    pid_t pid = 0;
    unsigned long long started = 0;
};

// The fields of /proc/<pid>/stat after the command name (which may hold spaces).
std::vector<std::string> statFields(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto end = text.rfind(')');
    std::vector<std::string> fields;
    if (end == std::string::npos)
        return fields;
    std::istringstream rest(text.substr(end + 2));
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

// Still there and not a zombie (ended, not yet reaped by whoever took it over).
bool running(const Process& process)
{
    const std::vector<std::string> fields = statFields(process.pid);
    // State is field 3, the parent field 4, the start time field 22.
    return fields.size() > 19 && fields[0] != "Z" && std::stoull(fields[19]) == process.started;
}

// The processes this process started that are still its children.
std::vector<Process> children()
{
    std::vector<Process> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = std::stoi(name);
        const std::vector<std::string> fields = statFields(pid);
        if (fields.size() > 19 && std::stoi(fields[1]) == getpid())
            found.push_back({pid, std::stoull(fields[19])});
    }
    return found;
}

// Where the program of a death test writes what it started, for the test to
// look at once that program has ended: named after the test's process, which
// is the parent of the death test's.
fs::path startedList(pid_t testProcess)
{
    return fs::temp_directory_path() / ("corvantis-started-" + std::to_string(testProcess) + ".txt");
}

// The children of this process that the body started.
std::vector<Process> startedBy(const std::function<void()>& body)
{
    const std::vector<Process> before = children();
    body();
    std::vector<Process> started;
    for (const Process& child : children())
        if (std::none_of(before.begin(), before.end(), [&](const Process& old) { return old.pid == child.pid; }))
            started.push_back(child);
    return started;
}

// Keeps this process's open files from the processes it starts: one the test
// framework waits on to close (the death test's pipe) would otherwise stay open
// in a process left running, and the test would wait for ever instead of failing.
void keepFilesFromChildren()
{
    std::vector<int> open;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
        open.push_back(std::stoi(entry.path().filename()));
    for (int descriptor : open)
        if (descriptor > 2)
            fcntl(descriptor, F_SETFD, fcntl(descriptor, F_GETFD) | FD_CLOEXEC);
}

// Starts an X server and an editor stand-in (sleep), notes them, then ends as
// `end` does, without anything going out of scope.
void startThenEnd(const std::function<void()>& end)
{
    keepFilesFromChildren();
    std::optional<PrivateDisplay> display;
    std::optional<EditorProcess> editor;
    TempDir home;
    const std::vector<Process> started = startedBy([&] {
        display.emplace();
        editor.emplace(home.Path(), std::vector<std::string>{"600"}, std::vector<std::string>{}, "/bin/sleep");
    });
    if (!display->Ok() || !editor->Started())
        std::_Exit(90);
    std::ofstream list(startedList(getppid()));
    for (const Process& process : started)
        list << process.pid << ' ' << process.started << '\n';
    list.close();
    end();
    std::_Exit(91);
}

struct Ending : NamedCase {
    std::function<void()> end;
    std::function<bool(int)> expectedStatus;
};

const Ending Endings[] = {
    // As Xlib's default error handlers end a program.
    {{"Exit"}, [] { std::exit(3); }, testing::ExitedWithCode(3)},
    {{"ExceptionNobodyCaught"},
     [] { std::thread([] { throw std::runtime_error("uncaught"); }).join(); },
     testing::KilledBySignal(SIGABRT)},
    {{"Sigterm"}, [] { raise(SIGTERM); }, testing::KilledBySignal(SIGTERM)},
    {{"Sigint"}, [] { raise(SIGINT); }, testing::KilledBySignal(SIGINT)},
};

class StartedProcessesEnding : public testing::TestWithParam<Ending> {};

} // namespace

TEST(StartedProcesses, AreEndedWhenTheirOwnerGoesAwayThroughAnException)
{
    TempDir home;
    std::vector<Process> started;
    try {
        std::optional<PrivateDisplay> display;
        std::optional<EditorProcess> editor;
        started = startedBy([&] {
            display.emplace();
            editor.emplace(home.Path(), std::vector<std::string>{"600"}, std::vector<std::string>{}, "/bin/sleep");
        });
        ASSERT_TRUE(display->Ok());
        ASSERT_TRUE(editor->Started());
        throw std::runtime_error("a step of the test failed");
    } catch (const std::runtime_error&) {
    }
    ASSERT_EQ(started.size(), 2u);
    for (const Process& process : started)
        EXPECT_FALSE(running(process)) << process.pid;
}

// However the program that started them ends, nothing it started is left running.
TEST_P(StartedProcessesEnding, EndsEveryProcessTheProgramStarted)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path list = startedList(getpid());
    fs::remove(list);
    EXPECT_EXIT(startThenEnd(GetParam().end), GetParam().expectedStatus, "");

    std::ifstream in(list);
    std::vector<Process> started;
    for (Process process; in >> process.pid >> process.started;)
        started.push_back(process);
    fs::remove(list);
    EXPECT_EQ(started.size(), 2u);
    for (const Process& process : started) {
        EXPECT_FALSE(running(process)) << process.pid;
        // Ended here when this failed, not left running.
        if (running(process))
            kill(process.pid, SIGKILL);
    }
}

INSTANTIATE_TEST_SUITE_P(StartedProcesses, StartedProcessesEnding, testing::ValuesIn(Endings),
                         [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });
