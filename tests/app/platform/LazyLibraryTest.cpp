/*
 * Checks libraries that the build loads at their first call instead of at program start. Each
 * FirstUse case runs in a fresh process. It first asserts that no lazy library is mapped, then
 * makes real calls whose answers it checks, then requires every listed soname to be mapped.
 * Another test reads the dynamic section of the editor and of this test binary to confirm that
 * none of those sonames is NEEDED. Death tests cover a library that cannot be loaded and a
 * function the library lacks.
 */
#include "app/platform/LazyLibrary.h"

#include "app/platform/Trash.h"
#include "support/FreshProcess.h"
#include "support/MappedLibraries.h"
#include "support/NamedCase.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

#include <git2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <md4c.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <zip.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;
using Corvantis::Platform::LazyLibrary;

namespace {

// In a fresh process: the libraries are absent until `calls` runs, `calls` checks
// what the real library answered, and afterwards the libraries are mapped.
struct FirstUse : NamedCase {
    // Compared with what MappedLibraries returns for the same list, so all of them must be mapped
    // once the calls have run.
    std::vector<std::string> sonames;
    std::function<void()> calls;
};

// Parses markdown with md4c and returns "level:text" for the heading it holds, so "## Getting
// started\n" gives "2:Getting started". When md_parse returns nonzero, the result is "parse
// failed".
std::string DrawnHeading(const std::string& markdown)
{
    struct Seen {
        int level = 0;
        std::string text;
    } seen;
    MD_PARSER parser{};
    // The lambdas capture nothing, so they convert to plain C function pointers and reach Seen
    // through md4c's user pointer. A nonzero return would abort the parse.
    parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* user) {
        if (type == MD_BLOCK_H)
            static_cast<Seen*>(user)->level = static_cast<int>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
        return 0;
    };
    parser.leave_block = [](MD_BLOCKTYPE, void*, void*) { return 0; };
    parser.enter_span = [](MD_SPANTYPE, void*, void*) { return 0; };
    parser.leave_span = [](MD_SPANTYPE, void*, void*) { return 0; };
    // The text arrives in pieces, so each piece is appended.
    parser.text = [](MD_TEXTTYPE, const MD_CHAR* text, MD_SIZE size, void* user) {
        static_cast<Seen*>(user)->text.append(text, size);
        return 0;
    };
    if (md_parse(markdown.data(), static_cast<MD_SIZE>(markdown.size()), &parser, &seen) != 0)
        return "parse failed";
    return std::to_string(seen.level) + ":" + seen.text;
}

const FirstUse FirstUses[] = {
    {"GitReportsItsVersion",
     {"libgit2.so.1.5"},
     [] {
         int major = 0, minor = 0, revision = 0;
         // This is the first call into the library, so it triggers the load. Comparing against the
         // header macros ties the loaded library to the headers the test was built with.
         EXPECT_EQ(git_libgit2_version(&major, &minor, &revision), 0);
         EXPECT_EQ(major, LIBGIT2_VER_MAJOR);
         EXPECT_EQ(minor, LIBGIT2_VER_MINOR);
         EXPECT_EQ(revision, LIBGIT2_VER_REVISION);
     }},
    // The first call is variadic, so the loading thunk must keep every argument
    // register and the vector count in %al.
    {"ZipTakesVariadicArgumentsThenWritesAndReadsAnArchive",
     {"libzip.so.4"},
     [] {
         // The argument list ends with -1. The expected bitmap is the library's own macro for a
         // source that can be read.
         EXPECT_EQ(zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1),
                   ZIP_SOURCE_SUPPORTS_READABLE);
         TempDir folder;
         ZipBuilder builder(folder / "a.zip");
         // The second entry holds 70000 zero bytes and must come back whole.
         builder.Add("notes/readme.txt", "first line\n").AddZeros("zeros.bin", 70000);
         ASSERT_TRUE(builder.Write());
         const auto entries = ZipBuilder::Read(folder / "a.zip");
         ASSERT_EQ(entries.size(), 2u);
         EXPECT_EQ(entries[0], std::make_pair(std::string("notes/readme.txt"), std::string("first line\n")));
         EXPECT_EQ(entries[1].second, std::string(70000, '\0'));
     }},
    {"MarkdownParsesAHeading",
     {"libmd4c.so.0"},
     [] { EXPECT_EQ(DrawnHeading("## Getting started\n"), "2:Getting started"); }},
    // Trash::Move calls gio for the file and gobject to release it.
    {"TrashMovesAFile",
     {"libgio-2.0.so.0", "libgobject-2.0.so.0"},
     [] {
         TempDir desktop, work;
         // Points the trash into a temporary folder. The change stays inside the fresh process
         // that the case runs in.
         setenv("XDG_DATA_HOME", desktop.Path().c_str(), 1);
         TempDir::WriteFile(work / "old.txt", "gone");
         const auto result = Corvantis::Platform::Trash::Move(work / "old.txt");
         EXPECT_TRUE(result.moved) << result.error;
         EXPECT_FALSE(fs::exists(work / "old.txt"));
         EXPECT_EQ(TempDir::ReadFile(desktop / "Trash/files/old.txt"), "gone");
     }},
};

