/*
 * Captures a window's drawn text: a pre-draw hook starts the GUI library's logging into its
 * buffer, and a post-draw hook copies that buffer into a string shared with this object.
 */
#include "support/DrawnText.h"

#include "app/UIHooks.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace {

std::string escapedForRegex(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        // Regex metacharacters are escaped so that the window title is matched literally, not as a
        // pattern.
        if (std::string(".^$|()[]{}*+?\\").find(c) != std::string::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

DrawnText::DrawnText(const std::string& windowTitle)
{
    const std::string pattern = escapedForRegex(windowTitle);
    UIHooks::RegisterPreDrawHook(pattern.c_str(), [] { ImGui::LogToBuffer(); });
    // The lambda holds its own copy of the shared pointer, so the string stays valid as long as
    // the hook does.
    UIHooks::RegisterPostDrawHook(pattern.c_str(), [captured = text] {
        *captured = GImGui->LogBuffer.c_str();
        // Finishing clears the library's buffer, so it is read first.
        ImGui::LogFinish();
    });
}
