/*
 * Allocates the GL storage behind render targets. Create builds a framebuffer with a colour
 * texture and, optionally, a combined depth-stencil renderbuffer. A positive sample count selects
 * the multisample texture target and storage calls. The two allocation functions report each
 * reallocation through ResourceChanges and unbind what they bound. Create leaves its framebuffer
 * bound, and CheckComplete leaves the last checked one bound, so callers rebind afterwards.
 * SupportedSamples and SupportedSize clamp requests to the driver's limits.
 */
#include "render/FramebufferStorage.h"

#include "app/ResourceChanges.h"

#include <glad/gl.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <iostream>

namespace Corvantis::Graphics {

namespace {
GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}
} // namespace

FramebufferStorage::Target FramebufferStorage::Create(int samples, int width, int height, bool withDepth)
{
    Target target;
    target.framebuffer = GlObject::Create(GlObjectKind::Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    target.color = GlObject::Create(GlObjectKind::Texture);
    AllocateColor(target.color, samples, width, height);
    // The attachment target must match how AllocateColor created the texture, so both calls use
    // ColorTarget.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, ColorTarget(samples), target.color, 0);
    if (withDepth) {
        target.depthStencil = GlObject::Create(GlObjectKind::Renderbuffer);
        AllocateDepthStencil(target.depthStencil, samples, width, height);
        // One renderbuffer serves as both the depth and the stencil attachment.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depthStencil);
    }
    return target;
}

void FramebufferStorage::AllocateColor(unsigned int texture, int samples, int width, int height)
{
    // Each reallocation is reported through ResourceChanges::Note before the storage is replaced.
    ResourceChanges::Note();
    glBindTexture(ColorTarget(samples), texture);
    if (samples > 0) {
        // GL_TRUE asks for fixed sample locations.
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGB8, width, height, GL_TRUE);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        // The minification filter is set to a non-mipmap one because the texture has only level 0;
        // the default mipmap filter would leave it incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glBindTexture(ColorTarget(samples), 0);
}

void FramebufferStorage::AllocateDepthStencil(unsigned int renderbuffer, int samples, int width, int height)
{
    ResourceChanges::Note();
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

unsigned int FramebufferStorage::ColorTarget(int samples)
{
    return samples > 0 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
}

int FramebufferStorage::SupportedSamples(int requested)
{
    if (requested <= 0)
        return 0;
    // The limit is the smaller of the two driver limits. For example, a request for 16 with limits
    // 8 and 4 gives 4, with a warning.
    const int limit = std::min(integer(GL_MAX_SAMPLES), integer(GL_MAX_COLOR_TEXTURE_SAMPLES));
    if (requested <= limit)
        return requested;
    spdlog::warn("Multisampling: {} samples per pixel asked for, but the graphics driver allows at most {}; using {}",
                 requested, limit, limit);
    return limit;
}

int FramebufferStorage::SupportedSize(int requested)
{
    // The upper bound is at least 1, so clamp stays valid even if the query returns 0. A request
    // of -5 gives 1.
    return std::clamp(requested, 1, std::max(1, integer(GL_MAX_RENDERBUFFER_SIZE)));
}

bool FramebufferStorage::CheckComplete(std::initializer_list<unsigned int> framebuffers, const char* message)
{
    bool complete = true;
    for (const unsigned int framebuffer : framebuffers) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // After the first incomplete framebuffer, the rest are still bound but no longer checked.
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!complete)
        std::cout << message << std::endl;
    return complete;
}

} // namespace Corvantis::Graphics
