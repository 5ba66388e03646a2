/*
 * Packs saved workspace files into a zip archive and unpacks such an archive into a folder, all or
 * nothing. Write reads every file before it builds the archive, storing each under its bare file
 * name, deflated. Extract reads the whole archive into memory and checks every entry's name, kind,
 * encryption, uniqueness and declared size before unpacking any. It unpacks all entries into
 * memory under a running size limit and only then hands them to Placement. Placement moves each
 * file it replaces into a backup folder and puts it back if any write fails. Every refusal is
 * logged and returned as the Outcome's problem text.
 */
#include "editor/WorkspaceArchive.h"

#include "app/DocumentWriter.h"
#include "app/platform/FileReader.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>
#include <system_error>
#include <utility>

#include <sys/stat.h>

namespace fs = std::filesystem;
using Corvantis::Platform::FileReader;

namespace Corvantis {

namespace {

using Outcome = WorkspaceArchive::Outcome;

// name is the entry's flat name as stored in the archive; bytes holds its unpacked contents.
struct Entry {
    std::string name;
    std::string bytes;
};

// zip_discard drops the handle without writing anything, so every early return leaves the archive
// on disk as it was. Write releases the pointer once zip_close has succeeded and freed the handle.
struct ZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

// Logs the problem, then returns it with an empty file list.
Outcome refused(std::string problem)
{
    spdlog::error("{}", problem);
    return {std::move(problem), {}};
}

// A name from an archive, fit to be shown: control characters become "?".
std::string printable(std::string_view name)
{
    // Cut to 80 bytes, with "..." added when longer: a 100-byte name shows its first 80 bytes and
    // "...". Bytes below 0x20 and 0x7F become "?".
    std::string text(name.substr(0, 80));
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
    return name.size() > 80 ? text + "..." : text;
}

std::string describeRead(FileReader::Outcome outcome, std::size_t limit)
{
    // Only TooLarge needs the limit: the byte count is shifted right by 20 to give whole MiB, so
    // 67108864 shows as 64.
    if (outcome == FileReader::Outcome::TooLarge)
        return fmt::format("it is larger than {} MiB", limit >> 20);
    return FileReader::Describe(outcome);
}

// Whether the entry is stored as a link, a folder or a device rather than a file.
std::optional<std::string> kindProblem(zip_t* zip, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // An entry whose attributes cannot be read is refused.
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
        return "its attributes cannot be read";
    // Only Unix-made entries carry a file mode, in the upper 16 bits of the attributes; entries
    // from other systems pass.
    if (system != ZIP_OPSYS_UNIX)
        return std::nullopt;
    const mode_t mode = attributes >> 16;
    if (S_ISLNK(mode))
        return "it is a link";
    // A mode with no type bits set passes. For example, 0100644 (regular file) passes and 0120777
    // (link) is refused.
    if ((mode & S_IFMT) != 0 && !S_ISREG(mode))
        return "it is not a plain file";
    return std::nullopt;
}

// Names, kinds and declared sizes of every entry, before anything is unpacked.
std::optional<std::string> checkEntries(zip_t* zip, zip_int64_t count)
{
    std::set<std::string> names;
    std::uint64_t declared = 0;
    // Each entry's first problem is reported, checked in this order: name, kind, encryption,
    // duplicate. Entries are numbered from 1 in the message.
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0 ||
            (stat.valid & ZIP_STAT_SIZE) == 0)
            return fmt::format("its entry {} cannot be read", index + 1);
        const std::string name = stat.name;
        std::optional<std::string> problem = WorkspaceArchive::EntryNameProblem(name);
        if (!problem)
            problem = kindProblem(zip, index);
        if (!problem && (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE)
            problem = "it is encrypted";
        if (!problem && !names.insert(name).second)
            problem = "the name appears twice";
        if (problem)
            return fmt::format("the entry \"{}\" cannot be unpacked: {}", printable(name), *problem);
        // Written as a subtraction so the sum cannot overflow: declared never exceeds the limit,
        // so for example with declared = limit - 10, a size of 11 is refused.
        if (stat.size > WorkspaceArchive::MaxUnpackedBytes - declared)
            return fmt::format("it unpacks to more than {} MiB", WorkspaceArchive::MaxUnpackedBytes >> 20);
        declared += stat.size;
    }
    return std::nullopt;
}

// Unpacks one entry into memory; the total of what was unpacked so far is
// checked against the limit as the bytes come, whatever the headers claimed.
std::optional<std::string> unpack(zip_t* zip, zip_int64_t index, Entry& entry, std::uint64_t& total)
{
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (file == nullptr)
        return fmt::format("the entry \"{}\" cannot be opened: {}", entry.name, zip_strerror(zip));
    // The running total is checked before each chunk is appended, so a stream that lies about its
    // size never grows memory past the limit.
    char buffer[65536];
    zip_int64_t got = 0;
    while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) {
        total += static_cast<std::uint64_t>(got);
        if (total > WorkspaceArchive::MaxUnpackedBytes) {
            zip_fclose(file);
            return fmt::format("it unpacks to more than {} MiB", WorkspaceArchive::MaxUnpackedBytes >> 20);
        }
        entry.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    // A read error is reported first; a close error is used only when reading went well.
    std::string damage = got < 0 ? zip_file_strerror(file) : std::string();
    const int closed = zip_fclose(file);
    if (damage.empty() && closed != 0)
        damage = zip_error_strerror(zip_get_error(zip));
    if (!damage.empty())
        return fmt::format("the entry \"{}\" is damaged: {}", entry.name, damage);
    return std::nullopt;
}

// The archive's entries in memory; nothing, with the problem set, when any of them
// must not be unpacked.
std::optional<std::vector<Entry>> readEntries(zip_t* zip, std::string& problem)
{
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    // Zero or fewer entries is refused as empty.
    if (count <= 0) {
        problem = "it holds no files";
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(count) > WorkspaceArchive::MaxEntries) {
        problem = fmt::format("it holds {} entries; a workspace archive holds at most {}", count,
                              WorkspaceArchive::MaxEntries);
        return std::nullopt;
    }
    // Every entry is checked before any is unpacked, so a bad entry near the end stops the import
    // before memory is spent on earlier ones.
    if (auto refusal = checkEntries(zip, count)) {
        problem = *refusal;
        return std::nullopt;
    }
    std::vector<Entry> entries(static_cast<std::size_t>(count));
    std::uint64_t total = 0;
    for (zip_int64_t index = 0; index < count; ++index) {
        Entry& entry = entries[static_cast<std::size_t>(index)];
        entry.name = zip_get_name(zip, index, 0);
        if (auto damage = unpack(zip, index, entry, total)) {
            problem = *damage;
            return std::nullopt;
        }
    }
    return entries;
}

// Puts unpacked files in place. Each file they replace is first moved into a
// private folder beside them, so that on any failure the folder can be put back.
class Placement {
public:
    explicit Placement(fs::path folder) : folder(std::move(folder)) {}

