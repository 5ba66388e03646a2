/*
 * Writes RGBA images to PNG files through stb_image_write. WriteTwoColourPng fills a buffer row by
 * row and hands it to WritePng, which checks the buffer's size before writing.
 */
#include "support/PngFile.h"

#include <stb_image_write.h>

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba)
{
    // Multiplied in size_t, so large sizes do not overflow int; a buffer of the wrong length
    // writes nothing.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    // Rows are width * 4 bytes apart with no padding; stbi_write_png returns 0 on failure.
    return stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool WriteTwoColourPng(const std::filesystem::path& file, int width, int height, std::array<std::uint8_t, 4> top,
                       std::array<std::uint8_t, 4> bottom)
{
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // With an odd height the middle row goes to the bottom: height 5 gives rows 0 and 1 the
        // top colour and rows 2 to 4 the bottom one.
        const auto& colour = y < height / 2 ? top : bottom;
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), colour.begin(), colour.end());
    }
    return WritePng(file, width, height, rgba);
}
