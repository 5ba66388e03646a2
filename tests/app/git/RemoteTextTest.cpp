#include "app/git/RemoteText.h"

#include <gtest/gtest.h>

using Corvantis::Git::RemoteText;

TEST(RemoteText, CleanDropsControlCharacters)
{
    struct Case {
        std::string text;
        bool keepLines;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"plain text", false, "plain text"},
        {"red\x1b[31m alert\x07", false, "red[31m alert"},
        {"line\none\ttab\r", false, "lineonetab"},
        {"line\none\ttab\r", true, "line\none\ttab"},
        {std::string("nul\0here", 8), false, "nulhere"},
        {"del\x7f", false, "del"},
        {"c1\xc2\x9b"
         "2J",
         false, "c12J"}, // CSI as a C1 control
        {"caf\xc3\xa9 \xc2\xa9", false, "caf\xc3\xa9 \xc2\xa9"}, // é and © stay
    };
    for (const Case& entry : cases)
        EXPECT_EQ(RemoteText::Clean(entry.text, entry.keepLines), entry.expected);
}

TEST(RemoteText, RedactCredentialsHidesTheUserPartOfEveryUrl)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"https://example.com/packages.git", "https://example.com/packages.git"},
        {"https://user:secret@example.com/p.git", "https://***@example.com/p.git"},
        {"https://token@example.com", "https://***@example.com"},
        {"https://user:p@ss@example.com/x", "https://***@example.com/x"},
        {"cloning https://a:b@h/x and http://c:d@k/y now", "cloning https://***@h/x and http://***@k/y now"},
        {"https://example.com/@scope/pkg", "https://example.com/@scope/pkg"},
        {"git@example.com:me/repo.git", "git@example.com:me/repo.git"},
        {"file:///tmp/repo", "file:///tmp/repo"},
        {"://user:pw@host", "://***@host"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(RemoteText::RedactCredentials(text), expected) << text;
}
