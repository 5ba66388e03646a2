/*
 * Builds the restart marker's text from a warning glyph and the translated phrase, and draws it as
 * one line of yellow text, restoring the text colour afterwards.
 */
#include "app/gui/components/RestartMarker.h"

#include "app/Gettext.h"
#include "app/gui/Icons.h"

#include <imgui.h>

namespace Corvantis::GUI::Components {

std::string RestartMarkerText() { return std::string(ICON_CI_WARNING " ") + Corvantis::gettext("Requires restart"); }

void DrawRestartMarker()
{
    const std::string text = RestartMarkerText();
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 1.0f, 0.0f, 1.0f));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

} // namespace Corvantis::GUI::Components
