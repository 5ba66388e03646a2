#pragma once

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Corvantis::Graphics {

// A rectangle of framebuffer pixels, top row first: x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    // The smallest rectangle holding both; an empty one adds nothing.
    PixelRect United(const PixelRect& other) const;
    PixelRect Intersected(const PixelRect& other) const;
    bool operator==(const PixelRect&) const = default;
};

// Which pixels of the GUI's frame can differ from the frame before: the part of
// the window that has to be drawn again when the rest is kept from the last frame.
// An idle editor sends the same draw lists frame after frame; drawing them again
// costs nothing on a graphics card but keeps every core busy where OpenGL draws on
// the processor.
//
// A pixel can only change when a draw list that covers it changes, or changes
// place in the drawing order, or when a texture it samples is drawn into or
// uploaded. So each draw list is remembered by its place, a hash of everything the
// renderer reads of it (vertices, indices, commands) and the pixels its commands
// may touch (their clip rectangles); the damage is where the lists that differ
// were and are now. Textures are not looked into: when any changed, every command
// that samples a texture other than the font atlas is damaged.
//
// The damage is kept as a few rectangles rather than one around everything: the
// frame rate in the menu bar changes every frame, and one rectangle holding it and
// a change further down would span most of the window.
//
// Clip rectangles are taken in whole pixels exactly as the renderer takes them
// (see SnapClipRects), so a region redrawn with its commands clipped to it gives
// the same pixels as the whole frame drawn again.
class UiDamage {
public:
    // At most this many rectangles come out; more are merged into larger ones.
    static constexpr std::size_t MaxRegions = 4;

    // The regions of this frame that differ from the last frame compared, apart
    // from one another (the whole framebuffer on the first frame, after Forget,
    // when the framebuffer's size or the display's origin or scale changed, or when
    // a draw list runs a callback); none when nothing changed. `texturesChanged`
    // says that some texture's pixels changed since the last frame; `fontTexture`
    // is the one that cannot have (the GUI's glyph atlas).
    std::vector<PixelRect> Update(const ImDrawData& data, bool texturesChanged, ImTextureID fontTexture);

    // The rectangles merged until none overlaps or touches another and there are
    // at most MaxRegions: the pair whose union adds the fewest pixels goes first.
    static std::vector<PixelRect> Merged(std::vector<PixelRect> rects);

    // The next Update damages everything: the kept image was lost or never made.
    void Forget();

    // Whether the frame can be redrawn in part at all: a framebuffer scale of one and
    // a whole-pixel origin, where clip rectangles map to pixels one to one.
    static bool CanRedrawInPart(const ImDrawData& data);

    // Rounds every command's clip rectangle to the whole pixels the GUI library's
    // OpenGL renderer scissors it to (it truncates the corner and the size apart),
    // then narrows it to `region`. Drawn after this, a command covers exactly the
    // pixels it covered before within the region and none outside it; a command
    // outside the region gets an empty rectangle, which the renderer skips.
    static void SnapClipRects(ImDrawData& data, const PixelRect& region);

    // The framebuffer pixel rectangle the renderer scissors a command to.
    static PixelRect ScissorOf(const ImDrawData& data, const ImVec4& clipRect);

private:
    struct List {
        std::uint64_t hash = 0;
        PixelRect bounds;
    };

    static List describe(const ImDrawData& data, const ImDrawList& list, bool texturesChanged, ImTextureID fontTexture,
                         std::vector<PixelRect>& damage, bool& callback);

    std::vector<List> lists;
    bool known = false;
    PixelRect lastFramebuffer;
    ImVec2 displayPos{0.0f, 0.0f};
    ImVec2 scale{1.0f, 1.0f};
};

} // namespace Corvantis::Graphics
