#include "render/LoadTexture.h"

#include "app/Utils.h"
#include "app/platform/RegularFile.h"

#include <glad/gl.h>
#include <spdlog/spdlog.h>
#include <stb_image.h>

unsigned int LoadTexture(const std::string& path, const TextureSettings& settings)
{
    const Utils::TextureSampling sampling{settings.wrapS, settings.wrapT, settings.minFilter, settings.magFilter};
    const Utils::ImageTexture made =
        Utils::CreateTextureFromImageFile(path.empty() ? FallbackTexturePath : path, sampling);
    if (made.texture == 0) {
        spdlog::error("Failed to load texture from file: {}: {}", path, made.problem);
        return 0;
    }
    glBindTexture(GL_TEXTURE_2D, made.texture);
    return made.texture;
}

unsigned int LoadTexture(const std::string& path)
{
    TextureSettings settings;
    settings.minFilter = GL_NEAREST;
    settings.magFilter = GL_LINEAR;
    return LoadTexture(path, settings);
}

glm::ivec2 GetImageDimensions(const std::string& path)
{
    std::string error;
    const Corvantis::Platform::RegularFile::Stream file = Corvantis::Platform::RegularFile::OpenStream(path, error);
    int width = 0, height = 0, channels = 0;
    if (!file || stbi_info_from_file(file.get(), &width, &height, &channels) == 0) {
        spdlog::error("Failed to get dimensions for image texture file: {}", path);
        return glm::ivec2(0);
    }
    return glm::ivec2(width, height);
}
