#pragma once

#include "render/GlObject.h"

// A single-sample render target: an RGB colour texture and a depth-stencil
// buffer. Owns its GL objects (move-only). Main thread, with the GL context current.
class Framebuffer {
public:
    // 1920 x 1080, built at once. An incomplete framebuffer is reported on
    // standard output ("ERROR: Framebuffer is not complete!") and kept.
    Framebuffer();

    void Bind() const;
    void Unbind() const;
    // Gives both attachments the new size (at least 1 x 1); the image is lost.
    void Resize(int newWidth, int newHeight);

    unsigned int GetFramebuffer() const { return fbo; }
    unsigned int GetColorTexture() const { return colorTexture; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

private:
    int width = 1920;
    int height = 1080;
    Corvantis::Graphics::GlObject fbo;
    Corvantis::Graphics::GlObject colorTexture;
    Corvantis::Graphics::GlObject rbo;
};
