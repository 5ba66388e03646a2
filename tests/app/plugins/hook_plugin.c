/* A native test plugin: logs through its logger table and adds a button after
 * the contents of every window whose title ends with "Inspector". */
#include "app/plugins/PluginApi.h"

#include <stddef.h>
#include <string.h>

static PluginHostApi host;

static void DrawButton(void)
{
    host.Ui->SameLine();
    if (host.Ui->Button("Plugin Button"))
        host.Logger->Info(host.Logger->Logger, "Button clicked in %s", host.Ui->GetCurrentWindow());
}

__attribute__((visibility("default"))) void PluginMain(PluginHostApi api)
{
    host = api;
    void* logger = host.Logger->Logger;
    host.Logger->Info(logger, "Host version %d, braces {} kept", host.GetVersion());
    host.Logger->Debug(logger, "Debug line");

    static char longText[2001];
    memset(longText, 'x', 2000);
    longText[2000] = '\0';
    host.Logger->Warn(logger, "%s", longText);

    /* Mistakes the host must survive: widgets outside any window, a null hook. */
    host.Ui->SameLine();
    host.Ui->Button("Too early");
    host.Ui->RegisterPreDrawHook(".*", NULL);

    host.Ui->RegisterPostDrawHook(".*Inspector", DrawButton);
}