    std::optional<std::string> Place(const std::vector<Entry>& entries)
    {
        // Targets are checked first, so a folder in the way refuses the import before any file is
        // moved.
        if (auto problem = checkTargets(entries))
            return problem;
        std::string pattern = (folder / ".import-XXXXXX").string();
        // mkdtemp fills in the XXXXXX to make a new, uniquely named folder inside the destination,
        // so the backup renames stay within one folder tree.
        if (mkdtemp(pattern.data()) == nullptr)
            return fmt::format("no room for the files could be made in {}", folder.string());
        backups = pattern;
        for (const Entry& entry : entries) {
            if (auto problem = placeOne(entry)) {
                rollBack();
                return problem;
            }
        }
        std::error_code error;
        // On success the backups, the old versions of the replaced files, are deleted.
        fs::remove_all(backups, error);
        return std::nullopt;
    }

private:
    struct Placed {
        std::string name;
        bool replaced;
    };

    // Only files (or links, which are replaced, never followed) are replaced.
    std::optional<std::string> checkTargets(const std::vector<Entry>& entries) const
    {
        for (const Entry& entry : entries) {
            std::error_code error;
            // symlink_status looks at a link itself, never its target, so a link is moved aside
            // rather than followed.
            const fs::file_type type = fs::symlink_status(folder / entry.name, error).type();
            if (type != fs::file_type::not_found && type != fs::file_type::regular && type != fs::file_type::symlink)
                return fmt::format("{} is in the way and is not a file", (folder / entry.name).string());
        }
        return std::nullopt;
    }

    std::optional<std::string> placeOne(const Entry& entry)
    {
        const fs::path target = folder / entry.name;
        std::error_code error;
        // Existing targets are renamed into the backup folder first; a failed rename returns
        // before the entry is recorded.
        const bool exists = fs::symlink_status(target, error).type() != fs::file_type::not_found;
        if (exists) {
            fs::rename(target, backups / entry.name, error);
            if (error)
                return fmt::format("{} cannot be replaced: {}", target.string(), error.message());
        }
        // Recorded before writing, so a rollback also removes a half-written file. replaced says
        // whether a backup must go back.
        placed.push_back({entry.name, exists});
        if (!DocumentWriter::WriteText(target, entry.bytes))
            return fmt::format("{} cannot be written", target.string());
        return std::nullopt;
    }

    void rollBack()
    {
        bool restored = true;
        // Undone in reverse order. If any file cannot be restored, the backup folder is kept and
        // its path is logged.
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            const fs::path target = folder / it->name;
            std::error_code error;
            fs::remove(target, error);
            if (it->replaced)
                fs::rename(backups / it->name, target, error);
            if (error) {
                restored = false;
                spdlog::error("Could not put back {}: {}", target.string(), error.message());
            }
        }
        std::error_code error;
        if (restored)
            fs::remove_all(backups, error);
        else
            spdlog::error("The replaced workspace files are kept in {}", backups.string());
    }

