#include "app/gui/ConfigErrorDialog.h"

#include "app/Application.h"
#include "app/gui/Icons.h"

#include <GLFW/glfw3.h>

#include <utility>

namespace Corvantis::GUI {

void ConfigErrorDialog::Show(std::string failedFileName, std::string errorText, std::function<void()> recreateAction)
{
    fileName = std::move(failedFileName);
    error = std::move(errorText);
    recreate = std::move(recreateAction);
    open = true;
}

void ConfigErrorDialog::Draw()
{
    // An error must be seen at once, also over the welcome screen or another modal.
    if (!BeginModalOnTop(Title, ImGuiWindowFlags_AlwaysAutoResize))
        return;

    // Both texts come from files and parsers: shown as they are, never as a format.
    const std::string firstLine = ICON_CI_ERROR "Failed to load config file: " + fileName;
    ImGui::TextUnformatted(firstLine.c_str());
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.0f, 0.0f, 1.0f));
    ImGui::TextUnformatted(error.c_str());
    ImGui::PopStyleColor();

    if (recreate && ImGui::Button("Recreate Config (this may result in lost data)")) {
        // Closed first and run from a copy: the action may report a new failure
        // through this dialog, which must then stay open with the new texts.
        const std::function<void()> action = recreate;
        CloseModal(&open);
        action();
    }
    if (ImGui::Button("Quit Corvantis Engine")) {
        if (GLFWwindow* window = Application::Get().GetWindow())
            glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
    if (ImGui::Button("Cancel"))
        CloseModal(&open);

    EndModal(Title);
}

} // namespace Corvantis::GUI
