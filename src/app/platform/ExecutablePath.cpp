#include "app/platform/ExecutablePath.h"

#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace Corvantis::Platform {

fs::path ExecutablePath::Resolve(const fs::path& link)
{
    std::error_code error;
    fs::path target = fs::read_symlink(link, error);
    if (error)
        return {};

    // A rebuild while the editor runs replaces the binary; the link then names the old,
    // unlinked file. The new file under the same name is the one to refer to.
    constexpr std::string_view DeletedMark = " (deleted)";
    const std::string text = target.string();
    if (text.size() > DeletedMark.size() && text.ends_with(DeletedMark) && !fs::exists(target, error)) {
        fs::path current = text.substr(0, text.size() - DeletedMark.size());
        if (fs::exists(current, error))
            return current;
    }
    return target;
}

fs::path ExecutablePath::Get() { return Resolve("/proc/self/exe"); }

fs::path ExecutablePath::GetFolder()
{
    const fs::path executable = Get();
    return executable.empty() ? fs::path() : executable.parent_path();
}

} // namespace Corvantis::Platform
