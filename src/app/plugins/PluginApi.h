/*
 * The binary interface between the editor and native plugins. Plain C, so a
 * plugin written in C (or anything that speaks the C calling convention) can
 * include it. The layouts are fixed: natural alignment, 64-bit pointers.
 *
 * A native plugin exports, undecorated:
 *
 *     void PluginMain(PluginHostApi api);
 *
 * The table it receives is a copy valid for the call; a plugin that wants the
 * host later keeps its own copy. The logger and user-interface tables that it
 * points to stay valid until the editor unloads its plugins at exit.
 */
#ifndef CORVANTIS_PLUGIN_API_H
#define CORVANTIS_PLUGIN_API_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* printf-style; the text is cut to 1023 bytes. `logger` is PluginLoggerApi.Logger. */
typedef void (*PluginLogFunction)(void* logger, const char* format, ...);
typedef void (*PluginHookFunction)(void);

typedef struct PluginLoggerApi {
    PluginLogFunction Trace;
    PluginLogFunction Debug;
    PluginLogFunction Info;
    PluginLogFunction Warn;
    PluginLogFunction Error;
    PluginLogFunction Critical;
    void* Logger;
} PluginLoggerApi;

/* Widgets act on the window being drawn: call them only from draw hooks. */
typedef struct PluginUiApi {
    int32_t Version;
    void (*Reserved1)(void);
    /* The pattern is a regular expression matched against the whole window title. */
    void (*RegisterPreDrawHook)(const char* pattern, PluginHookFunction hook);
    void (*RegisterPostDrawHook)(const char* pattern, PluginHookFunction hook);
    /* The focused window's title without its non-ASCII bytes. */
    const char* (*GetCurrentWindow)(void);
    void (*SameLine)(void);
    void (*SameLineEx)(float offsetFromStartX, float spacing);
    /* True in the frame in which the button was clicked. */
    bool (*Button)(const char* label);
} PluginUiApi;

typedef struct PluginHostApi {
    int (*GetVersion)(void);
    int (*Reserved1)(void);
    bool (*IsDebuggerAttached)(void);
    PluginLoggerApi* Logger;
    PluginUiApi* Ui;
    void* Reserved5;
    void* Reserved6;
} PluginHostApi;

typedef void (*PluginMainFunction)(PluginHostApi api);

#ifdef __cplusplus
}
#define CORVANTIS_PLUGIN_STATIC_ASSERT static_assert
#else
#define CORVANTIS_PLUGIN_STATIC_ASSERT _Static_assert
#endif
#define CORVANTIS_PLUGIN_OFFSET(type, field, offset)                                                                   \
    CORVANTIS_PLUGIN_STATIC_ASSERT(offsetof(type, field) == (offset), #type "." #field " is at offset " #offset)

/* Plugins built elsewhere depend on these numbers; they never change. */
CORVANTIS_PLUGIN_STATIC_ASSERT(sizeof(void*) == 8, "plugins use 64-bit pointers");
CORVANTIS_PLUGIN_STATIC_ASSERT(sizeof(PluginHostApi) == 56, "PluginHostApi is 56 bytes");
CORVANTIS_PLUGIN_OFFSET(PluginHostApi, GetVersion, 0);
CORVANTIS_PLUGIN_OFFSET(PluginHostApi, Reserved1, 8);
CORVANTIS_PLUGIN_OFFSET(PluginHostApi, IsDebuggerAttached, 16);
CORVANTIS_PLUGIN_OFFSET(PluginHostApi, Logger, 24);
CORVANTIS_PLUGIN_OFFSET(PluginHostApi, Ui, 32);
CORVANTIS_PLUGIN_OFFSET(PluginHostApi, Reserved5, 40);
CORVANTIS_PLUGIN_OFFSET(PluginHostApi, Reserved6, 48);

CORVANTIS_PLUGIN_STATIC_ASSERT(sizeof(PluginLoggerApi) == 56, "PluginLoggerApi is 56 bytes");
CORVANTIS_PLUGIN_OFFSET(PluginLoggerApi, Trace, 0);
CORVANTIS_PLUGIN_OFFSET(PluginLoggerApi, Debug, 8);
CORVANTIS_PLUGIN_OFFSET(PluginLoggerApi, Info, 16);
CORVANTIS_PLUGIN_OFFSET(PluginLoggerApi, Warn, 24);
CORVANTIS_PLUGIN_OFFSET(PluginLoggerApi, Error, 32);
CORVANTIS_PLUGIN_OFFSET(PluginLoggerApi, Critical, 40);
CORVANTIS_PLUGIN_OFFSET(PluginLoggerApi, Logger, 48);

CORVANTIS_PLUGIN_STATIC_ASSERT(sizeof(PluginUiApi) == 64, "PluginUiApi is 64 bytes");
CORVANTIS_PLUGIN_OFFSET(PluginUiApi, Version, 0);
CORVANTIS_PLUGIN_OFFSET(PluginUiApi, Reserved1, 8);
CORVANTIS_PLUGIN_OFFSET(PluginUiApi, RegisterPreDrawHook, 16);
CORVANTIS_PLUGIN_OFFSET(PluginUiApi, RegisterPostDrawHook, 24);
CORVANTIS_PLUGIN_OFFSET(PluginUiApi, GetCurrentWindow, 32);
CORVANTIS_PLUGIN_OFFSET(PluginUiApi, SameLine, 40);
CORVANTIS_PLUGIN_OFFSET(PluginUiApi, SameLineEx, 48);
CORVANTIS_PLUGIN_OFFSET(PluginUiApi, Button, 56);

#undef CORVANTIS_PLUGIN_OFFSET
#undef CORVANTIS_PLUGIN_STATIC_ASSERT

#endif /* CORVANTIS_PLUGIN_API_H */
