#pragma once

#include "render/UiDamage.h"

#include <imgui.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Corvantis::Graphics {

// Draws the GUI's frame into a framebuffer that still holds the last frame drawn
// there, drawing again only the regions that differ (UiDamage). Where OpenGL draws
// on the processor, rasterising every window, tab and letter of an unchanged
// interface each frame is what keeps an idle editor's cores busy; a graphics card
// does not need it, and the window there draws its frames whole.
//
// The pixels are those of the frame drawn whole: commands are clipped to each
// region on the pixel boundaries the renderer scissors to. The framebuffer must
// keep its pixels between frames: an image of its own, or a window's back buffer
// that is presented by copying parts of it rather than swapped. When it may not
// have (a new framebuffer, an exposed window), call Forget.
// Main thread, with the GL context current and the GUI library's OpenGL renderer
// set up.
class PartialUiRenderer {
public:
    // Draws what changed into the framebuffer bound for drawing. Clip rectangles of
    // `data` are narrowed on the way: render it only once. `clear` is the colour
    // under the GUI (red, green, blue, alpha).
    void Render(ImDrawData& data, const std::array<float, 4>& clear);

    // The next Render draws the whole frame: the framebuffer's pixels, the GUI
    // context or its fonts may have changed in ways its draw lists do not show.
    void Forget();

    // What the last Render drew, apart from one another, in framebuffer pixels
    // (top row first): what has to be presented.
    const std::vector<PixelRect>& LastRedrawn() const { return redrawn; }
    // The size of the frame it drew last, in framebuffer pixels.
    int Width() const { return width; }
    int Height() const { return height; }

private:
    void redraw(ImDrawData& data);
    void restoreClipRects(ImDrawData& data) const;

    UiDamage damage;
    std::uint64_t changesSeen = 0;
    std::array<float, 4> clearColour{};
    int width = 0;
    int height = 0;
    std::vector<PixelRect> redrawn;
    std::vector<ImVec4> clipRects;
};

} // namespace Corvantis::Graphics
