#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvantis {

// Workspace exchange archives (".corvws"): zip archives that carry the layout
// files of one workspace by their bare file names, deflated at level 6. An
// archive comes from elsewhere, so unpacking trusts nothing in it.
class WorkspaceArchive {
public:
    // Far above any real workspace (a base file and a variant per monitor
    // arrangement, a few KiB each), far below what could fill a disk.
    static constexpr std::size_t MaxEntries = 256;
    static constexpr std::uint64_t MaxUnpackedBytes = 16u << 20;
    // The largest archive file read; entries stored without compression fit.
    static constexpr std::size_t MaxArchiveBytes = 32u << 20;

    struct Outcome {
        // What went wrong, in words for the user; empty when all was done.
        std::string problem;
        // The file names packed or unpacked, in archive order.
        std::vector<std::string> files;
        bool Ok() const { return problem.empty(); }
    };

    // Packs the files into a new archive at `archive`; a file already there is
    // replaced only once the new archive is complete. Nothing to pack is refused:
    // the zip library writes no file for an archive without entries.
    static Outcome Write(const std::filesystem::path& archive, const std::vector<std::filesystem::path>& files);

    // Unpacks every entry into `folder`, replacing files of the same names, all
    // or nothing. Entries of any extension are unpacked (only those ending in
    // ".ini" are workspace files). An archive with any entry that is not a plain
    // file under a plain file name (a folder part, "..", an absolute path, control
    // characters, a link or a folder), with more than MaxEntries entries or
    // MaxUnpackedBytes unpacked, or with damaged data writes nothing; a failure
    // while the files are put in place puts the folder back as it was.
    static Outcome Extract(const std::filesystem::path& archive, const std::filesystem::path& folder);

    // Why an entry of that name is not unpacked, or nothing when it may be: the
    // name must be one plain file name, whatever its extension.
    static std::optional<std::string> EntryNameProblem(std::string_view name);
};

} // namespace Corvantis
