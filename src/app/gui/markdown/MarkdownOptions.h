#pragma once

#include <filesystem>
#include <functional>
#include <string>

// How a markdown document is drawn.
struct MarkdownOptions {
    // Folder that image paths are relative to; images outside it are not shown.
    std::filesystem::path basePath;
    // Largest size an image is drawn at, in pixels; -1 for no limit.
    int maxImageWidth = -1;
    int maxImageHeight = -1;
    // Receives the target of a clicked link (an image's path joined to basePath).
    // Empty: web and mail links open in the desktop's handler, others are refused.
    std::function<void(std::string)> onLink;
};
