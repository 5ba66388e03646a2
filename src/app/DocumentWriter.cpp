#include "app/DocumentWriter.h"

#include "app/Utils.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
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
// Mode 0666 lets the umask decide, as for any file the editor creates.
int openTemporary(const fs::path& target, fs::path& temporary)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary =
            target.parent_path() / ("." + target.filename().string() + ".tmp-" + Utils::GenerateUUID().substr(0, 8));
        const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

// A replaced document keeps the permissions its user gave it; a link that is
// replaced has none worth keeping, and is told, since the file it pointed to no
// longer follows the document.
void keepMode(int descriptor, const fs::path& target)
{
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0)
        return;
    if (S_ISREG(status.st_mode))
        ::fchmod(descriptor, status.st_mode & 07777);
    else if (S_ISLNK(status.st_mode))
        spdlog::warn("{} is a link: it is replaced by a file of its own, and the file it points to is left as it is",
                     target.string());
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

bool DocumentWriter::WriteText(const fs::path& file, std::string_view text, const Options& options)
{
    const fs::path target = options.followLinks ? resolveTarget(file) : file;
    fs::path temporary;
    const int descriptor = openTemporary(target, temporary);
    if (descriptor < 0)
        return fail(file, lastError());

    if (options.keepPermissions)
        keepMode(descriptor, target);
    const bool written = writeAll(descriptor, text) && (!options.flush || ::fsync(descriptor) == 0);
    std::string reason = written ? std::string() : lastError();
    if (::close(descriptor) != 0 && written)
        reason = lastError();
    if (reason.empty() && ::rename(temporary.c_str(), target.c_str()) != 0)
        reason = lastError();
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

bool DocumentWriter::WriteJson(const fs::path& file, const nlohmann::json& document, int indent, const Options& options)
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
    return WriteText(file, text, options);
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
