/*
 * Moves a path to the trash through GIO's g_file_trash, with small deleters so that the GFile and
 * any GError are released on every return.
 */
#include "app/platform/Trash.h"

#include <gio/gio.h>

#include <memory>

namespace Corvantis::Platform {

namespace {
struct ObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};
} // namespace

Trash::Result Trash::Move(const std::filesystem::path& path)
{
    if (path.empty())
        return {false, "no file was named"};
    const std::unique_ptr<GFile, ObjectRelease> file(g_file_new_for_path(path.c_str()));
    GError* raw = nullptr;
    const bool moved = g_file_trash(file.get(), nullptr, &raw) != FALSE;
    // Wrapped only after the call, which sets raw when it fails.
    const std::unique_ptr<GError, ErrorRelease> error(raw);
    if (moved)
        return {true, {}};
    // The GError's message where there is one, else a general reason.
    return {false, error != nullptr && error->message != nullptr ? error->message : "the trash refused it"};
}

} // namespace Corvantis::Platform
