#include "app/DocumentWriter.h"

#include "app/Utils.h"
#include "app/platform/FileStamp.h"
#include "app/platform/RegularFile.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Corvantis {

namespace {

bool fail(const fs::path& file, const std::string& reason)
{
    spdlog::error("Failed to write {}: {}", file.string(), reason);
    return false;
}

std::string lastError() { return std::strerror(errno); }

// A followed link stays a link: the new file replaces the file it points to.
fs::path resolveTarget(const fs::path& file)
{
    std::error_code error;
    if (fs::is_symlink(file, error)) {
        fs::path target = fs::canonical(file, error);
        if (!error)
            return target;
    }
    return file;
}

// Opens a new, uniquely named file beside the target; -1 with errno set on failure.
// It is created with the permissions the document keeps, or with 0666 for a new
// document, so that the umask decides as for any file the editor creates: the umask
// can only narrow them, and nobody who may not read the document can open it.
int openTemporary(const fs::path& target, fs::path& temporary, std::optional<unsigned> permissions)
{
    const mode_t mode = permissions ? (*permissions & 0777) : 0666;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary =
            target.parent_path() / ("." + target.filename().string() + ".tmp-" + Utils::GenerateUUID().substr(0, 8));
        const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

bool writeAll(int descriptor, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Whether the open file holds exactly the text, read a block at a time.
bool holds(Platform::RegularFile& file, std::string_view text)
{
    if (file.Size() != text.size())
        return false;
    char block[16 * 1024];
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t wanted = std::min(sizeof block, text.size() - offset);
        if (file.ReadAt(offset, block, wanted) != wanted || std::memcmp(block, text.data() + offset, wanted) != 0)
            return false;
        offset += wanted;
    }
    return true;
}

// What stands where a document goes: whether it holds the text already, the
// permissions a replacement keeps (a document its user made private stays private),
// none for nothing there, and whether it is a link, which is told when it is
// replaced, since the file it led to no longer follows the document.
struct Present {
    bool holdsText = false;
    std::optional<unsigned> permissions;
    bool link = false;
    // When it holds the text: the file as it stands (the file a link leads to).
    Platform::FileStamp stamp;
};

void tellReplacedLink(const fs::path& target)
{
    spdlog::warn("{} is a link: it is replaced by a file of its own, and the file it points to is left as it is",
                 target.string());
}

// A file still as it was stamped holds the stamp's bytes: the text is compared with
// their digest, and the file is not read. The stamp of a link describes the file
// the link leads to (the reader that took it followed the link), so that file is
// the one looked at; of a file in the document's place one lstat tells that it is
// no link and whether it is as stamped. Any other file is read and compared:
// through a link only when that leads to a regular file (told by stat, so that no
// FIFO or device is ever opened through it), and only to compare, never to write.
Present inspect(const fs::path& target, std::string_view text, const Platform::FileStamp* stamp,
                const Platform::FileStamp::Digest& digest)
{
    struct stat status {};
    if (stamp != nullptr && stamp->Known() && ::lstat(target.c_str(), &status) == 0) {
        const bool link = S_ISLNK(status.st_mode);
        if ((!link || ::stat(target.c_str(), &status) == 0) && stamp->Matches(status)) {
            const bool same = status.st_size == static_cast<off_t>(text.size()) && digest == stamp->digest;
            return {same, status.st_mode & 07777, link, same ? *stamp : Platform::FileStamp{}};
        }
    }

    using Outcome = Platform::FileReader::Outcome;
    Platform::RegularFile file;
    Outcome outcome = file.OpenAt(AT_FDCWD, target.c_str(), Platform::FileReader::Links::Refuse);
    const bool link = outcome == Outcome::Link;
    if (link) {
        // A link to nothing, or to anything but a regular file: replaced as a new file.
        if (::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            return {false, std::nullopt, true, {}};
        outcome = file.OpenAt(AT_FDCWD, target.c_str(), Platform::FileReader::Links::Follow);
    }
    if (outcome == Outcome::Read) {
        Present present{holds(file, text), file.Permissions(), link, {}};
        if (present.holdsText)
            present.stamp = file.Stamp(digest);
        return present;
    }
    // A file that cannot be read keeps its permissions all the same; nothing there,
    // or anything but a regular file, is replaced as a new file.
    if (outcome != Outcome::Missing && ::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        return {false, status.st_mode & 07777, link, {}};
    return {false, std::nullopt, link, {}};
}

// Renames the file unless the new name is taken (errno EEXIST then). Where the file
// system cannot rename that way, a second name is made for it and the first removed,
// which is as safe for anything but a folder.
bool renameWithoutReplacing(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    if (::unlink(from.c_str()) == 0)
        return true;
    const int error = errno;
    ::unlink(to.c_str());
    errno = error;
    return false;
}

} // namespace

bool DocumentWriter::WriteText(const fs::path& file, std::string_view text, const Options& options,
                               Platform::FileStamp* stamp)
{
    const fs::path target = options.followLinks ? resolveTarget(file) : file;
    const Platform::FileStamp::Digest digest =
        stamp != nullptr ? Platform::FileStamp::DigestOf(text) : Platform::FileStamp::Digest{};
    const Present present = inspect(target, text, stamp, digest);
    if (present.holdsText) {
        if (stamp != nullptr)
            *stamp = present.stamp;
        return true;
    }

    if (present.link)
        tellReplacedLink(target);

    fs::path temporary;
    const int descriptor = openTemporary(target, temporary, present.permissions);
    if (descriptor < 0)
        return fail(file, lastError());

    // The exact permissions kept (the umask may have narrowed them) before the first
    // byte: the text is never readable by more people than the file it replaces.
    struct stat status {};
    bool written = !present.permissions || ::fchmod(descriptor, *present.permissions) == 0;
    written = written && writeAll(descriptor, text) && ::fstat(descriptor, &status) == 0;
    written = written && (!options.flush || ::fsync(descriptor) == 0);
    std::string reason = written ? std::string() : lastError();
    if (::close(descriptor) != 0 && written)
        reason = lastError();
    if (reason.empty() && ::rename(temporary.c_str(), target.c_str()) != 0)
        reason = lastError();
    if (stamp != nullptr)
        *stamp = reason.empty() ? Platform::FileStamp::Of(status, digest) : Platform::FileStamp{};
    if (reason.empty())
        return true;

    ::unlink(temporary.c_str());
    return fail(file, reason);
}

std::optional<std::string> DocumentWriter::FindNonFinite(const nlohmann::json& document)
{
    if (document.is_number_float())
        return std::isfinite(document.get<double>()) ? std::nullopt : std::optional<std::string>("");
    if (document.is_object()) {
        for (const auto& [key, value] : document.items()) {
            if (auto below = FindNonFinite(value))
                return below->empty() ? key : key + "/" + *below;
        }
    } else if (document.is_array()) {
        for (std::size_t index = 0; index < document.size(); ++index) {
            if (auto below = FindNonFinite(document[index]))
                return below->empty() ? std::to_string(index) : std::to_string(index) + "/" + *below;
        }
    }
    return std::nullopt;
}

bool DocumentWriter::WriteJson(const fs::path& file, const nlohmann::json& document, int indent, const Options& options,
                               Platform::FileStamp* stamp)
{
    if (const auto key = FindNonFinite(document)) {
        return fail(file,
                    key->empty() ? "the document is a number that is not finite (NaN or infinity)"
                                 : "the key \"" + *key + "\" holds a number that is not finite (NaN or infinity)");
    }
    std::string text;
    try {
        text = document.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception& exception) {
        return fail(file, exception.what());
    }
    return WriteText(file, text, options, stamp);
}

std::optional<fs::path> DocumentWriter::SetAside(const fs::path& file)
{
    const std::string base = file.filename().string() + ".bak";
    for (unsigned number = 0;; ++number) {
        const fs::path aside = file.parent_path() / (number == 0 ? base : base + "." + std::to_string(number));
        if (renameWithoutReplacing(file, aside))
            return aside;
        if (errno != EEXIST || number == std::numeric_limits<unsigned>::max()) {
            spdlog::error("Cannot set {} aside as {}: {}", file.string(), aside.filename().string(), lastError());
            return std::nullopt;
        }
    }
}

} // namespace Corvantis
