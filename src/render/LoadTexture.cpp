#include "render/LoadTexture.h"

#include "app/Utils.h"
#include "app/platform/RegularFile.h"
#include "render/MipChain.h"

#include <glad/gl.h>
#include <spdlog/spdlog.h>
#include <stb_image.h>

#include <utility>

unsigned int LoadTexture(const std::string& path, const TextureSettings& settings)
{
    const Utils::TextureSampling sampling{settings.wrapS, settings.wrapT, settings.minFilter, settings.magFilter};
    // The mip levels are made on the CPU: a software GL's own mipmap generation
    // compiles code for it at its first use in a context, a good part of a second
    // on a busy machine, in the frame that first shows the scene.
    Utils::ImageDecoding decoding = Utils::DecodeTextureImageFile(path.empty() ? FallbackTexturePath : path);
    const unsigned int texture =
        decoding.image ? Corvantis::Graphics::MipChain(std::move(*decoding.image)).Upload(sampling) : 0;
    if (texture == 0) {
        spdlog::error("Failed to load texture from file: {}: {}", path,
                      decoding.problem.empty() ? "its texture could not be made" : decoding.problem);
        return 0;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    return texture;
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
