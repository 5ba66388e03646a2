/*
 * Tests RegularFile::Read and ReadAt, which return a file's whole content up to a byte limit or
 * throw an exception whose message says why the path was refused. Files live in a TempDir folder,
 * and each refused case is matched only by a substring of the exception text.
 */
#include "app/RegularFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(RegularFile, ReadsARegularFileWhole)
{
    TempDir temp;
    // The explicit length of 25 keeps the embedded NUL and the bytes after it, so the comparison
    // shows the read does not stop at a zero byte.
    const std::string content("line one\nline two\0binary", 25);
    TempDir::WriteFile(temp / "folder/file.txt", content);
    EXPECT_EQ(RegularFile::Read((temp / "folder/file.txt").c_str(), 1024), content);

    const int folder = ::open((temp / "folder").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    EXPECT_EQ(RegularFile::ReadAt(folder, "file.txt", 1024), content);
    ::close(folder);
    // A limit equal to the content size (25) still reads the file, so a file exactly at the limit
    // is accepted.
    EXPECT_EQ(RegularFile::Read((temp / "folder/file.txt").c_str(), content.size()), content);
}

TEST(RegularFile, RefusesWhatIsNoRegularFileWithoutWaiting)
{
    TempDir temp;
    TempDir::WriteFile(temp / "target.txt", "secret");
    fs::create_symlink(temp / "target.txt", temp / "link.txt");
    ASSERT_EQ(::mkfifo((temp / "fifo").c_str(), 0600), 0);
    fs::create_directory(temp / "folder");
    TempDir::WriteFile(temp / "large.txt", std::string(2048, 'x'));

    struct Case {
        const char* name;
        const char* reason;
    };
    for (const Case& refused :
         {Case{"link.txt", "Too many levels of symbolic links"}, Case{"fifo", "not a regular file"},
          Case{"folder", "it is a folder"}, Case{"large.txt", "larger than 1024 bytes"},
          Case{"missing.txt", "No such file or directory"}}) {
        try {
            RegularFile::Read((temp / refused.name).c_str(), 1024);
            ADD_FAILURE() << refused.name << " was read";
        } catch (const std::exception& exception) {
            EXPECT_NE(std::string(exception.what()).find(refused.reason), std::string::npos)
                << refused.name << ": " << exception.what();
        }
    }
}
