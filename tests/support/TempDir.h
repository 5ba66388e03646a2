#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }

    // The bytes of a regular file, links followed; "" when it cannot be opened. Any
    // other file (a FIFO, a device, a folder) is never read, nor is one over
    // MaxReadBytes: the text is then NotRegularFile or TooLargeFile, so that a
    // comparison fails and says why instead of hanging or filling the memory.
    static std::string ReadFile(const std::filesystem::path& file);
    static constexpr std::uintmax_t MaxReadBytes = 256u << 20;
    static constexpr const char* NotRegularFile = "<not a regular file>";
    static constexpr const char* TooLargeFile = "<larger than the 256 MiB a test reads>";
    static void WriteFile(const std::filesystem::path& file, const std::string& content);
    // A FIFO at the path (its folders made first), where a reader that does not
    // check for a regular file would wait for ever. Throws when it cannot be made.
    static void MakeFifo(const std::filesystem::path& file);
    // Everything below the folder by relative path: files with their bytes,
    // folders as "<folder>", so that a comparison sees any change.
    static std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder);
    // The relative paths whose entries differ between two snapshots: changed, added
    // or gone.
    static std::set<std::string> Differences(const std::map<std::string, std::string>& before,
                                             const std::map<std::string, std::string>& after);
    // Makes the folder hold what the snapshot holds and nothing else: what differs is
    // removed, and written anew when the snapshot has it (a file written anew costs
    // a fraction of one replaced in place).
    static void Restore(const std::filesystem::path& folder, const std::map<std::string, std::string>& snapshot);
    // A PNG of `channels` bytes per pixel (1 grey, 2 grey and alpha, 3 RGB, 4 RGBA),
    // rows top first, with its folders; false when it could not be written.
    static bool WritePng(const std::filesystem::path& file, int width, int height, int channels,
                         const std::vector<unsigned char>& pixels);

private:
    std::filesystem::path path;
};
