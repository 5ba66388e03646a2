#include "support/EditorWindow.h"

#include "app/Application.h"
#include "app/gui/GuiManager.h"

#include <GLFW/glfw3.h>

EditorWindow::EditorWindow()
{
    GuiManager::Get().welcomeScreen.open = false;
    Application& application = Application::Get();
    made = application.CreateMainWindow();
    if (made)
        application.InitUI();
}

EditorWindow::~EditorWindow()
{
    if (!made || closed)
        return;
    Application& application = Application::Get();
    application.ShutdownUI();
    application.DestroyMainWindow();
}

void EditorWindow::Frames(int count)
{
    for (int frame = 0; frame < count; ++frame)
        Application::Get().RunFrame();
}

void EditorWindow::Quit()
{
    Application& application = Application::Get();
    // What File > Quit and the stop signals do; start-up's loop then draws no
    // further frame and runs the stop sequence.
    glfwSetWindowShouldClose(application.GetWindow(), GLFW_TRUE);
    application.ShutdownUI();
    application.Shutdown();
    application.DestroyMainWindow();
    closed = true;
}
