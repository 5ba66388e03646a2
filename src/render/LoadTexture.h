#pragma once

#include "render/TextureSettings.h"

#include <glm/glm.hpp>

#include <string>

// The image every mesh falls back to when its material has no map.
inline constexpr const char* FallbackTexturePath = "res/textures/UVFallback.png";

// Loads an image file into a new mipmapped GL 2D texture, decoded to RGBA and
// flipped so the image's top row lands at v = 1, sampled as the settings say (the
// UV scale is the drawing's, not the texture's). The levels are made as MipChain
// makes them, and the texture's storage is immutable. An empty path loads the
// fallback image. 0, with an error line in the log saying why and no texture made,
// when the file is not a regular file, cannot be decoded, or is larger than a
// texture may be (Utils::DecodeImageFile): a material slot then draws the fallback
// texture. The new texture is left bound to GL_TEXTURE_2D. Needs a current GL
// context; the caller owns the texture.
unsigned int LoadTexture(const std::string& path, const TextureSettings& settings);

// The same with repeating edges, nearest minification and linear magnification.
unsigned int LoadTexture(const std::string& path);

// The width and height of an image file, read from its header only; (0, 0) with
// an error line in the log when it cannot be read.
glm::ivec2 GetImageDimensions(const std::string& path);
