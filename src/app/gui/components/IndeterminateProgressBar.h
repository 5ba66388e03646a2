#pragma once

#include <imgui.h>

namespace Corvantis::GUI::Components {

// A progress bar for work of unknown length: a chunk sweeps across it, moved by
// the GUI's clock, with the overlay text centred on it. Size as for
// ImGui::ProgressBar (0 or less: the default or remaining width or height).
void IndeterminateProgressBar(const char* overlay, ImVec2 size);

} // namespace Corvantis::GUI::Components
