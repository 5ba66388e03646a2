#pragma once

#include <string>

namespace Corvantis::GUI::Components {

// The marker of a setting that takes effect only after a restart: a warning
// glyph, a space and the translated "Requires restart".
std::string RestartMarkerText();

// Draws the marker in yellow as one line at the cursor.
void DrawRestartMarker();

} // namespace Corvantis::GUI::Components
