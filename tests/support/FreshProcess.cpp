#include "support/FreshProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

void RunInFreshProcess(const std::function<void()>& body)
{
    // "threadsafe" starts the program anew for the test instead of forking it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::fflush(nullptr);
            // No exit handlers: the libraries' own threads may still be running.
            std::_Exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "")
        << "the test failed in its own process (see its output above)";
}
