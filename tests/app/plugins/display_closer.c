/* A native test plugin that stands for a display lost in the editor's teardown,
 * after its stop stored what it keeps: when the editor unloads it (between that
 * store and the window's destruction), it changes the editor's settings file as
 * another program might, and has the X server close the editor's connection, as
 * xkill does. The editor must then end without storing anything again. */
#include "app/plugins/PluginApi.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char Title[] = "Corvantis Engine";
/* What the settings file holds afterwards, unless the editor wrote it again. */
static const char Changed[] = "{\"changed\": \"after the stop\"}";

__attribute__((visibility("default"))) void PluginMain(PluginHostApi api) { (void)api; }

static int isEditorWindow(Display* display, Window window)
{
    XTextProperty name;
    if (!XGetWMName(display, window, &name) || name.value == NULL)
        return 0;
    const int found = name.nitems >= sizeof Title - 1 && memcmp(name.value, Title, sizeof Title - 1) == 0;
    XFree(name.value);
    return found;
}

static void changeSettings(void)
{
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config == NULL)
        return;
    char path[4096];
    snprintf(path, sizeof path, "%s/corvantis-engine/settings.json", config);
    FILE* file = fopen(path, "w");
    if (file == NULL)
        return;
    fputs(Changed, file);
    fclose(file);
}

__attribute__((destructor)) static void closeTheEditorsConnection(void)
{
    changeSettings();
    Display* display = XOpenDisplay(NULL);
    if (display == NULL)
        return;
    Window root = 0, parent = 0, *children = NULL;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            if (isEditorWindow(display, children[i])) {
                XKillClient(display, children[i]);
                break;
            }
        }
        XFree(children);
    }
    XSync(display, False);
    XCloseDisplay(display);
}
