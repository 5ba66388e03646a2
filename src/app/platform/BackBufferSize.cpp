/*
 * Records the back buffer's size only once a frame has proved it, and clips copy rectangles to it.
 */
#include "app/platform/BackBufferSize.h"

#include <algorithm>

namespace Corvantis::Platform {

void BackBufferSize::Confirm(Size atStart, Size layout, Size afterDrawing, bool resizedMeanwhile)
{
    // Any mismatch or resize leaves the state as it was.
    if (!resizedMeanwhile && atStart == layout && layout == afterDrawing)
        known = layout;
}

std::optional<BackBufferSize::Rect> BackBufferSize::Clip(Rect rect, Size layout) const
{
    if (!known)
        return std::nullopt;
    // The far edges are clamped to both sizes; for example, x 90, width 20, layout 100, buffer 95
    // gives right 95.
    const int right = std::min({rect.x + rect.width, layout.width, known->width});
    const int top = std::min({rect.y + rect.height, layout.height, known->height});
    // Negative origins are cut at 0.
    const int left = std::max(rect.x, 0);
    const int bottom = std::max(rect.y, 0);
    if (right <= left || top <= bottom)
        return std::nullopt;
    return Rect{left, bottom, right - left, top - bottom};
}

} // namespace Corvantis::Platform