class LibraryLoadedAtFirstUse : public testing::TestWithParam<FirstUse> {};

TEST_P(LibraryLoadedAtFirstUse, OnlyOnceCalledAndAnswersThroughItsTrampolines)
{
    // Builds that link these libraries normally have nothing lazy to check.
    if (!LazyLibrariesBuilt)
        GTEST_SKIP() << "this build links the libraries as usual";
    // A fresh process ensures that no earlier test has already mapped the library.
    RunInFreshProcess([] {
        EXPECT_THAT(MappedLazyLibraries(::getpid()), testing::IsEmpty()) << "loaded before any function was called";
        GetParam().calls();
        EXPECT_EQ(MappedLibraries(::getpid(), GetParam().sonames), GetParam().sonames);
    });
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Libraries, LibraryLoadedAtFirstUse, testing::ValuesIn(FirstUses),
                         [](const auto& info) { return std::string(info.param.name); });

// The libraries the program names for the loader to map at start.
std::string NeededLibraries(const fs::path& program)
{
    const std::string command = "readelf --dynamic '" + program.string() + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string needed;
    std::array<char, 512> line{};
    // fgets reads at most 511 characters per chunk. Every chunk containing "(NEEDED)" is kept.
    while (std::fgets(line.data(), line.size(), pipe) != nullptr) {
        if (std::string(line.data()).find("(NEEDED)") != std::string::npos)
            needed += line.data();
    }
    ::pclose(pipe);
    return needed;
}

TEST(LazyLibrary, TheEditorAndTheTestsDoNotNeedTheLazyLibrariesAtStart)
{
    if (!LazyLibrariesBuilt)
        GTEST_SKIP() << "this build links the libraries as usual";
    // Checks both the editor and this test binary, which is found through /proc/self/exe.
    for (const fs::path& program :
         {fs::path(CORVANTIS_BINARY_DIR) / "corvantis-editor", fs::read_symlink("/proc/self/exe")}) {
        const std::string needed = NeededLibraries(program);
        // An empty result would pass every "not needed" check below. Requiring libc proves that
        // readelf's output was actually read.
        ASSERT_NE(needed.find("libc.so"), std::string::npos) << program << " was not read:\n" << needed;
        for (const char* soname : LazyLibrarySonames)
            EXPECT_EQ(needed.find(soname), std::string::npos) << program << " needs " << soname;
        // Loaded at first use too, though a project with sounds or models loads them
        // while it opens.
        for (const char* soname : {"libopenal.so.1", "libassimp.so.5"})
            EXPECT_EQ(needed.find(soname), std::string::npos) << program << " needs " << soname;
        // glib is read at start (the recent-documents list), so it stays needed.
        EXPECT_NE(needed.find("libglib-2.0.so"), std::string::npos) << program;
    }
}

// A library that is missing, or lacks a function, ends the process with a
// critical line that names it and the loader's reason.
TEST(LazyLibrary, AMissingLibraryOrFunctionIsCriticalAndAborts)
{
    // There is one slot for the single name in each list, with a count of 1.
    static void* slots[1];
    static constexpr const char* absentNames[] = {"md_parse"};
    static constexpr const char* md4cNames[] = {"md_parse_everything_twice"};
    // The death test matches the child's standard error, so each child routes its logger there
    // before resolving.
    const auto toStandardError = [] { spdlog::set_default_logger(spdlog::stderr_logger_st("lazy")); };

    // The first case uses a soname that does not exist, so the message carries the loader's
    // "cannot open" reason.
    EXPECT_DEATH(
        {
            toStandardError();
            LazyLibrary("libcorvantis-absent.so.3", absentNames, slots, 1).Resolve();
        },
        "critical.*libcorvantis-absent\\.so\\.3 but it cannot be loaded: libcorvantis-absent\\.so\\.3: cannot open");
    // Here md4c loads, but the name it is asked for is not in it, so the loader reports an
    // undefined symbol.
    EXPECT_DEATH(
        {
            toStandardError();
            LazyLibrary("libmd4c.so.0", md4cNames, slots, 1).Resolve();
        },
        "critical.*libmd4c\\.so\\.0 but it lacks the function md_parse_everything_twice: .*undefined symbol");
}

} // namespace
