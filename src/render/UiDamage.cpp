/*
 * Works out which framebuffer rectangles of the GUI frame differ from the last frame. Update runs
 * each draw list through describe, compares the hashes by place with those of the previous frame,
 * and collects the old and new bounds of every list that differs. When textures changed, it also
 * collects commands that sample a texture other than the font atlas. Merged reduces these to at
 * most MaxRegions. ScissorOf repeats the OpenGL renderer's scissor arithmetic, so SnapClipRects
 * can narrow clip rectangles to whole pixels of a region without changing what is drawn.
 */
#include "render/UiDamage.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvantis::Graphics {

namespace {

// The framebuffer's size as the GUI library's renderer computes it.
PixelRect framebufferOf(const ImDrawData& data)
{
    // Truncates as the renderer does: a display 800.7 wide at scale 1 gives 800 pixels.
    return {0, 0, static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x),
            static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y)};
}

// A clip rectangle in framebuffer pixels, before the renderer truncates it.
struct ClipCorners {
    float minX;
    float minY;
    float maxX;
    float maxY;

    // The renderer skips a command whose rectangle is empty.
    bool Drawn() const { return maxX > minX && maxY > minY; }
};

ClipCorners cornersOf(const ImDrawData& data, const ImVec4& clipRect)
{
    // Subtracting DisplayPos moves from GUI coordinates to framebuffer ones; for example, x 110 at
    // origin 100 and scale 2 gives 20.
    return {(clipRect.x - data.DisplayPos.x) * data.FramebufferScale.x,
            (clipRect.y - data.DisplayPos.y) * data.FramebufferScale.y,
            (clipRect.z - data.DisplayPos.x) * data.FramebufferScale.x,
            (clipRect.w - data.DisplayPos.y) * data.FramebufferScale.y};
}

bool drawn(const ImVec4& clipRect, const ImDrawData& data) { return cornersOf(data, clipRect).Drawn(); }

PixelRect vertexBounds(const ImDrawData& data, const ImDrawList& list)
{
    // Vertices that are not numbers are ignored, as the rasteriser drops what they
    // make; far ones are held to a range whole pixels can count.
    float minX = std::numeric_limits<float>::infinity();
    // Starting from plus and minus infinity, a list with no vertices, or only NaN ones (every
    // comparison with NaN is false), keeps min above max.
    float minY = minX;
    float maxX = -minX;
    float maxY = -minX;
    for (const ImDrawVert& vertex : list.VtxBuffer) {
        minX = vertex.pos.x < minX ? vertex.pos.x : minX;
        minY = vertex.pos.y < minY ? vertex.pos.y : minY;
        maxX = vertex.pos.x > maxX ? vertex.pos.x : maxX;
        maxY = vertex.pos.y > maxY ? vertex.pos.y : maxY;
    }
    // No usable vertex gives an empty rectangle, which United and Intersected treat as nothing.
    if (minX > maxX || minY > maxY)
        return {};
    // Clamping before the cast keeps the conversion to int in range, even for infinite
    // coordinates.
    const auto pixel = [](float at) { return static_cast<int>(std::clamp(at, -1.0e6f, 1.0e6f)); };
    const ImVec2 origin = data.DisplayPos;
    const ImVec2 scale = data.FramebufferScale;
    // Floor and ceil take in every partly covered pixel, plus one more on each side: vertices from
    // 10.5 to 20.2 give pixels 9 to 22.
    return {pixel(std::floor((minX - origin.x) * scale.x)) - 1, pixel(std::floor((minY - origin.y) * scale.y)) - 1,
            pixel(std::ceil((maxX - origin.x) * scale.x)) + 1, pixel(std::ceil((maxY - origin.y) * scale.y)) + 1};
}

// What the renderer reads of a command besides its vertices and indices, with no
// padding bytes, whose values are not defined.
struct CommandKey {
    float clip[4];
    std::uint64_t texture;
    std::uint32_t vertexOffset;
    std::uint32_t indexOffset;
    std::uint32_t elementCount;
    // This fills the four bytes after the three 32-bit counts, so every hashed byte is defined.
    // The static_assert checks that there is no other padding: 16 + 8 + 12 + 4 = 40.
    std::uint32_t unused = 0;
};
static_assert(sizeof(CommandKey) == 40);

} // namespace

PixelRect PixelRect::United(const PixelRect& other) const
{
    if (other.Empty())
        return *this;
    if (Empty())
        return other;
    return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1)};
}

PixelRect PixelRect::Intersected(const PixelRect& other) const
{
    const PixelRect both{std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
                         std::min(y1, other.y1)};
    // Disjoint rectangles produce an inverted box, which is replaced by the all-zero empty one.
    return both.Empty() ? PixelRect{} : both;
}

