/*
 * Sets up a hidden GLFW window with a current OpenGL 4.3 core context and glad loaded. When a step
 * fails, it records the reason in error and leaves window null. The static helpers act on
 * whichever context is current, and they leave their alignment and texture-binding changes in
 * place for later calls.
 */
#include "support/GlContext.h"

#include "render/SharedGlObjects.h"

#include <GLFW/glfw3.h>

GlContext::GlContext(int width, int height)
{
    // No callback reports GLFW errors; each failure below is told through error instead.
    glfwSetErrorCallback([](int, const char*) {});
    if (glfwInit() != GLFW_TRUE) {
        error = "glfwInit failed (no display?)";
        return;
    }
    // Hints are reset first, so hints set earlier in the process do not carry into this window.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    window = glfwCreateWindow(width, height, "GlContext", nullptr, nullptr);
    if (window == nullptr) {
        error = "cannot create an OpenGL 4.3 core window";
        return;
    }
    glfwMakeContextCurrent(window);
    // glad is loaded only after the context is current, since the lookup goes through it; on
    // failure the window is destroyed so that Ok is false.
    if (gladLoadGL(reinterpret_cast<GLADloadfunc>(glfwGetProcAddress)) == 0) {
        error = "glad could not load OpenGL";
        glfwDestroyWindow(window);
        window = nullptr;
    }
}

GlContext::~GlContext()
{
    if (window != nullptr) {
        // The shared programs and textures belong to this context: they go with
        // it, so that the next test's context starts without names of this one.
        glfwMakeContextCurrent(window);
        // The release happens while this context is current, because GL deletes act on the current
        // context.
        Corvantis::Graphics::SharedGlObjects::Release();
        glfwMakeContextCurrent(nullptr);
        glfwDestroyWindow(window);
    }
}

std::array<std::uint8_t, 4> GlContext::ReadPixel(int x, int y)
{
    std::array<std::uint8_t, 4> pixel{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

std::vector<std::uint8_t> GlContext::ReadPixels(int x, int y, int width, int height)
{
    // The size is computed in size_t: a 64 by 64 read gives 16384 bytes, and large sizes cannot
    // overflow int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

GLuint GlContext::MakeTexture(int width, int height, const std::vector<std::uint8_t>& rgba)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // rgba must hold at least width*height*4 bytes.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return texture;
}

std::vector<std::uint8_t> GlContext::TexturePixels(GLuint texture, int width, int height, int level)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // This replaces the caller's GL_TEXTURE_2D binding; for level 1 of a 64x64 texture, pass width
    // and height of 32.
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
