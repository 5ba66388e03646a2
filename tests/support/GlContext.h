#pragma once

#include <glad/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct GLFWwindow;

// A hidden window with an OpenGL 4.3 core context made current and glad loaded.
// Needs a display (the test command starts Xvfb with Mesa's software renderer).
class GlContext {
public:
    GlContext(int width = 64, int height = 64);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool Ok() const { return window != nullptr; }
    const std::string& Error() const { return error; }
    GLFWwindow* Window() const { return window; }

    // RGBA bytes of one pixel of the bound read framebuffer (origin bottom left).
    static std::array<std::uint8_t, 4> ReadPixel(int x, int y);
    static std::vector<std::uint8_t> ReadPixels(int x, int y, int width, int height);

    // A new 2D texture of RGBA bytes (rows bottom first), sampled nearest with
    // clamped edges, left bound; the caller deletes it.
    static GLuint MakeTexture(int width, int height, const std::vector<std::uint8_t>& rgba);
    // RGBA bytes of a level of a 2D texture, rows bottom first; width and height
    // are that level's.
    static std::vector<std::uint8_t> TexturePixels(GLuint texture, int width, int height, int level = 0);

private:
    GLFWwindow* window = nullptr;
    std::string error;
};
