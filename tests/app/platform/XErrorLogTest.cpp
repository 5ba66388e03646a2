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

namespace {
// A handler of another library's, left in the editor's place.
int foreign(Display*, XErrorEvent*) { return 0; }
} // namespace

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

// Libraries that set a handler of their own for a while, on two threads at once,
// can leave another in the editor's place. The check puts the editor's back and
// says so once; finding the editor's in place, it says nothing.
TEST(XErrorLog, AHandlerLeftInItsPlaceIsReplacedByItAgainWithOneWarning)
{
    const SavedXErrorHandler given;
    XErrorLog::Install();
    const XErrorHandler ours = XSetErrorHandler(&foreign);
    LogCapture log;

    XErrorLog::Reclaim();
    EXPECT_EQ(XSetErrorHandler(ours), ours);
    EXPECT_EQ(log.Count("The X error handler had been replaced", LogCapture::Warning), 1u);
    EXPECT_EQ(log.Lines().size(), 1u);

    log.Clear();
    XErrorLog::Reclaim();
    EXPECT_EQ(XSetErrorHandler(ours), ours);
    EXPECT_TRUE(log.Lines().empty());
}
