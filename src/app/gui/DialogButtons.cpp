/*
 * Draws right-aligned rows of buttons. One, Two and Three pack each label with a pointer to its
 * action into a small array on the stack and pass it to row, which measures, orders and draws the
 * buttons. The named rows only add translated labels. The actions are borrowed by pointer, so they
 * must outlive the call.
 */
#include "app/gui/DialogButtons.h"

#include "app/Gettext.h"
#include "app/config/EngineConfig.h"

#include <imgui.h>

#include <algorithm>

namespace Corvantis::GUI {

void DialogButtons::row(Button* buttons, int count)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    // The width is summed before any reversal, since the total does not depend on order. For
    // example, three buttons with spacing 8 need 16 plus each label's width plus twice the frame
    // padding per button.
    float width = style.ItemSpacing.x * static_cast<float>(count - 1);
    for (int i = 0; i < count; ++i)
        width += ImGui::CalcTextSize(buttons[i].label).x + style.FramePadding.x * 2.0f;

    // Only the temporary array is reversed. Normally the first button passed is leftmost; with the
    // setting on, it is rightmost.
    if (UseAlternativeOrder())
        std::reverse(buttons, buttons + count);

    // The leftover space moves the row to the right edge. It is clamped at zero, so a row wider
    // than the window starts at the cursor and overflows instead of starting left of it.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(ImGui::GetContentRegionAvail().x - width, 0.0f));
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            ImGui::SameLine();
        // An empty std::function gives a button that does nothing when clicked.
        if (ImGui::Button(buttons[i].label) && *buttons[i].action)
            (*buttons[i].action)();
    }
}

void DialogButtons::One(const char* label, const Action& action)
{
    Button buttons[] = {{label, &action}};
    row(buttons, 1);
}

void DialogButtons::Two(const char* label1, const Action& action1, const char* label2, const Action& action2)
{
    Button buttons[] = {{label1, &action1}, {label2, &action2}};
    row(buttons, 2);
}

void DialogButtons::Three(const char* label1, const Action& action1, const char* label2, const Action& action2,
                          const char* label3, const Action& action3)
{
    Button buttons[] = {{label1, &action1}, {label2, &action2}, {label3, &action3}};
    row(buttons, 3);
}

void DialogButtons::Ok(const Action& onOk) { One(Corvantis::gettext("OK"), onOk); }

void DialogButtons::OkCancel(const Action& onOk, const Action& onCancel)
{
    Two(Corvantis::gettext("OK"), onOk, Corvantis::gettext("Cancel"), onCancel);
}

void DialogButtons::YesNo(const Action& onYes, const Action& onNo)
{
    Two(Corvantis::gettext("Yes"), onYes, Corvantis::gettext("No"), onNo);
}

void DialogButtons::YesNoCancel(const Action& onYes, const Action& onNo, const Action& onCancel)
{
    Three(Corvantis::gettext("Yes"), onYes, Corvantis::gettext("No"), onNo, Corvantis::gettext("Cancel"), onCancel);
}

bool DialogButtons::UseAlternativeOrder() { return EngineConfig::GetData().appearance.alternativeButtonOrder; }

} // namespace Corvantis::GUI
