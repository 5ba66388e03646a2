#pragma once

#include "render/TextureSettings.h"

#include <string>

// The image every mesh falls back to when its material has no map.
inline constexpr const char* FallbackTexturePath = "res/textures/UVFallback.png";

// Loads an image file into a new mipmapped GL 2D texture, flipped so the image's
// top row lands at v = 1, sampled as the settings say. An empty path loads the
// fallback image. 0 (and an error line in the log) when the file cannot be
// decoded. Needs a current GL context.
unsigned int LoadTexture(const std::string& path, const TextureSettings& settings);