bool UiDamage::CanRedrawInPart(const ImDrawData& data)
{
    // The comparisons are exact: any other scale or a fractional origin puts clip edges between
    // pixels, and the whole frame is drawn instead.
    return data.FramebufferScale.x == 1.0f && data.FramebufferScale.y == 1.0f &&
        data.DisplayPos.x == std::floor(data.DisplayPos.x) && data.DisplayPos.y == std::floor(data.DisplayPos.y);
}

PixelRect UiDamage::ScissorOf(const ImDrawData& data, const ImVec4& clipRect)
{
    // The renderer's own arithmetic, truncations included.
    const int height = framebufferOf(data).y1;
    const ClipCorners clip = cornersOf(data, clipRect);
    const int x = static_cast<int>(clip.minX);
    // The renderer gives glScissor the bottom-up row of the clip's lower edge.
    const int y = static_cast<int>(static_cast<float>(height) - clip.maxY);
    const int width = static_cast<int>(clip.maxX - clip.minX);
    // Example: height 100 and corners (5.5, 10.6) to (20.9, 30.4) give x 5, y 69, width 15 and
    // rows 19, so pixels 5 to 20 and rows 12 to 31. The corner and the size are truncated
    // separately, which differs from rounding each edge.
    const int rows = static_cast<int>(clip.maxY - clip.minY);
    // From the GL's bottom-up rows to top-down ones.
    return {x, height - (y + rows), x + width, height - y};
}

void UiDamage::SnapClipRects(ImDrawData& data, const PixelRect& region)
{
    // The region is first limited to the framebuffer, so it cannot widen a command beyond the
    // pixels that exist.
    const PixelRect within = region.Intersected(framebufferOf(data));
    for (int n = 0; n < data.CmdListsCount; ++n) {
        for (ImDrawCmd& command : data.CmdLists[n]->CmdBuffer) {
            // Rectangles that are already empty stay as they are; the renderer skips them anyway.
            if (!drawn(command.ClipRect, data))
                continue;
            const PixelRect pixels = ScissorOf(data, command.ClipRect).Intersected(within);
            if (pixels.Empty()) {
                command.ClipRect = ImVec4(0.0f, 0.0f, 0.0f, 0.0f);
                continue;
            }
            const ImVec2 origin = data.DisplayPos;
            // Adding the origin back turns pixels into GUI coordinates. With a scale of one and a
            // whole-pixel origin, ScissorOf maps them back to exactly these pixels.
            command.ClipRect =
                ImVec4(static_cast<float>(pixels.x0) + origin.x, static_cast<float>(pixels.y0) + origin.y,
                       static_cast<float>(pixels.x1) + origin.x, static_cast<float>(pixels.y1) + origin.y);
        }
    }
}

UiDamage::List UiDamage::describe(const ImDrawData& data, const ImDrawList& list, bool texturesChanged,
                                  ImTextureID fontTexture, std::vector<PixelRect>& damage, bool& callback)
{
    // Commands are clipped coarsely (a window's frame to the whole display), so
    // what a list can touch is also bounded by its vertices, with a pixel to spare.
    const PixelRect reach = vertexBounds(data, list).Intersected(framebufferOf(data));
    // One hash covers the vertices, the indices and every command's key in order, so any change to
    // what the renderer reads changes the digest, barring collisions.
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    XXH3_64bits_update(&state, list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.size_in_bytes()));
    XXH3_64bits_update(&state, list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.size_in_bytes()));
    List described;
    for (const ImDrawCmd& command : list.CmdBuffer) {
        // A callback can draw anything, so it sets the flag that Update uses to draw the whole
        // frame.
        if (command.UserCallback != nullptr)
            callback = true;
        // The texture id is widened to 64 bits, so the key's layout does not depend on pointer
        // size.
        const CommandKey key{{command.ClipRect.x, command.ClipRect.y, command.ClipRect.z, command.ClipRect.w},
                             static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(command.TextureId)),
                             command.VtxOffset,
                             command.IdxOffset,
                             command.ElemCount};
        // Commands that are not drawn are hashed too, so a clip rectangle that becomes visible
        // changes the hash.
        XXH3_64bits_update(&state, &key, sizeof key);
        if (!drawn(command.ClipRect, data))
            continue;
        // Narrowing by the list's vertex reach keeps a window whose clip spans the display from
        // damaging the whole display.
        const PixelRect pixels = ScissorOf(data, command.ClipRect).Intersected(reach);
        described.bounds = described.bounds.United(pixels);
        // Commands on the font atlas are left out, because the atlas is taken as unchanged.
        if (texturesChanged && command.TextureId != fontTexture && !pixels.Empty())
            damage.push_back(pixels);
    }
    described.hash = XXH3_64bits_digest(&state);
    return described;
}

