/*
 * Tests UIHooks, a global table of pre-draw and post-draw hooks keyed by regular expressions
 * matched against window titles. The fixture resets that global state before and after each test
 * so registrations cannot leak between tests. record returns a hook that appends its name to
 * calls, so each test compares the calls and their order.
 */
#include "app/UIHooks.h"
#include "app/gui/Icons.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class UIHooksTest : public testing::Test {
protected:
    void SetUp() override { UIHooks::ResetForTesting(); }
    void TearDown() override { UIHooks::ResetForTesting(); }
    std::vector<std::string> calls;
    UIHooks::Hook record(const std::string& name)
    {
        return [this, name] { calls.push_back(name); };
    }
};

static const std::string LogTitle = ICON_CI_FILE_TEXT " Engine Log";

TEST_F(UIHooksTest, EveryMatchingPatternRunsInRegistrationOrder)
{
    UIHooks::RegisterPostDrawHook(".*Log", record("first"));
    UIHooks::RegisterPostDrawHook(".*", record("second"));
    UIHooks::RegisterPostDrawHook(".*Log", record("third"));
    UIHooks::RunPostDrawHooks(LogTitle);
    // Hooks under the same pattern text run together in registration order, before hooks of a
    // later pattern, so "third" comes ahead of "second".
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "second"}));
}

TEST_F(UIHooksTest, FullMatchAgainstRawTitleBytes)
{
    UIHooks::RegisterPreDrawHook("Engine Log", record("plain"));
    UIHooks::RegisterPreDrawHook(".*Engine Log", record("glyph"));
    UIHooks::RegisterPreDrawHook("Engine", record("partial"));
    UIHooks::RunPreDrawHooks(LogTitle);
    UIHooks::RunPostDrawHooks(LogTitle);
    // Only a full match over the whole title, icon bytes included, calls a hook; the post table is
    // separate, so RunPostDrawHooks adds nothing here.
    EXPECT_EQ(calls, (std::vector<std::string>{"glyph"}));
}

TEST_F(UIHooksTest, InvalidPatternLoggedPerNewNameOthersStillWork)
{
    LogCapture log;
    UIHooks::RegisterPreDrawHook("[", record("bad"));
    UIHooks::RegisterPreDrawHook(".*", record("any"));
    UIHooks::RunPreDrawHooks("A");
    UIHooks::RunPreDrawHooks("A");
    UIHooks::RunPreDrawHooks("B");
    EXPECT_EQ(calls, (std::vector<std::string>{"any", "any", "any"}));
    // Resolving a name tries the pre and the post table; only pre holds "[".
    EXPECT_EQ(log.Count("Invalid regex: ", 4), 2u);
}

TEST_F(UIHooksTest, LateHooksReachOnlyNamesResolvedLater)
{
    UIHooks::RunPreDrawHooks("Early");
    EXPECT_TRUE(UIHooks::isResolved("Early"));
    UIHooks::RegisterPreDrawHook(".*", record("late"));
    UIHooks::RunPreDrawHooks("Early");
    UIHooks::RunPreDrawHooks("Later");
    // A name's hooks are fixed when it is first run, so "Early" keeps its empty list after the
    // later registration.
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

TEST_F(UIHooksTest, NullHooksAreRefused)
{
    LogCapture log;
    EXPECT_FALSE(UIHooks::RegisterPreDrawHook(".*", UIHooks::Hook{}));
    EXPECT_FALSE(UIHooks::RegisterPostDrawHook(nullptr, record("x")));
    UIHooks::RunPreDrawHooks("Window"); // nothing to call, nothing to crash
    EXPECT_TRUE(calls.empty());
}

TEST_F(UIHooksTest, CurrentWindowDropsNonAsciiBytes)
{
    EXPECT_STREQ(UIHooks::GetCurrentWindow(), "");
    UIHooks::SetCurrentWindow(LogTitle);
    EXPECT_STREQ(UIHooks::GetCurrentWindow(), " Engine Log");
    UIHooks::SetCurrentWindow(ICON_CI_FILE_TEXT);
    EXPECT_STREQ(UIHooks::GetCurrentWindow(), "");
}
