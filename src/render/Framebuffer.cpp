/*
 * Owns a single-sample 1920 x 1080 render target built by FramebufferStorage and reallocates its
 * attachments in place when the size changes.
 */
#include "render/Framebuffer.h"

#include "render/FramebufferStorage.h"

#include <glad/gl.h>

using Corvantis::Graphics::FramebufferStorage;

Framebuffer::Framebuffer()
{
    FramebufferStorage::Target target = FramebufferStorage::Create(0, width, height);
    fbo = std::move(target.framebuffer);
    colorTexture = std::move(target.color);
    rbo = std::move(target.depthStencil);
    FramebufferStorage::CheckComplete({fbo}, "ERROR: Framebuffer is not complete!");
    // CheckComplete leaves this framebuffer bound, so the default framebuffer is restored.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Framebuffer::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo); }

void Framebuffer::Unbind() const { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

void Framebuffer::Resize(int newWidth, int newHeight)
{
    width = FramebufferStorage::SupportedSize(newWidth);
    height = FramebufferStorage::SupportedSize(newHeight);
    // The same objects are given new storage, so the attachments need not be reattached.
    FramebufferStorage::AllocateColor(colorTexture, 0, width, height);
    FramebufferStorage::AllocateDepthStencil(rbo, 0, width, height);
}
