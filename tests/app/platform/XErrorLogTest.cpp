#include "app/platform/XErrorLog.h"

#include "support/EditorWindow.h"
#include "support/LogCapture.h"
#include "support/PrivateDisplay.h"
#include "support/SavedXErrorHandler.h"
#include "support/SettingsFolder.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

using Corvantis::Platform::XErrorLog;

// A request of the editor's own that the X server refuses (here windows that are
// gone, mapped and unmapped again and again) ends nothing: each kind of error is
// logged once at warning level, naming the request, and the editor draws on.
TEST(XErrorLog, ErrorsOfTheEditorsRequestsAreLoggedOncePerKindAndTheEditorDrawsOn)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    SettingsFolder settings;
    // Given back once the window is gone.
    const SavedXErrorHandler given;
    XErrorLog::Install();
    EditorWindow window;
    ASSERT_TRUE(window.Ok());
    window.Frames(1);

    LogCapture log(LogCapture::Warning);
    Display* connection = glfwGetX11Display();
    const Window gone = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(connection, gone);
    for (int i = 0; i < 3; ++i) {
        XMapWindow(connection, gone);
        XUnmapWindow(connection, gone);
    }
    XSync(connection, False);
    window.Frames(2);

    EXPECT_EQ(log.Count("X error BadWindow", LogCapture::Warning), 2u);
    EXPECT_EQ(log.Count("in X_MapWindow", LogCapture::Warning), 1u);
    EXPECT_EQ(log.Count("in X_UnmapWindow", LogCapture::Warning), 1u);
    // What the log window shows after the error came is drawn as ever.
    window.Frames(1);
    window.Quit();
}
