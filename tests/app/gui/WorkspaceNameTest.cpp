/*
 * Tests the workspace name rules. `Problem` gives no message for names usable as one plain file
 * name and a non-empty message for all others. `Insert` puts a name in place of the "%s" marker
 * without expanding any markers in the name.
 */
#include "app/gui/WorkspaceName.h"

#include <gtest/gtest.h>

using Corvantis::GUI::WorkspaceName;

TEST(WorkspaceName, AcceptsOnlyOnePlainFileName)
{
    // A name exactly `MaxBytes` long is accepted; one byte more is refused.
    const std::string longest(WorkspaceName::MaxBytes, 'w');
    // "A@x" is workspace A's variant for the monitor arrangement "x".
    const std::string accepted[] = {"Default",   "My Layout 2", "layout.v2", "..hidden",
                                    "Überblick", "A@x",         "Work@hh",   longest};
    for (const std::string& name : accepted)
        EXPECT_FALSE(WorkspaceName::Problem(name).has_value()) << name;

    // Refused are empty and overlong names, "." and "..", both slash kinds, tab, newline, DEL and
    // an embedded NUL. The NUL name is built with an explicit length of 5 so its zero byte and the
    // "x" after it are kept.
    const std::string refused[] = {"",       longest + "w", ".",         "..",        "a/b",
                                   "/abs",   "a\\b",        "tab\there", "line\nend", std::string("nul\0x", 5),
                                   "del\x7F"};
    for (const std::string& name : refused) {
        const auto problem = WorkspaceName::Problem(name);
        ASSERT_TRUE(problem.has_value()) << name;
        EXPECT_FALSE(problem->empty()) << name;
    }
}

TEST(WorkspaceName, InsertsTheNameAsWritten)
{
    EXPECT_EQ(WorkspaceName::Insert("Changes to %s.", "Main"), "Changes to Main.");
    // Markers inside the name are copied as written, not expanded.
    EXPECT_EQ(WorkspaceName::Insert("Changes to %s.", "100%s %d"), "Changes to 100%s %d.");
    // Without a marker the template is returned unchanged and the name does not appear.
    EXPECT_EQ(WorkspaceName::Insert("No marker", "Main"), "No marker");
}
