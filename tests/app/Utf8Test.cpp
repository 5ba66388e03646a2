/*
 * Checks that Utf8::Cut returns the longest prefix within the byte limit that does not split a
 * multi-byte sequence; with two three-byte sequences and a limit of 4 or 5, only the first fits.
 */
#include "app/Utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, CutsOnlyAtCharacterBoundaries)
{
    struct Case {
        std::string text;
        std::size_t maxBytes;
        std::string expected;
    };
    const std::string e = "\xc3\xa9"; // two bytes
    const std::string euro = "\xe2\x82\xac"; // three bytes
    const std::string note = "\xf0\x9d\x84\x9e"; // four bytes
    const std::vector<Case> cases = {
        {"plain", 10, "plain"},
        {"plain", 3, "pla"},
        {"a" + e, 2, "a"},
        {"a" + e, 3, "a" + e},
        {euro + euro, 4, euro},
        {euro + euro, 5, euro},
        {note, 3, ""},
        {"ab" + note, 5, "ab"},
        {"", 0, ""},
        {e, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Corvantis::Utf8::Cut(c.text, c.maxBytes), c.expected) << c.text << " " << c.maxBytes;
}
