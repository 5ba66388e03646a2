#include "app/gui/components/DrawAxisLabel.h"

namespace Corvantis::GUI::Components {

void DrawAxisLabel(const char* label, const ImVec4& background, const ImVec4& textColour, float rounding, float margin)
{
    const ImVec2 textSize = ImGui::CalcTextSize(label);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 size(textSize.x + 2.0f * margin, textSize.y + margin);
    ImGui::GetWindowDrawList()->AddRectFilled(origin, ImVec2(origin.x + size.x, origin.y + size.y),
                                              ImGui::GetColorU32(background), rounding);

    ImGui::SetCursorScreenPos(ImVec2(origin.x + margin, origin.y + margin * 0.5f));
    ImGui::PushStyleColor(ImGuiCol_Text, textColour);
    ImGui::TextUnformatted(label);
    ImGui::PopStyleColor();

    // One item the size of the chip, so layout and SameLine treat it as a whole.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(size);
    ImGui::SameLine(0.0f, -1.0f);
}

} // namespace Corvantis::GUI::Components
