#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Corvantis::GUI {

// The right-hand part of the main menu bar, on the bar's line: the current
// workspace's name, the autosave icon whose tooltip tells when the last autosave
// happened and when the next is due, the play controls and the frame rate.
class StatusStrip {
public:
    // Draws the strip right-aligned after the last menu; playControls draws the
    // play buttons (playControlsWidth wide, spacing between them included) after
    // the autosave icon.
    static void Draw(const std::function<void()>& playControls, float playControlsWidth);

    // The workspace's name, with "*" while the layout is the variant for the
    // present monitor arrangement.
    static std::string WorkspaceLabel();
    // "FPS: 60 | (16.67 ms)".
    static std::string FrameRateText(int framesPerSecond, float frameTimeMs);
    // "Autosaving in: M:SS" for the seconds left until the next autosave.
    static std::string FormatCountdown(float remainingSeconds);
    // Seconds until that text changes, a little past the change.
    static double UntilCountdownChanges(float remainingSeconds);

    // A line of the autosave icon's tooltip; a problem is shown in red.
    struct TooltipLine {
        std::string text;
        bool problem = false;
        bool operator==(const TooltipLine&) const = default;
    };
    // When the last autosave happened, whether the latest one failed, and when
    // the next one is due.
    static std::vector<TooltipLine> TooltipLines();

private:
    static void drawAutosaveTooltip();
};

} // namespace Corvantis::GUI
