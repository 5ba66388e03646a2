/*
 * Keeps the scene's render target. Create builds the framebuffers with one-pixel attachments, Bind
 * or Resize gives them their real size, and Resolve blits the multisampled image into the
 * single-sample texture that GetTexture returns. PrepareResize can make the next size's
 * attachments on a thread with its own sharing context. The Prepared record holds that thread's
 * future until Resize takes the names through attach, or until the record is dropped, which waits
 * for the thread.
 */
#include "render/MultiSampledFramebuffer.h"

#include "app/Application.h"
#include "app/ResourceChanges.h"
#include "app/platform/WindowContext.h"
#include "render/FramebufferStorage.h"
#include "scene/project/Project.h"

#include <glad/gl.h>
#include <spdlog/spdlog.h>

#include <future>
#include <optional>
#include <utility>

using Corvantis::Graphics::FramebufferStorage;
using Corvantis::Graphics::GlObject;
using Corvantis::Graphics::GlObjectKind;
using Corvantis::Platform::WindowContext;

// Attachments made on a thread of their own; they belong to whoever takes them, and
// to this record until then.
struct MultiSampledFramebuffer::Prepared {
    // The names made; all 0 when the thread could not make a context.
    struct Names {
        unsigned int color = 0;
        unsigned int resolve = 0;
        unsigned int depthStencil = 0;
    };

    int width = 0;
    int height = 0;
    int samples = 0;
    std::future<Names> names;

    // Waits for the thread; what it made owned by the caller (main thread, context
    // current); none when nothing was made.
    std::optional<Attachments> Take()
    {
        // Blocks until Make returns. get leaves the future invalid, which is how the destructor
        // knows the names were already taken.
        const Names made = names.get();
        // A zero colour name is Make's all-zero result when no context could be made current.
        if (made.color == 0)
            return std::nullopt;
        return Attachments{GlObject(GlObjectKind::Texture, made.color), GlObject(GlObjectKind::Texture, made.resolve),
                           GlObject(GlObjectKind::Renderbuffer, made.depthStencil)};
    }
    // What nobody took goes.
    ~Prepared()
    {
        if (names.valid())
            Take();
    }

    // On the thread: the attachments of the size in a context sharing the main
    // window's objects, finished before the names are handed over.
    static Names Make(const WindowContext::SharingRequest& request, int width, int height, int samples)
    {
        const WindowContext::Handle context = WindowContext::MakeSharing(request);
        // On failure the names are returned all zero, so Take yields nothing and Resize allocates
        // in place.
        if (context == nullptr || !WindowContext::MakeCurrentWithoutDrawable(context)) {
            WindowContext::Destroy(context);
            return {};
        }
        Names made;
        glGenTextures(1, &made.color);
        FramebufferStorage::AllocateColor(made.color, samples, width, height);
        if (samples > 0) {
            // The resolve name stays 0 without multisampling; attach uses it only when samples is
            // above 0.
            glGenTextures(1, &made.resolve);
            FramebufferStorage::AllocateColor(made.resolve, 0, width, height);
        }
        glGenRenderbuffers(1, &made.depthStencil);
        FramebufferStorage::AllocateDepthStencil(made.depthStencil, samples, width, height);
        // glFinish completes the allocation before the names reach the main context, which then
        // uses them without waiting on this one.
        glFinish();
        WindowContext::MakeCurrentWithoutDrawable(nullptr);
        WindowContext::Destroy(context);
        return made;
    }
};

MultiSampledFramebuffer::MultiSampledFramebuffer() { Create(); }

MultiSampledFramebuffer::~MultiSampledFramebuffer() = default;
MultiSampledFramebuffer::MultiSampledFramebuffer(MultiSampledFramebuffer&&) noexcept = default;
MultiSampledFramebuffer& MultiSampledFramebuffer::operator=(MultiSampledFramebuffer&&) noexcept = default;

