/*
 * Builds the C tables that native plugins call into. Each plugin gets its own logger table, whose
 * six entries share one printf-style formatter bound to that plugin's logger, while all plugins
 * share one static UI table. UI hooks are wrapped with the generation current at registration;
 * RetireHooks bumps it, so the wrapped hooks become no-ops before their library is unloaded.
 * Widget calls first check for an ImGui frame with a current window.
 */
#include "app/plugins/PluginHostFunctions.h"

#include "app/UIHooks.h"
#include "app/Utils.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace Corvantis::PluginHost {

namespace {
// Includes the terminating zero, so at most 1023 characters reach the log.
constexpr std::size_t LogBufferSize = 1024;

// Bumped when plugins are unloaded; a hook registered under an older value is dead code.
unsigned& hookGeneration()
{
    static unsigned generation = 0;
    return generation;
}

int hostGetVersion() { return PluginHostFunctions::GetVersion(); }
int hostReserved() { return 0; }
bool hostIsDebuggerAttached() { return Utils::IsDebuggerAttached(); }

template <spdlog::level::level_enum Level>
__attribute__((format(printf, 2, 3))) void logAt(void* logger, const char* format, ...)
{
    if (logger == nullptr || format == nullptr)
        return;
    char buffer[LogBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    // vsnprintf returns the untruncated length; e.g. a 1500-character message gives length 1500,
    // so only the 1023 bytes actually in the buffer are logged.
    const std::size_t stored = std::min(static_cast<std::size_t>(length), LogBufferSize - 1);
    // A plain message: braces in plugin text are not placeholders.
    static_cast<spdlog::logger*>(logger)->log(Level, spdlog::string_view_t(buffer, stored));
}

void registerHook(bool (*registerWith)(const char*, UIHooks::Hook), const char* pattern, PluginHookFunction hook)
{
    if (hook == nullptr) {
        registerWith(pattern, UIHooks::Hook{}); // refused and logged there
        return;
    }
    const unsigned generation = hookGeneration();
    // The lambda captures the generation by value; after RetireHooks the comparison fails, and the
    // plugin's function pointer, which may point into an unloaded library, is never called.
    registerWith(pattern, [hook, generation] {
        if (generation == hookGeneration())
            hook();
    });
}

void uiReserved() {}
void uiRegisterPreDrawHook(const char* pattern, PluginHookFunction hook)
{
    registerHook(&UIHooks::RegisterPreDrawHook, pattern, hook);
}
void uiRegisterPostDrawHook(const char* pattern, PluginHookFunction hook)
{
    registerHook(&UIHooks::RegisterPostDrawHook, pattern, hook);
}
const char* uiGetCurrentWindow() { return UIHooks::GetCurrentWindow(); }

// Widgets need a window being drawn; a plugin calling them elsewhere gets nothing
// rather than taking the editor down.
bool insideFrame()
{
    const ImGuiContext* context = ImGui::GetCurrentContext();
    return context != nullptr && context->WithinFrameScope && context->CurrentWindow != nullptr;
}
void uiSameLine()
{
    if (insideFrame())
        ImGui::SameLine();
}
void uiSameLineEx(float offsetFromStartX, float spacing)
{
    if (insideFrame())
        ImGui::SameLine(offsetFromStartX, spacing);
}
// Short-circuit order matters: a null label or no frame returns false without reaching
// ImGui::Button.
bool uiButton(const char* label) { return label != nullptr && insideFrame() && ImGui::Button(label); }
} // namespace

int PluginHostFunctions::GetVersion() { return 1; }

PluginHostApi PluginHostFunctions::MakeHostApi(PluginLoggerApi* loggerApi)
{
    PluginHostApi api{};
    api.GetVersion = &hostGetVersion;
    api.Reserved1 = &hostReserved;
    api.IsDebuggerAttached = &hostIsDebuggerAttached;
    api.Logger = loggerApi;
    api.Ui = UiApi();
    return api;
}

std::unique_ptr<PluginLoggerApi> PluginHostFunctions::MakeLoggerApi(spdlog::logger& logger)
{
    // Heap allocated, so the address handed to plugins stays fixed when the owning record is moved
    // into the manager's list.
    auto api = std::make_unique<PluginLoggerApi>();
    api->Trace = &logAt<spdlog::level::trace>;
    api->Debug = &logAt<spdlog::level::debug>;
    api->Info = &logAt<spdlog::level::info>;
    api->Warn = &logAt<spdlog::level::warn>;
    api->Error = &logAt<spdlog::level::err>;
    api->Critical = &logAt<spdlog::level::critical>;
    api->Logger = &logger;
    return api;
}

PluginUiApi* PluginHostFunctions::UiApi()
{
    // Static storage keeps this one address valid for every plugin until exit; its Version entry
    // is 0.
    static PluginUiApi table{0,
                             &uiReserved,
                             &uiRegisterPreDrawHook,
                             &uiRegisterPostDrawHook,
                             &uiGetCurrentWindow,
                             &uiSameLine,
                             &uiSameLineEx,
                             &uiButton};
    return &table;
}

void PluginHostFunctions::RetireHooks() { ++hookGeneration(); }

} // namespace Corvantis::PluginHost
