#pragma once

#include "support/ScreenText.h"

#include <array>
#include <cstdint>

// Finds what the editor draws in colours of its own on the screen of a
// PrivateDisplay (the scene's objects, the gizmo's handles).
namespace ScreenColour {

using Colour = std::array<std::uint8_t, 3>;

// The gizmo's X arrow, any handle under the pointer or dragged, and the text of a
// drag's amount.
constexpr Colour GizmoXArrow = {230, 70, 70};
constexpr Colour GizmoHighlight = {255, 205, 40};
constexpr Colour GizmoText = {225, 225, 225};

// Where the pixels of one colour lie, in screen pixels.
struct Blob {
    int count = 0;
    // Their centre.
    int x = 0;
    int y = 0;
    int right = 0;
};

// Whether no channel of the two differs by more than `tolerance`.
bool Near(const Colour& a, const Colour& b, int tolerance);

// The pixels within 3 of `colour` in a rectangle captured at (left, top).
Blob Find(const ScreenText::Pixels& pixels, int left, int top, int width, const Colour& colour);

} // namespace ScreenColour
