#include "render/MultiSampledFramebuffer.h"

#include "app/Application.h"
#include "render/FramebufferStorage.h"
#include "scene/project/Project.h"

#include <glad/gl.h>
#include <spdlog/spdlog.h>

using Corvantis::Graphics::FramebufferStorage;

MultiSampledFramebuffer::MultiSampledFramebuffer() { Create(); }

void MultiSampledFramebuffer::Create()
{
    samples = FramebufferStorage::SupportedSamples(samples);
    // A placeholder of one pixel until the image is first drawn into or resized:
    // made at once at full size, the attachments would cost a software GL tens of
    // milliseconds of start-up, to be replaced by the view's own size anyway.
    constexpr int Placeholder = 1;
    FramebufferStorage::Target target = FramebufferStorage::Create(samples, Placeholder, Placeholder);
    fbo = std::move(target.framebuffer);
    colorTexture = std::move(target.color);
    rbo = std::move(target.depthStencil);
    resolveFbo.Reset();
    resolveTexture.Reset();
    sized = false;
    if (samples > 0) {
        FramebufferStorage::Target resolve = FramebufferStorage::Create(0, Placeholder, Placeholder, false);
        resolveFbo = std::move(resolve.framebuffer);
        resolveTexture = std::move(resolve.color);
    }
    if (samples > 0)
        FramebufferStorage::CheckComplete({fbo, resolveFbo}, "ERROR: MultiSampledFramebuffer is not complete!");
    else
        FramebufferStorage::CheckComplete({fbo}, "ERROR: MultiSampledFramebuffer is not complete!");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void MultiSampledFramebuffer::Bind()
{
    if (!sized)
        Resize(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

void MultiSampledFramebuffer::Unbind() const { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

void MultiSampledFramebuffer::Resize(int newWidth, int newHeight)
{
    width = FramebufferStorage::SupportedSize(newWidth);
    height = FramebufferStorage::SupportedSize(newHeight);
    FramebufferStorage::AllocateColor(colorTexture, samples, width, height);
    if (samples > 0)
        FramebufferStorage::AllocateColor(resolveTexture, 0, width, height);
    FramebufferStorage::AllocateDepthStencil(rbo, samples, width, height);
    sized = true;
}

void MultiSampledFramebuffer::Resolve() const
{
    if (samples <= 0)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

unsigned int MultiSampledFramebuffer::GetTexture() const { return samples > 0 ? resolveTexture : colorTexture; }

void MultiSampledFramebuffer::Recreate()
{
    if (const auto project = Application::Get().GetProject()) {
        samples = project->settings.msaaSampleCount;
    } else {
        spdlog::warn("No project is open: the scene framebuffer is rebuilt without multisampling");
        samples = 0;
    }
    Create();
}
