#pragma once

#include <imgui.h>

namespace Corvantis::GUI::Components {

// A coloured chip such as " X " drawn at the cursor in front of a vector field;
// the caller's next item follows on the same line.
void DrawAxisLabel(const char* label, const ImVec4& background, const ImVec4& textColour, float rounding, float margin);

} // namespace Corvantis::GUI::Components
