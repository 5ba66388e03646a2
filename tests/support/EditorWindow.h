#pragma once

// The Application's main window with a user interface on it, made as start-up
// makes them (the welcome screen left closed), for tests that drive whole frames
// of the editor (Application::RunFrame). Needs a display. Unless Close ran, the
// interface and the window are torn down again at the end.
class EditorWindow {
public:
    EditorWindow();
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    bool Ok() const { return made; }
    // Runs whole frames; they draw the active scene in the views.
    void Frames(int count);
    // Quits the way File > Quit does: the window is asked to close, and the stop
    // sequence runs (Application::Shutdown, which stores the open project's scenes,
    // then the window is destroyed).
    void Quit();

private:
    bool made = false;
    bool closed = false;
};
