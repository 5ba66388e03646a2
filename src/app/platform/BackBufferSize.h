#pragma once

#include <optional>

namespace Corvantis::Platform {

// What the editor knows of the size of the main window's back buffer where the
// interface is presented in parts (RegionPresenter). The GL gives the back buffer
// the window's size only at the first draw after a swap, and tells nobody which
// size it took; rectangles copied from it must lie inside it, or the X server
// refuses the copy (and its default error handler ends the process). A window
// resized several times in a row, or while a frame is drawn, leaves the back
// buffer with another size than the frame's layout. So the size counts as known
// only when the window kept one size for the whole of the frame that took it,
// and regions are presented only from a frame laid out at that size; any other
// frame is presented whole, with a swap.
class BackBufferSize {
public:
    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };
    // A rectangle of the back buffer, rows counted from the bottom as in the GL.
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Rect&) const = default;
    };

    // The buffers were swapped: the next frame's first draw gives the back buffer
    // the size the window has then.
    void Swapped() { known.reset(); }
    // Whether the frame being drawn is the one that gives the back buffer its size
    // (the first since a swap, or since the start): Confirm it once it is drawn.
    bool Unknown() const { return !known.has_value(); }

    // For a frame drawn while Unknown: the window's size when the frame began,
    // the size it was laid out at, and the size once it was drawn, and whether a
    // resize was reported in between. The back buffer took the window's size
    // somewhere in between: when all three agree and no resize came, it is that.
    void Confirm(Size atStart, Size layout, Size afterDrawing, bool resizedMeanwhile);

    // Whether a frame laid out at this size may be presented in parts: the back
    // buffer is known to have the same size.
    bool Fits(Size layout) const { return known && *known == layout; }

    // The part of the rectangle that lies inside both the frame's layout and the
    // back buffer; nothing when no part does, or when the back buffer's size is
    // not known.
    std::optional<Rect> Clip(Rect rect, Size layout) const;

private:
    std::optional<Size> known;
};

} // namespace Corvantis::Platform
