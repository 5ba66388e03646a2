/*
 * Keeps one GL texture per document folder and image path in a process-wide cache. Find resolves
 * the path through ResolveInside on first use. It then either records a refusal or loads the file
 * with Utils::LoadTextureFromFile, and it stores the outcome either way. Later calls compare the
 * file's modification time against the stored stamp and reload when it changed. Clear deletes all
 * textures and forgets all entries.
 */
#include "app/gui/markdown/MarkdownImageCache.h"

#include "app/Utils.h"

#include <glad/gl.h>
#include <spdlog/spdlog.h>

namespace fs = std::filesystem;

namespace Corvantis::GUI {

namespace {
// "https://host/x.png", "file:x.png", "C:x.png": a scheme before the first slash.
bool hasScheme(const std::string& text)
{
    // With no slash, find returns npos, so any colon counts. Example: "C:x.png" has its colon at
    // 1, which is less than npos.
    const auto colon = text.find(':');
    return colon != std::string::npos && colon < text.find('/');
}
} // namespace

MarkdownImageCache& MarkdownImageCache::Get()
{
    // Never destroyed: its textures go only through Clear, which the GL
    // context's owner may call while the process exits, after later statics are gone.
    static MarkdownImageCache& cache = *new MarkdownImageCache;
    return cache;
}

std::optional<fs::path> MarkdownImageCache::ResolveInside(const fs::path& baseFolder, const std::string& imagePath)
{
    const fs::path relative(imagePath);
    // Rooted paths, scheme links and empty paths are refused before the filesystem is touched.
    if (imagePath.empty() || relative.has_root_name() || relative.has_root_directory() || hasScheme(imagePath))
        return std::nullopt;

    std::error_code error;
    const fs::path base =
        fs::weakly_canonical(fs::absolute(baseFolder.empty() ? fs::path(".") : baseFolder, error), error);
    if (error)
        return std::nullopt;
    // Symbolic links are followed as far as the path exists, so a link inside the
    // folder that points outside it counts as outside.
    const fs::path file = fs::weakly_canonical(base / relative, error);
    if (error)
        return std::nullopt;
    // Example: base /docs and file /docs/img/a.png give "img/a.png". The file /etc/x gives
    // "../etc/x", whose first element ".." is refused. The base itself gives "." and is refused
    // too.
    const fs::path inside = file.lexically_relative(base);
    if (inside.empty() || inside == "." || *inside.begin() == "..")
        return std::nullopt;
    return file;
}

const MarkdownImage& MarkdownImageCache::Find(const fs::path& baseFolder, const std::string& imagePath)
{
    // The newline separator keeps ("a", "b/c") and ("a/b", "c") apart as keys.
    const std::string key = baseFolder.string() + '\n' + imagePath;
    auto found = entries.find(key);
    if (found == entries.end()) {
        Entry entry;
        const auto file = ResolveInside(baseFolder, imagePath);
        if (!file) {
            // The refusal is stored, so the warning is logged once per key rather than every
            // frame.
            entry.refused = true;
            spdlog::warn("Image not shown, only files inside the document's folder are: {}", imagePath);
        } else {
            entry.file = *file;
            load(entry);
        }
        // Returns a reference into the map element. An unordered_map keeps element references
        // valid across rehashing, so it lasts until Clear erases the element.
        return entries.emplace(key, std::move(entry)).first->second.image;
    }

    Entry& entry = found->second;
    // A file that can no longer be read gives nullopt. That differs from a stored time and
    // triggers a reload, which leaves texture 0. Two nullopts compare equal, so no reload happens
    // then.
    if (!entry.refused && modificationTime(entry.file) != entry.stamp) {
        // The old texture is freed before load overwrites its name.
        if (entry.image.texture != 0)
            glDeleteTextures(1, &entry.image.texture);
        load(entry);
    }
    return entry.image;
}

void MarkdownImageCache::Clear()
{
    for (auto& [key, entry] : entries) {
        if (entry.image.texture != 0)
            glDeleteTextures(1, &entry.image.texture);
    }
    entries.clear();
}

std::optional<fs::file_time_type> MarkdownImageCache::modificationTime(const fs::path& file)
{
    std::error_code error;
    const auto time = fs::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return time;
}

void MarkdownImageCache::load(Entry& entry)
{
    // The stamp is taken before loading, so a write during the load shows up as a change on the
    // next Find.
    entry.stamp = modificationTime(entry.file);
    // Reset first, so a failed load leaves texture 0 and a zero size.
    entry.image = {};
    int width = 0, height = 0;
    const unsigned int texture = Utils::LoadTextureFromFile(entry.file.string(), &width, &height);
    if (texture != 0 && width > 0 && height > 0)
        entry.image = {texture, width, height};
}

} // namespace Corvantis::GUI