void MultiSampledFramebuffer::Create()
{
    // Dropping the record waits for any preparing thread, whose attachments were made for the old
    // sample count.
    prepared.reset();
    samples = FramebufferStorage::SupportedSamples(samples);
    // A placeholder of one pixel until the image is first drawn into or resized:
    // made at once at full size, the attachments would cost a software GL tens of
    // milliseconds of start-up, to be replaced by the view's own size anyway.
    constexpr int Placeholder = 1;
    FramebufferStorage::Target target = FramebufferStorage::Create(samples, Placeholder, Placeholder);
    fbo = std::move(target.framebuffer);
    colorTexture = std::move(target.color);
    rbo = std::move(target.depthStencil);
    // Reset first, so that switching from multisampled to single-sample leaves no stale resolve
    // objects for GetTexture or Resolve.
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
    // The kept width and height are used rather than the placeholder, so the first Bind after
    // Create sizes the image.
    if (!sized)
        Resize(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

void MultiSampledFramebuffer::Unbind() const { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

void MultiSampledFramebuffer::PrepareResize(int newWidth, int newHeight)
{
    GLFWwindow* window = Application::Get().GetWindow();
    const int preparedWidth = FramebufferStorage::SupportedSize(newWidth);
    const int preparedHeight = FramebufferStorage::SupportedSize(newHeight);
    // Sizes are normalized the way Resize will normalize them, so repeating a request for the same
    // size keeps the running thread instead of starting another.
    if (window == nullptr || (prepared && prepared->width == preparedWidth && prepared->height == preparedHeight))
        return;
    // Replacing an earlier record destroys it, which waits for its thread.
    prepared = std::make_unique<Prepared>();
    prepared->width = preparedWidth;
    prepared->height = preparedHeight;
    prepared->samples = samples;
    prepared->names = std::async(std::launch::async, &Prepared::Make, WindowContext::SharingWith(window),
                                 preparedWidth, preparedHeight, samples);
}

void MultiSampledFramebuffer::Resize(int newWidth, int newHeight)
{
    width = FramebufferStorage::SupportedSize(newWidth);
    height = FramebufferStorage::SupportedSize(newHeight);
    // The record is always moved out, so one made for another size or sample count is dropped at
    // the end of this block. For example, PrepareResize(800, 600) then Resize(800, 600) attaches
    // the made objects, while Resize(801, 600) drops them and reallocates.
    if (const std::unique_ptr<Prepared> ahead = std::move(prepared);
        ahead && ahead->width == width && ahead->height == height && ahead->samples == samples) {
        if (std::optional<Attachments> made = ahead->Take()) {
            attach(std::move(*made));
            return;
        }
    }
    FramebufferStorage::AllocateColor(colorTexture, samples, width, height);
    if (samples > 0)
        FramebufferStorage::AllocateColor(resolveTexture, 0, width, height);
    FramebufferStorage::AllocateDepthStencil(rbo, samples, width, height);
    sized = true;
}

void MultiSampledFramebuffer::attach(Attachments made)
{
    GLint bound = 0;
    // The current binding is saved and restored at the end, so attaching from Resize in the middle
    // of a frame leaves the caller's framebuffer bound.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    colorTexture = std::move(made.color);
    rbo = std::move(made.depthStencil);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, FramebufferStorage::ColorTarget(samples), colorTexture,
                           0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rbo);
    if (samples > 0) {
        resolveTexture = std::move(made.resolve);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    Corvantis::Graphics::ResourceChanges::Note();
    sized = true;
}

void MultiSampledFramebuffer::Resolve() const
{
    if (samples <= 0)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    // The rectangle is the same on both sides, which a blit from a multisampled framebuffer
    // requires, so GL_NEAREST copies exactly.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Leaves the window's framebuffer bound for both reading and drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

unsigned int MultiSampledFramebuffer::GetTexture() const { return samples > 0 ? resolveTexture : colorTexture; }

void MultiSampledFramebuffer::Recreate()
{
    if (const auto project = Application::Get().GetProject()) {
        // Create lowers this value to what the GL supports.
        samples = project->settings.msaaSampleCount;
    } else {
        spdlog::warn("No project is open: the scene framebuffer is rebuilt without multisampling");
        samples = 0;
    }
    Create();
}
