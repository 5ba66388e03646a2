#pragma once

#include <vector>

// Fits the main window's stored place and size to what the monitors can show. A
// placement stored under another monitor set-up, or a damaged settings file, must
// neither put the window out of sight nor ask the display server for a size it
// cannot make.
class WindowPlacement {
public:
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Rect&) const = default;
    };

    // Smallest width and height given to a window (when the monitor has room).
    static constexpr int MinSize = 200;
    // The limits used when no monitor is known.
    static constexpr Rect NoMonitor{-16384, -16384, 32768, 32768};

    // The stored rectangle moved and shrunk to lie wholly inside the work area it
    // overlaps most (the first area, the primary monitor's, when it overlaps none).
    // A rectangle that already lies inside its area is returned unchanged. A
    // maximised window gets all of that area (a window manager maximises it too;
    // without one it would keep the stored size), unless no monitor is known.
    static Rect Fit(const Rect& stored, const std::vector<Rect>& workAreas, bool maximised = false);
};