std::vector<PixelRect> UiDamage::Update(const ImDrawData& data, bool texturesChanged, ImTextureID fontTexture)
{
    const PixelRect framebuffer = framebufferOf(data);
    // A change of size, origin or scale invalidates every remembered pixel position, so the whole
    // framebuffer is drawn.
    bool whole = !known || framebuffer != lastFramebuffer || data.DisplayPos.x != displayPos.x ||
        data.DisplayPos.y != displayPos.y || data.FramebufferScale.x != scale.x || data.FramebufferScale.y != scale.y ||
        !CanRedrawInPart(data);

    std::vector<PixelRect> damage;
    std::vector<List> now;
    now.reserve(static_cast<std::size_t>(data.CmdListsCount));
    for (int n = 0; n < data.CmdListsCount; ++n)
        now.push_back(describe(data, *data.CmdLists[n], texturesChanged, fontTexture, damage, whole));

    // Lists are matched by their place in the drawing order: one that moved in the
    // order differs from what was at its place before, so both are drawn again.
    const std::size_t places = std::max(now.size(), lists.size());
    for (std::size_t place = 0; place < places; ++place) {
        const bool before = place < lists.size();
        const bool after = place < now.size();
        // The same hash at the same place means the list draws the same pixels as last frame, so
        // it adds no damage.
        if (before && after && lists[place].hash == now[place].hash)
            continue;
        // Both where the list was and where it is now are redrawn. A window moved to the right
        // must uncover what lay under its old position.
        if (before && !lists[place].bounds.Empty())
            damage.push_back(lists[place].bounds);
        if (after && !now[place].bounds.Empty())
            damage.push_back(now[place].bounds);
    }

    // The state is stored even on a whole redraw, so the next frame is compared with this one.
    lists = std::move(now);
    known = true;
    lastFramebuffer = framebuffer;
    displayPos = data.DisplayPos;
    scale = data.FramebufferScale;
    // A minimised window has no pixels to draw.
    if (whole)
        return framebuffer.Empty() ? std::vector<PixelRect>{} : std::vector<PixelRect>{framebuffer};
    // On a whole redraw, the collected damage is dropped and the framebuffer is returned instead.
    return Merged(std::move(damage));
}

std::vector<PixelRect> UiDamage::Merged(std::vector<PixelRect> rects)
{
    // Empty rectangles are removed first, so they never count toward MaxRegions and never enter a
    // merge.
    std::erase_if(rects, [](const PixelRect& rect) { return rect.Empty(); });
    const auto area = [](const PixelRect& rect) {
        return static_cast<long long>(rect.x1 - rect.x0) * static_cast<long long>(rect.y1 - rect.y0);
    };
    const auto meet = [](const PixelRect& a, const PixelRect& b) {
        // The comparisons are inclusive, so rectangles that only share an edge, such as x 0 to 10
        // and 10 to 20, also count as meeting.
        return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
    };
    for (;;) {
        // The pair to merge: any that overlap or touch, else the cheapest while too many.
        std::size_t first = 0;
        std::size_t second = 0;
        long long cheapest = -1;
        bool meeting = false;
        // The scan stops at the first meeting pair. Otherwise it checks every pair and keeps the
        // one whose union adds the least area.
        for (std::size_t i = 0; i < rects.size() && !meeting; ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                if (meet(rects[i], rects[j])) {
                    first = i;
                    second = j;
                    meeting = true;
                    break;
                }
                // Example: 0..10 by 0..10 and 20..30 by 0..10 unite into 30 by 10, adding 300 -
                // 100 - 100 = 200 pixels.
                const long long added = area(rects[i].United(rects[j])) - area(rects[i]) - area(rects[j]);
                if (cheapest < 0 || added < cheapest) {
                    cheapest = added;
                    first = i;
                    second = j;
                }
            }
        }
        // The loop ends only when no pair meets and few enough rectangles remain; each pass
        // removes one rectangle, so it always ends.
        if (!meeting && rects.size() <= MaxRegions)
            return rects;
        // The union may now meet rectangles it did not meet before, so the next pass scans every
        // pair again.
        rects[first] = rects[first].United(rects[second]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(second));
    }
}

void UiDamage::Forget()
{
    // Clearing the lists means the next Update compares nothing against stale hashes and starts
    // again from its own lists.
    known = false;
    lists.clear();
}

} // namespace Corvantis::Graphics
