#pragma once

#include "app/StartupOptions.h"
#include "app/platform/ReservedThread.h"

#include <filesystem>
#include <string>

class Application;
class NativeWindow;

namespace Corvantis {

// The editor's process from its entry point to its exit code: the options, the
// splash window, the start-up sequence, the main loop over user-interface passes,
// and the stop sequence that saves the window placement.
class Startup {
public:
    // The whole run. 0 after a normal run; 1 when the settings, the main window or
    // its OpenGL context could not be had, or start-up failed with an exception.
    static int Run(int argc, char** argv);

    // The threads start-up hands work to while it reads its files, made before the
    // OpenGL driver starts loading (see ReservedThread), and running below the
    // driver's load and the main thread, which the first frame waits for.
    struct Workers {
        Platform::ReservedThread fonts{Platform::ReservedThread::Priority::Background};
        Platform::ReservedThread audio{Platform::ReservedThread::Priority::Background};
    };

    // Settings, language, the editor's lists, the audio output, the Application, the
    // safe-mode question, plugins, and the project and scene named by the options.
    // False only when the settings cannot be loaded (the user has been told then).
    // The splash owns the message boxes while it exists and shows the status texts.
    // The fonts bake and the audio output opens on the workers when given, else the
    // fonts on a thread of their own and the audio output here.
    static bool StartApplication(const StartupOptions& options, NativeWindow& splash, Workers* workers = nullptr);

    // A relative project path is meant from the folder the editor was started in,
    // not from the executable's folder start-up moves to.
    static StartupOptions ResolveProjectPath(StartupOptions options, const std::filesystem::path& launchFolder);

private:
    static int runEditor(const StartupOptions& options, NativeWindow& splash);
    static void runMainLoop(Application& application);
    static void stop(Application& application);
    static bool loadSettings(const NativeWindow* owner);
    static void loadEditorLists();
    static bool askSafeMode(const NativeWindow* owner);
    static void openProject(const std::string& path);
    static void openScene(const std::string& name);
    static void showError(const NativeWindow* owner, const std::string& text);
};

} // namespace Corvantis
