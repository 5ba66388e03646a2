/*
 * Drives the open file dialog through headless input, drawing a frame after each step so the
 * click, the typed text and Enter each take effect.
 */
#include "support/FileDialogInput.h"

#include "app/gui/FileDialog.h"

#include <GLFW/glfw3.h>

#include <stdexcept>

void TypeFileName(ImGuiHeadless& gui, const char* name, const std::function<void()>& body)
{
    if (!gui.ClickItem(Corvantis::GUI::FileDialog::Get().WindowName(), "##FileName", body))
        throw std::runtime_error("no file dialog is shown");
    gui.Frame(body);
    gui.TypeText(name);
    gui.Frame(body);
    gui.PressKey(GLFW_KEY_ENTER, body);
    gui.Frame(body);
}
