/*
 * Each frame, Render records the framebuffer size, notes a new clear colour or any GL object
 * change counted by ResourceChanges, and asks UiDamage for the regions that differ. redraw then
 * clears each region under a scissor box and renders the whole draw data into it. SnapClipRects
 * narrows the clip rectangles in place, so redraw saves them before the first region and restores
 * them before each later one.
 */
#include "render/PartialUiRenderer.h"

#include "app/ResourceChanges.h"

#include <backends/imgui_impl_opengl3.h>
#include <glad/gl.h>

namespace Corvantis::Graphics {

void PartialUiRenderer::Render(ImDrawData& data, const std::array<float, 4>& clear)
{
    width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    // A new clear colour changes every pixel under the GUI, so the next Update damages the whole
    // framebuffer.
    if (clear != clearColour) {
        clearColour = clear;
        damage.Forget();
    }
    // Read after the views drew into their images this frame, which count as changes.
    const std::uint64_t changes = ResourceChanges::Count();
    const bool texturesChanged = changes != changesSeen;
    changesSeen = changes;
    redrawn = damage.Update(data, texturesChanged, ImGui::GetIO().Fonts->TexID);
    if (!redrawn.empty())
        redraw(data);
}

void PartialUiRenderer::redraw(ImDrawData& data)
{
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    const bool inPart = UiDamage::CanRedrawInPart(data);
    // Each region narrows the commands' clip rectangles afresh from the frame's own.
    clipRects.clear();
    // The rectangles are saved only when there are two or more regions; with one region they are
    // narrowed once and never needed again.
    for (int n = 0; n < data.CmdListsCount && redrawn.size() > 1; ++n)
        for (const ImDrawCmd& command : data.CmdLists[n]->CmdBuffer)
            clipRects.push_back(command.ClipRect);
    for (std::size_t index = 0; index < redrawn.size(); ++index) {
        const PixelRect& region = redrawn[index];
        if (index > 0)
            restoreClipRects(data);
        // The scissor box counts rows from the bottom.
        glScissor(region.x0, height - region.y1, region.x1 - region.x0, region.y1 - region.y0);
        glEnable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
        if (inPart)
            UiDamage::SnapClipRects(data, region);
        ImGui_ImplOpenGL3_RenderDrawData(&data);
    }
    glDisable(GL_SCISSOR_TEST);
}

void PartialUiRenderer::restoreClipRects(ImDrawData& data) const
{
    std::size_t next = 0;
    for (int n = 0; n < data.CmdListsCount; ++n)
        for (ImDrawCmd& command : data.CmdLists[n]->CmdBuffer)
            command.ClipRect = clipRects[next++];
}

void PartialUiRenderer::Forget() { damage.Forget(); }

} // namespace Corvantis::Graphics
