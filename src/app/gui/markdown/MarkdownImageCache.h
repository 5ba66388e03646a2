#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace Corvantis::GUI {

// A loaded image of a markdown document: texture 0 when it could not be shown.
struct MarkdownImage {
    unsigned int texture = 0;
    int width = 0;
    int height = 0;
};

// Textures of the images that markdown documents show, one per file. Documents are
// drawn every frame, so each image is loaded once and kept, and an image that cannot
// be shown is remembered too: no new texture and no new log line per frame. A file
// is loaded again only when its modification time changes.
// Main thread only, with the GL context of the window that draws the documents.
class MarkdownImageCache {
public:
    static MarkdownImageCache& Get();

    // The image a document in baseFolder names by imagePath. Only relative paths
    // that stay inside baseFolder (after following ".." and symbolic links) are
    // loaded; others are refused with a warning, once.
    const MarkdownImage& Find(const std::filesystem::path& baseFolder, const std::string& imagePath);

    // The file imagePath names inside baseFolder, or nothing when it is absolute,
    // a link with a scheme, or leads outside the folder.
    static std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& baseFolder,
                                                              const std::string& imagePath);

    // Deletes every texture; the GL context must be current.
    void Clear();
    std::size_t Size() const { return entries.size(); }

private:
    struct Entry {
        MarkdownImage image;
        std::filesystem::path file;
        std::optional<std::filesystem::file_time_type> stamp;
        bool refused = false;
    };

    MarkdownImageCache() = default;
    static std::optional<std::filesystem::file_time_type> modificationTime(const std::filesystem::path& file);
    static void load(Entry& entry);

    std::unordered_map<std::string, Entry> entries;
};

} // namespace Corvantis::GUI
