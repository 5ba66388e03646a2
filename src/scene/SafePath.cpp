/*
 * Checks names taken from project documents against the project folder: a joined path must resolve
 * below the root, a file must be a regular file below it, and a name must be a bare file name with
 * a given extension.
 */
#include "scene/SafePath.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace Corvantis::Project {

namespace {

// True when `inner` lies below `outer` (both already resolved), not on it.
bool isBelow(const fs::path& inner, const fs::path& outer)
{
    // The comparison goes by path component, so /p/a is below /p but /pa is not, and /p is not
    // below itself because inner has no component left over.
    const auto [outerEnd, innerAt] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return outerEnd == outer.end() && innerAt != inner.end();
}

} // namespace

std::optional<fs::path> SafePath::Inside(const fs::path& root, const std::string& relative)
{
    // Absolute names are refused before joining, since root / absolute would discard root.
    if (relative.empty() || fs::path(relative).is_absolute())
        return std::nullopt;
    const fs::path candidate = root / relative;
    std::error_code error;
    // An empty root stands for the working directory; weakly_canonical resolves links and ".." for
    // the parts that exist, so a file not yet created can still be checked.
    const fs::path resolvedRoot = fs::weakly_canonical(root.empty() ? fs::path(".") : root, error);
    const fs::path resolved = error ? fs::path() : fs::weakly_canonical(candidate, error);
    if (error || !isBelow(resolved, resolvedRoot))
        return std::nullopt;
    // The unresolved path is returned; the resolved one serves only the check.
    return candidate;
}

bool SafePath::IsRegularFileInside(const fs::path& root, const fs::path& file)
{
    std::error_code error;
    // symlink_status does not follow a link, so a link in the file's own place is refused even
    // when it points inside.
    if (fs::symlink_status(file, error).type() != fs::file_type::regular)
        return false;
    const fs::path resolvedRoot = fs::weakly_canonical(root.empty() ? fs::path(".") : root, error);
    const fs::path resolved = error ? fs::path() : fs::weakly_canonical(file, error);
    return !error && isBelow(resolved, resolvedRoot);
}

bool SafePath::IsPlainFileName(std::string_view name, std::string_view extension)
{
    // The size test requires at least one character before the extension, so ".json" alone fails.
    return name.size() > extension.size() && name.ends_with(extension) && name.find('/') == std::string_view::npos &&
        name.find('\0') == std::string_view::npos;
}

} // namespace Corvantis::Project
