/*
 * Tests BlobLines::FromBytes, which turns a file's bytes into display lines: text splits at line
 * feeds only, binary content yields a note in place of lines, and large text is cut at a line end
 * with a note giving sizes.
 */
#include "packages/BlobLines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using Corvantis::Git::BlobLines;
using testing::HasSubstr;

TEST(BlobLines, SplitsTextAtLineFeedsOnly)
{
    struct Case {
        std::string content;
        std::vector<std::string> lines;
    };
    // A final line feed adds no empty line, a lone "\n" gives one empty line, carriage returns
    // stay, and format characters pass through unchanged.
    const std::vector<Case> cases{
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\n\ntwo\n", {"one", "", "two"}},
        {"\n", {""}},
        {"crlf\r\nkept\r\n", {"crlf\r", "kept\r"}},
        {"%s%n {} %d\n", {"%s%n {} %d"}},
    };
    for (const Case& c : cases) {
        const BlobLines blob = BlobLines::FromBytes(c.content, false);
        EXPECT_EQ(blob.lines, c.lines) << c.content;
        EXPECT_EQ(blob.note, "") << c.content;
    }
}

TEST(BlobLines, BinaryContentGivesANoteInsteadOfBytes)
{
    // A zero byte far past where the git library looks still makes it binary.
    std::string late(20000, 'a');
    late[15000] = '\0';
    // The second argument is the library's verdict: a zero byte anywhere makes content binary even
    // when it says false, and true alone is enough.
    for (const auto& [content, libraryCallsBinary] : std::vector<std::pair<std::string, bool>>{
             {std::string("PNG\0\x01\x02", 6), false}, {late, false}, {"\x89\x01\x02\x03", true}}) {
        const BlobLines blob = BlobLines::FromBytes(content, libraryCallsBinary);
        EXPECT_TRUE(blob.lines.empty());
        EXPECT_THAT(blob.note, HasSubstr("Binary file"));
    }
    // Sizes use 1024-byte units with one decimal: 20000 bytes is 19.53 KiB, shown as "19.5 KiB".
    EXPECT_THAT(BlobLines::FromBytes(late, false).note, HasSubstr("19.5 KiB"));
}

TEST(BlobLines, LargeTextIsCutAtALineEndWithANote)
{
    const std::string line(99, 'x');
    std::string content;
    // Each line is 100 bytes with its line feed, so keeping whole lines under the limit leaves
    // MaxBytes / 100 of them.
    while (content.size() < 3 * BlobLines::MaxBytes)
        content += line + "\n";
    const BlobLines blob = BlobLines::FromBytes(content, false);
    ASSERT_FALSE(blob.lines.empty());
    EXPECT_EQ(blob.lines.size(), BlobLines::MaxBytes / 100);
    EXPECT_EQ(blob.lines.back(), line);
    EXPECT_THAT(blob.note, HasSubstr("3.0 MiB"));
    EXPECT_THAT(blob.note, HasSubstr("first 1023.9 KiB"));

    // One line longer than the limit is cut at the limit.
    const BlobLines single = BlobLines::FromBytes(std::string(BlobLines::MaxBytes + 10, 'y'), false);
    ASSERT_EQ(single.lines.size(), 1u);
    EXPECT_EQ(single.lines[0].size(), BlobLines::MaxBytes);
    EXPECT_THAT(single.note, HasSubstr("Large file"));
}
