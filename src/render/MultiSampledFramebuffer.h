#pragma once

#include "render/GlObject.h"

#include <glm/glm.hpp>

#include <memory>

// The scene image both views draw into: a colour texture and a depth-stencil
// buffer, multisampled when the sample count is above 0, resolved into a
// single-sample texture that the views show. Owns its GL objects (move-only).
// Main thread, with the GL context current.
class MultiSampledFramebuffer {
public:
    // 1920 x 1080 with 4 samples per pixel (or the GL's maximum when lower); its GL
    // objects are built at once, its attachments sized when first bound (see Create).
    MultiSampledFramebuffer();
    // Waits for attachments being prepared, and lets them go.
    ~MultiSampledFramebuffer();
    MultiSampledFramebuffer(MultiSampledFramebuffer&&) noexcept;
    MultiSampledFramebuffer& operator=(MultiSampledFramebuffer&&) noexcept;

    // Builds every GL object for the current sample count, replacing any built
    // before. The attachments get the current size when the image is first bound
    // or resized (until then they hold one pixel), so a view made before it is
    // shown costs no image memory. An incomplete framebuffer is reported on
    // standard output ("ERROR: MultiSampledFramebuffer is not complete!") and kept.
    void Create();

    // Draw into the image (giving the attachments their size first, when Create
    // left that to now), or back into the window.
    void Bind();
    void Unbind() const;

    // Gives every attachment the new size (at least 1 x 1); the image is lost.
    // Attachments prepared for that size (PrepareResize) are taken instead of
    // being made, once they are done.
    void Resize(int newWidth, int newHeight);
    // Starts making the attachments for a size in a context of their own, which
    // shares the main window's objects, on a thread of their own, so that a Resize
    // to that size only attaches them. New storage is cleared by the driver, which
    // a software OpenGL takes long enough for at the scene's size to hold up the
    // frame that first shows the scene; the frame before it knows the size. A
    // Resize to another size, Create and the destructor drop them. Nothing without
    // a main window (the Resize makes them itself then).
    void PrepareResize(int newWidth, int newHeight);

    // Copies the multisampled image into the texture the views show; nothing
    // without multisampling (the image is that texture). Call after Unbind.
    void Resolve() const;

    // The single-sample texture holding the finished image.
    unsigned int GetTexture() const;
    // The framebuffer drawn into.
    unsigned int GetFramebuffer() const { return fbo; }

    // Rebuilds everything with the open project's sample count ("msaaSampleCount",
    // 0 with multisampling off), keeping the size. Without an open project it
    // logs that and builds without multisampling.
    void Recreate();

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    // The count in use: the one asked for, lowered to what the GL supports.
    int GetSamples() const { return samples; }

    // Screen position of the shown image's top-left corner, kept by the viewport.
    glm::vec2 imageOrigin{0.0f, 0.0f};

private:
    // The attachments a size needs.
    struct Attachments {
        Corvantis::Graphics::GlObject color;
        // Empty without multisampling.
        Corvantis::Graphics::GlObject resolve;
        Corvantis::Graphics::GlObject depthStencil;
    };
    // Attachments made ahead (see PrepareResize).
    struct Prepared;

    // Takes attachments of the current size in place of the ones there.
    void attach(Attachments made);

    int width = 1920;
    int height = 1080;
    int samples = 4;
    Corvantis::Graphics::GlObject fbo;
    // Both empty without multisampling: the image is then fbo's colour texture.
    Corvantis::Graphics::GlObject resolveFbo;
    Corvantis::Graphics::GlObject colorTexture;
    Corvantis::Graphics::GlObject resolveTexture;
    Corvantis::Graphics::GlObject rbo;
    // The attachments have width x height; false from Create until Bind or Resize.
    bool sized = false;
    // Attachments being made ahead, if any.
    std::unique_ptr<Prepared> prepared;
};
