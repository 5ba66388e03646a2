#include "render/LoadTexture.h"

#include "app/Utils.h"

#include <spdlog/spdlog.h>

unsigned int LoadTexture(const std::string& path, const TextureSettings& settings)
{
    const Utils::TextureSampling sampling{settings.wrapS, settings.wrapT, settings.minFilter, settings.magFilter, true};
    const unsigned int texture = Utils::CreateTextureFromImageFile(path.empty() ? FallbackTexturePath : path, sampling);
    if (texture == 0)
        spdlog::error("Failed to load texture from file: {}", path);
    return texture;
}
