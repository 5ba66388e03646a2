/*
 * Creates a unique folder with mkdtemp and removes it with everything in it on destruction; static
 * helpers read, write and compare files. Snapshot maps each relative path to its bytes, or
 * "<folder>" for anything not a regular file; Differences compares two such maps, and Restore uses
 * it to bring a folder back to a snapshot. ReadFile refuses non-regular and oversized files, so a
 * snapshot of any tree finishes.
 */
#include "support/TempDir.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TempDir::TempDir()
{
    // mkdtemp replaces the trailing Xs in place, so the string's own buffer is passed and then
    // taken as the path.
    std::string pattern = (std::filesystem::temp_directory_path() / "corvantis-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir()
{
    std::error_code error;
    // Tests may leave read-only folders behind; make them writable first.
    for (auto it = std::filesystem::recursive_directory_iterator(path, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Never through a link: a test's link may point at a system folder.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow,
                                     error);
    }
    // The iterator does not yield the top folder itself, so it is made writable on its own.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    // The error_code forms keep the destructor from throwing when removal fails.
    std::filesystem::remove_all(path, error);
}

std::string TempDir::ReadFile(const std::filesystem::path& file)
{
    // Opened without blocking and looked at before a byte is read: a FIFO would
    // hold the test until CTest kills it, a device or a huge file fill the memory.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return "";
    struct stat status {};
    std::string content;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        content = NotRegularFile;
    else if (static_cast<std::uintmax_t>(status.st_size) > MaxReadBytes)
        content = TooLargeFile;
    else {
        char block[64 * 1024];
        // A read of 0 is end of file; one interrupted by a signal is tried again.
        for (ssize_t got; (got = ::read(descriptor, block, sizeof block)) != 0;) {
            if (got < 0 && errno == EINTR)
                continue;
            // The limit is checked again while reading, since the file may grow after fstat; a
            // read error gives "" and a file passing 256 MiB gives TooLargeFile.
            if (got < 0 || content.size() + static_cast<std::size_t>(got) > MaxReadBytes) {
                content = got < 0 ? "" : TooLargeFile;
                break;
            }
            content.append(block, static_cast<std::size_t>(got));
        }
    }
    ::close(descriptor);
    return content;
}

void TempDir::WriteFile(const std::filesystem::path& file, const std::string& content)
{
    std::filesystem::create_directories(file.parent_path());
    // Binary, so the bytes are written as given; a failure to open or write is not reported.
    std::ofstream out(file, std::ios::binary);
    out << content;
}

void TempDir::MakeFifo(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    if (::mkfifo(file.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo failed: " + file.string());
}

std::map<std::string, std::string> TempDir::Snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        found[name] = entry.is_regular_file() ? ReadFile(entry.path()) : "<folder>";
    }
    return found;
}

std::set<std::string> TempDir::Differences(const std::map<std::string, std::string>& before,
                                           const std::map<std::string, std::string>& after)
{
    std::set<std::string> names;
    for (const auto& [name, content] : before) {
        const auto found = after.find(name);
        // A name in both with other contents counts as a difference: "a.txt" holding "1" before
        // and "2" after is listed.
        if (found == after.end() || found->second != content)
            names.insert(name);
    }
    for (const auto& entry : after)
        if (!before.contains(entry.first))
            names.insert(entry.first);
    return names;
}

void TempDir::Restore(const std::filesystem::path& folder, const std::map<std::string, std::string>& snapshot)
{
    std::filesystem::create_directories(folder);
    // Folders come before what they hold.
    for (const std::string& name : Differences(snapshot, Snapshot(folder))) {
        // The entry is removed first whatever it is now; a path that is already gone (a child of a
        // folder removed just before) is no error.
        std::filesystem::remove_all(folder / name);
        const auto kept = snapshot.find(name);
        if (kept == snapshot.end())
            continue;
        if (kept->second == "<folder>")
            std::filesystem::create_directories(folder / name);
        else
            WriteFile(folder / name, kept->second);
    }
}

bool TempDir::WritePng(const std::filesystem::path& file, int width, int height, int channels,
                       const std::vector<unsigned char>& pixels)
{
    std::filesystem::create_directories(file.parent_path());
    // The stride is width * channels: rows are taken as tightly packed.
    return stbi_write_png(file.c_str(), width, height, channels, pixels.data(), width * channels) != 0;
}
