#include "editor/SceneImage.h"

#include "app/Application.h"
#include "app/ResourceChanges.h"
#include "render/MultiSampledFramebuffer.h"
#include "render/SceneDrawList.h"
#include "scene/Scene.h"

#include <glad/gl.h>

#include <cstdint>

namespace {
// What the scene image holds: the framebuffer it is in, as large as it was, the
// draws that made it and the count of GL object changes when they were made.
struct Shown {
    const MultiSampledFramebuffer* framebuffer = nullptr;
    unsigned int texture = 0;
    int width = 0;
    int height = 0;
    std::uint64_t resourceChanges = 0;
    Corvantis::Graphics::SceneDrawList draws;

    bool operator==(const Shown&) const = default;
};

Shown& shown()
{
    static Shown image;
    return image;
}
} // namespace

SceneImage::Placement SceneImage::Draw()
{
    Application& application = Application::Get();
    MultiSampledFramebuffer* framebuffer = application.sceneFramebuffer;
    // The scene's first draw loads its textures and builds its programs, which
    // the first frame does not wait for: the scene appears from the second. The
    // image's storage for the size it will have is made meanwhile.
    if (framebuffer == nullptr || application.IsDrawingFirstFrame()) {
        const ImVec2 region = ImGui::GetContentRegionAvail();
        if (framebuffer != nullptr && region.x >= 1.0f && region.y >= 1.0f)
            framebuffer->PrepareResize(static_cast<int>(region.x), static_cast<int>(region.y));
        return {ImGui::GetCursorScreenPos(), region};
    }

    const ImVec2 region = ImGui::GetContentRegionAvail();
    fitToRegion(static_cast<int>(region.x), static_cast<int>(region.y));
    // Every component runs and every draw is taken down first; the pass is carried
    // out only when it would change the image.
    Shown pass;
    {
        const Corvantis::Graphics::SceneDrawList::Recording recording(pass.draws);
        DrawActiveScene();
    }
    pass.framebuffer = framebuffer;
    pass.texture = framebuffer->GetTexture();
    pass.width = framebuffer->GetWidth();
    pass.height = framebuffer->GetHeight();
    pass.resourceChanges = Corvantis::Graphics::ResourceChanges::Count();
    if (!(pass == shown())) {
        render(*framebuffer, pass.draws);
        // Whatever shows the image (the GUI's kept frame) learns that its pixels
        // changed. The image itself is not drawn again for its own change: it was
        // made at the count it brings, unless another change came in between.
        if (Corvantis::Graphics::ResourceChanges::Note() == pass.resourceChanges + 1)
            ++pass.resourceChanges;
        shown() = std::move(pass);
    }

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 size = ImGui::GetContentRegionAvail();
    const auto texture = static_cast<std::uintptr_t>(framebuffer->GetTexture());
    // The GL image has its first row at the bottom.
    ImGui::GetWindowDrawList()->AddImage(reinterpret_cast<ImTextureID>(texture), origin,
                                         ImVec2(origin.x + size.x, origin.y + size.y), ImVec2(0.0f, 1.0f),
                                         ImVec2(1.0f, 0.0f));
    return {origin, size};
}

void SceneImage::render(MultiSampledFramebuffer& framebuffer, const Corvantis::Graphics::SceneDrawList& draws)
{
    framebuffer.Bind();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Set on every pass, not only on a resize: whatever drew into another target
    // in between (the GUI's renderer, a thumbnail) cannot leave it wrong.
    glViewport(0, 0, framebuffer.GetWidth(), framebuffer.GetHeight());
    glClearColor(ClearColour[0], ClearColour[1], ClearColour[2], ClearColour[3]);
    // The stencil goes with the depth it shares its buffer with: nothing reads it,
    // and a whole depth-stencil clear needs no reading back of what it keeps.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    draws.Issue();
    framebuffer.Unbind();
    framebuffer.Resolve();
}

bool SceneImage::fitToRegion(int width, int height)
{
    Application& application = Application::Get();
    MultiSampledFramebuffer& framebuffer = *application.sceneFramebuffer;
    // A collapsed window or an empty dock leaf keeps the last size: a framebuffer
    // of no pixels cannot be made, and the camera would divide by zero.
    if (width <= 0 || height <= 0 || (width == framebuffer.GetWidth() && height == framebuffer.GetHeight()))
        return false;
    framebuffer.Resize(width, height);
    application.GetCamera().SetViewportSize(static_cast<float>(width), static_cast<float>(height));
    return true;
}

void SceneImage::DrawActiveScene()
{
    const auto scene = Application::Get().sceneManager.GetActiveScene();
    if (!scene)
        return;
    // A component's per-frame work may add or remove roots: walk the list as it
    // was when the frame began.
    const auto roots = scene->GetEntities();
    for (const auto& entity : roots)
        entity->Update();
}
