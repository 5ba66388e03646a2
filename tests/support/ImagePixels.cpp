/*
 * Converts an X image to top-down RGB triples. The 32-bit little-endian 0xFF0000/0xFF00/0xFF
 * layout is read straight from memory, and any other layout goes through XGetPixel and the image's
 * colour masks.
 */
#include "support/ImagePixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>

namespace {
// Shifts the mask down to its lowest set bit and applies it to the pixel shifted the same way;
// e.g. mask 0xFF00 gives shift 8, so pixel 0x123456 yields 0x34. A zero mask yields 0.
std::uint8_t channel(unsigned long pixel, unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1ul) == 0) {
        mask >>= 1;
        ++shift;
    }
    return static_cast<std::uint8_t>((pixel >> shift) & mask);
}
} // namespace

std::vector<std::array<std::uint8_t, 3>> RgbPixels(XImage* image)
{
    std::vector<std::array<std::uint8_t, 3>> pixels;
    pixels.reserve(static_cast<std::size_t>(image->width) * image->height);
    // The common layout (what Xvfb's 24-bit screens use) read directly: looking at
    // a whole window after every frame has to keep up with the frames.
    if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
        image->green_mask == 0xFF00 && image->blue_mask == 0xFF) {
        for (int row = 0; row < image->height; ++row) {
            // Rows start bytes_per_line apart, which can exceed four bytes per pixel because of
            // row padding.
            const auto* line = reinterpret_cast<const std::uint8_t*>(image->data) +
                static_cast<std::ptrdiff_t>(row) * image->bytes_per_line;
            for (int column = 0; column < image->width; ++column) {
                const std::uint8_t* pixel = line + 4 * column;
                // In memory each pixel's bytes are blue, green, red and an unused byte, so they
                // are reordered to RGB.
                pixels.push_back({pixel[2], pixel[1], pixel[0]});
            }
        }
        return pixels;
    }
    for (int row = 0; row < image->height; ++row) {
        for (int column = 0; column < image->width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            pixels.push_back(
                {channel(pixel, image->red_mask), channel(pixel, image->green_mask), channel(pixel, image->blue_mask)});
        }
    }
    return pixels;
}
