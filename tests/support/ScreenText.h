#pragma once

#include "support/PrivateDisplay.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Reads where text lies on the screen of a PrivateDisplay, the way a person sees
// the editor: text is drawn lighter than the background it stands on.
namespace ScreenText {

// Waits until the screen shows what only the expected state of the editor draws,
// looking every `poll` for up to 30 s, the time a loaded machine could possibly
// need; true when it did. Never a time, nor a screen that stopped changing: on a
// busy machine one frame (an early one, drawn before the layout is complete) can
// stay on screen for seconds while the editor works on the next.
bool WaitForLook(const std::function<bool()>& shows, std::chrono::milliseconds poll = std::chrono::milliseconds(250));

using Pixels = std::vector<std::array<std::uint8_t, 3>>;

int Brightness(const std::array<std::uint8_t, 3>& pixel);

// Columns of a one-pixel row that hold text drawn lighter than the row's
// background (a modal window may dim the whole row).
int TextColumns(const Pixels& row);

// The brightest pixel of each column over the 11 rows from `top` (one line of
// text), `width` columns from `left`; coordinates inside the window.
Pixels TextRows(const PrivateDisplay& display, const PrivateDisplay::WindowInfo& window, int top, int width,
                int left = 0);

// The lines of text in a rectangle of the window, as the rows where they lie (first
// and last row of each): a run of rows that hold text drawn lighter than the row's
// background.
std::vector<std::pair<int, int>> TextLines(const PrivateDisplay& display, const PrivateDisplay::WindowInfo& window,
                                           int left, int top, int width, int height);

} // namespace ScreenText
