#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct _XImage;

// The pixels of an image read from an X server (XGetImage, ZPixmap) as RGB bytes,
// rows from the top, whatever the server's pixel layout.
std::vector<std::array<std::uint8_t, 3>> RgbPixels(_XImage* image);
