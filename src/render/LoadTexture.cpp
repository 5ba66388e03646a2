#include "render/LoadTexture.h"

#include <glad/gl.h>
#include <spdlog/spdlog.h>
#include <stb_image.h>

namespace {
GLint internalFormatFor(int channels)
{
    if (channels == 1)
        return GL_RED;
    return channels == 4 ? GL_RGBA : GL_RGB;
}
} // namespace

unsigned int LoadTexture(const std::string& path, const TextureSettings& settings)
{
    // The flip is per thread: the project browser's loader thread decodes too.
    stbi_set_flip_vertically_on_load_thread(1);
    const std::string file = path.empty() ? FallbackTexturePath : path;
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        spdlog::error("Failed to load texture from file: {}", path);
        return 0;
    }

    // Decoding first means a failed load leaves no texture name behind.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, settings.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, settings.wrapT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, settings.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, settings.magFilter);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormatFor(channels), width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    stbi_image_free(pixels);
    return texture;
}
