#include "support/ScreenText.h"

#include "support/WaitUntil.h"

#include <algorithm>

namespace ScreenText {

bool WaitForLook(const std::function<bool()>& shows, std::chrono::milliseconds poll)
{
    return WaitUntil(shows, std::chrono::seconds(30), poll);
}

int Brightness(const std::array<std::uint8_t, 3>& pixel) { return (pixel[0] + pixel[1] + pixel[2]) / 3; }

int TextColumns(const Pixels& row)
{
    int background = 255;
    for (const auto& pixel : row)
        background = std::min(background, Brightness(pixel));
    return static_cast<int>(
        std::count_if(row.begin(), row.end(), [&](const auto& p) { return Brightness(p) > background + 30; }));
}

Pixels TextRows(const PrivateDisplay& display, const PrivateDisplay::WindowInfo& window, int top, int width, int left)
{
    // Several rows catch every glyph of a line of text.
    Pixels merged(static_cast<std::size_t>(width), {0, 0, 0});
    for (int y = top; y < top + 11; ++y) {
        const Pixels row = display.Capture(window.x + left, window.y + y, width, 1);
        for (std::size_t x = 0; x < merged.size() && x < row.size(); ++x)
            if (Brightness(row[x]) > Brightness(merged[x]))
                merged[x] = row[x];
    }
    return merged;
}

std::vector<std::pair<int, int>> TextLines(const PrivateDisplay& display, const PrivateDisplay::WindowInfo& window,
                                           int left, int top, int width, int height)
{
    std::vector<std::pair<int, int>> lines;
    bool inLine = false;
    // A capital's thin stem alone can leave a pixel row or two of a line below the
    // threshold; lines of text are further apart than that.
    constexpr int LargestGapInALine = 2;
    for (int y = top; y < top + height; ++y) {
        const bool text = TextColumns(display.Capture(window.x + left, window.y + y, width, 1)) > 2;
        const bool continues = !lines.empty() && y - lines.back().second <= LargestGapInALine + 1;
        if (text && !inLine && !continues)
            lines.emplace_back(y, y);
        if (text)
            lines.back().second = y;
        inLine = text;
    }
    return lines;
}

} // namespace ScreenText
