#pragma once

#include "render/GlObject.h"

#include <initializer_list>

namespace Corvantis::Graphics {

// The render targets shared by both framebuffer types: a framebuffer with an RGB
// colour texture and a depth-stencil renderbuffer, multisampled when the sample
// count is above 0. Main thread, with the GL context current.
class FramebufferStorage {
public:
    // A framebuffer with its two attachments.
    struct Target {
        GlObject framebuffer;
        GlObject color;
        GlObject depthStencil;
    };

    // Builds a target of the size and leaves its framebuffer bound. Without depth,
    // the target is a colour texture only (what a multisampled image resolves into).
    static Target Create(int samples, int width, int height, bool withDepth = true);

    // Gives the attachments a new size (their contents are lost).
    static void AllocateColor(unsigned int texture, int samples, int width, int height);
    static void AllocateDepthStencil(unsigned int renderbuffer, int samples, int width, int height);

    // GL_TEXTURE_2D_MULTISAMPLE when samples > 0, else GL_TEXTURE_2D.
    static unsigned int ColorTarget(int samples);

    // The sample count to use for a request: 0 for none (0 or less), otherwise
    // at most what the GL supports for colour textures and renderbuffers; a
    // lowered count is logged once per call.
    static int SupportedSamples(int requested);

    // A size the GL can allocate: at least 1, at most its largest renderbuffer.
    static int SupportedSize(int requested);

    // Binds each framebuffer in turn and prints the message on standard output
    // (once) when any of them is not complete; true when all are.
    static bool CheckComplete(std::initializer_list<unsigned int> framebuffers, const char* message);
};

} // namespace Corvantis::Graphics