    fs::path folder;
    fs::path backups;
    std::vector<Placed> placed;
};

std::vector<std::string> namesOf(const std::vector<Entry>& entries)
{
    std::vector<std::string> names;
    for (const Entry& entry : entries)
        names.push_back(entry.name);
    return names;
}

} // namespace

std::optional<std::string> WorkspaceArchive::EntryNameProblem(std::string_view name)
{
    // Only flat names pass. For example, "a/b.json" has a folder part, "C:x" names a drive, and
    // ".." names a folder. Both slash kinds are refused on every platform.
    if (name.empty())
        return "it has no name";
    if (name.front() == '/' || name.front() == '\\')
        return "it is an absolute path";
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return "it names a drive";
    if (name.find_first_of("/\\") != std::string_view::npos)
        return "it has a folder part";
    if (name == "." || name == "..")
        return "it names a folder";
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    if (control)
        return "it holds control characters";
    // More than 255 bytes is refused.
    if (name.size() > 255)
        return "the name is too long";
    return std::nullopt;
}

Outcome WorkspaceArchive::Write(const fs::path& archive, const std::vector<fs::path>& files)
{
    // An empty list is refused, so no archive without files is ever written.
    if (files.empty())
        return refused("There are no saved workspace files to export.");
    // Read first: the archive holds the contents of this moment, and a file that
    // cannot be read leaves any existing archive untouched.
    std::vector<std::string> contents(files.size());
    const FileReader reader;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Each file is read following links, up to MaxUnpackedBytes apiece.
        const auto read = reader.Read(files[i].string(), FileReader::Links::Follow, contents[i], MaxUnpackedBytes);
        if (read != FileReader::Outcome::Read)
            return refused(
                fmt::format("Cannot export {}: {}", files[i].string(), describeRead(read, MaxUnpackedBytes)));
    }

    int code = 0;
    // The library writes a temporary file and renames it over the archive at close.
    ZipArchive zip(zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string problem = fmt::format("Cannot create {}: {}", archive.string(), zip_error_strerror(&error));
        zip_error_fini(&error);
        return refused(problem);
    }
    Outcome outcome;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = files[i].filename().string();
        // With freep 0 the library does not free the buffer, so contents must outlive zip_close,
        // which it does because the vector lives until return.
        zip_source_t* source = zip_source_buffer(zip.get(), contents[i].data(), contents[i].size(), 0);
        const zip_int64_t index =
            source != nullptr ? zip_file_add(zip.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // On failure the source is freed here; a successful zip_file_add takes ownership of
            // it.
            zip_source_free(source);
            return refused(fmt::format("Cannot add {} to {}: {}", name, archive.string(), zip_strerror(zip.get())));
        }
        // Deflate at level 6; the result of this call is not checked.
        zip_set_file_compression(zip.get(), index, ZIP_CM_DEFLATE, 6);
        outcome.files.push_back(name);
    }
    // If zip_close fails, the handle stays open and ZipCloser discards it on return. On success
    // the handle is freed, hence release.
    if (zip_close(zip.get()) != 0)
        return refused(fmt::format("Cannot write {}: {}", archive.string(), zip_strerror(zip.get())));
    zip.release();
    return outcome;
}

Outcome WorkspaceArchive::Extract(const fs::path& archive, const fs::path& folder)
{
    // The whole archive in memory, read only when it is a regular file: nothing
    // about it can change while it is unpacked, and a FIFO is never waited on.
    std::string bytes;
    // The archive may be at most MaxArchiveBytes.
    const auto read = FileReader().Read(archive.string(), FileReader::Links::Follow, bytes, MaxArchiveBytes);
    if (read != FileReader::Outcome::Read)
        return refused(fmt::format("Cannot import {}: {}. Nothing was imported.", archive.string(),
                                   describeRead(read, MaxArchiveBytes)));

    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 the source does not free the buffer; bytes lives until Extract returns, past
    // the archive's use.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    // ZIP_CHECKCONS asks the library for strict consistency checks when it opens the archive.
    ZipArchive zip(source != nullptr ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr);
    if (!zip) {
        const std::string problem =
            fmt::format("Cannot import {}: it is not a workspace archive ({}). Nothing was imported.", archive.string(),
                        zip_error_strerror(&error));
        zip_error_fini(&error);
        // A failed open leaves the source with the caller, so it is freed here.
        if (source != nullptr)
            zip_source_free(source);
        return refused(problem);
    }
    zip_error_fini(&error);

    std::string problem;
    const auto entries = readEntries(zip.get(), problem);
    if (!entries)
        return refused(fmt::format("Cannot import {}: {}. Nothing was imported.", archive.string(), problem));
    // Reached only with every entry unpacked, so a bad archive never touches the folder.
    if (auto failure = Placement(folder).Place(*entries))
        return refused(fmt::format("Cannot import {}: {}. Nothing was imported.", archive.string(), *failure));
    // Success: no problem text and every entry's name.
    return {{}, namesOf(*entries)};
}

} // namespace Corvantis
