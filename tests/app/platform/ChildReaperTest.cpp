#include "app/platform/ChildReaper.h"
#include "app/Utils.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Corvantis::Platform::ChildReaper;
using namespace std::chrono_literals;

namespace {

// A stand-in "xdg-open" first on PATH: it notes its process id and runs until the
// test lets it end.
class ChildReaperTest : public testing::Test {
protected:
    void SetUp() override
    {
        const fs::path script = folder / "xdg-open";
        TempDir::WriteFile(script,
                           "#!/bin/sh\n"
                           "echo $$ >> '" +
                               (folder / "pids").string() +
                               "'\n"
                               "while [ ! -e '" +
                               (folder / "release").string() + "' ]; do sleep 0.02; done\n");
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        previousPath = path != nullptr ? path : "";
        setenv("PATH", (folder.Path().string() + ":" + previousPath).c_str(), 1);
    }
    void TearDown() override
    {
        Release();
        WaitUntil([] { return ChildReaper::Get().Pending() == 0; }, 10s);
        setenv("PATH", previousPath.c_str(), 1);
    }

    std::vector<pid_t> Started() const
    {
        std::vector<pid_t> pids;
        std::ifstream in(folder / "pids");
        for (pid_t pid = 0; in >> pid;)
            pids.push_back(pid);
        return pids;
    }
    bool WaitForStarted(std::size_t count) const
    {
        return WaitUntil([&] { return Started().size() >= count; }, 10s);
    }
    void Release() const { TempDir::WriteFile(folder / "release", ""); }
    // Neither running nor left as a zombie: the process is gone.
    static bool Gone(pid_t pid) { return !fs::exists("/proc/" + std::to_string(pid)); }
    static std::size_t Threads()
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), {}));
    }

    TempDir folder;
    std::string previousPath;
};

} // namespace

// Every open hands its opener to the one reaper thread (no thread per call); once
// the openers end they are reaped, none is left as a zombie.
TEST_F(ChildReaperTest, OpenersShareOneReaperThreadAndLeaveNoZombies)
{
    const std::size_t threadsBefore = Threads();
    for (int i = 0; i < 6; ++i)
        Utils::OpenWithShell("file:///tmp/readme-" + std::to_string(i) + ".txt");
    ASSERT_TRUE(WaitForStarted(6));
    EXPECT_LE(Threads(), threadsBefore + 1);
    EXPECT_EQ(ChildReaper::Get().Pending(), 6u);

    Release();
    EXPECT_TRUE(WaitUntil([] { return ChildReaper::Get().Pending() == 0; }, 10s));
    for (pid_t pid : Started())
        EXPECT_TRUE(WaitUntil([pid] { return Gone(pid); }, 10s)) << pid;
}

// The reaper waits only for the children handed to it: a child the editor waits
// for itself keeps its exit status for its owner. Stop joins at once, leaving an
// opener that still runs, and a later open starts the reaper again.
TEST_F(ChildReaperTest, OtherChildrenAreLeftAloneAndStopDoesNotWaitForOpeners)
{
    Utils::OpenWithShell("file:///tmp/running.txt");
    ASSERT_TRUE(WaitForStarted(1));

    pid_t own = 0;
    char sh[] = "sh", flag[] = "-c", script[] = "exit 7";
    char* argv[] = {sh, flag, script, nullptr};
    ASSERT_EQ(posix_spawnp(&own, "sh", nullptr, nullptr, argv, environ), 0);
    // Several passes of the reaper while the child ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * ChildReaper::PollMilliseconds));
    int status = 0;
    ASSERT_EQ(waitpid(own, &status, 0), own);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);

    ChildReaper::Get().Stop();
    EXPECT_EQ(ChildReaper::Get().Pending(), 1u);
    EXPECT_FALSE(Gone(Started().front()));

    Release();
    Utils::OpenWithShell("file:///tmp/later.txt");
    EXPECT_TRUE(WaitUntil([] { return ChildReaper::Get().Pending() == 0; }, 10s));
    for (pid_t pid : Started())
        EXPECT_TRUE(WaitUntil([pid] { return Gone(pid); }, 10s)) << pid;
}
