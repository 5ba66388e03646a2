#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <utility>
#include <vector>

namespace Corvantis::GUI {

class DockHost;
class DockNode;

// Keeps the dock layout inside the GUI library's layout ini, in a section of its
// own:
//
//   [Dock][Layout]
//   Node=0x1A2B3C4D Parent=0x00000000 Slot=0 Flags=0x5 Split=X Ratio=0.25 Pos=0,19 Size=1280,781 Selected=0x0
//   Window=0x5E6F7A8B <window title>
//
// Nodes come parent first; window lines list each leaf's tabs in order. Reading
// replaces the whole layout. A tree with a broken structure is dropped (its
// windows float) and each bad line is reported in the log.
class DockSettingsHandler {
public:
    static constexpr const char* TypeName = "Dock";
    static constexpr const char* EntryName = "Layout";

    explicit DockSettingsHandler(DockHost& host) : host(host) {}

    void Install(ImGuiContext* context);

private:
    struct NodeEntry {
        ImGuiID id = 0;
        ImGuiID parent = 0;
        int slot = 0;
        int flags = 0;
        ImGuiAxis axis = ImGuiAxis_X;
        float ratio = 0.5f;
        ImVec2 pos{0.0f, 0.0f};
        ImVec2 size{0.0f, 0.0f};
        ImGuiID selected = 0;
    };

    static DockSettingsHandler& of(ImGuiSettingsHandler* handler);
    static void clearAll(ImGuiContext* context, ImGuiSettingsHandler* handler);
    static void readInit(ImGuiContext* context, ImGuiSettingsHandler* handler);
    static void* readOpen(ImGuiContext* context, ImGuiSettingsHandler* handler, const char* name);
    static void readLine(ImGuiContext* context, ImGuiSettingsHandler* handler, void* entry, const char* line);
    static void applyAll(ImGuiContext* context, ImGuiSettingsHandler* handler);
    static void writeAll(ImGuiContext* context, ImGuiSettingsHandler* handler, ImGuiTextBuffer* out);

    bool parseNode(const char* line);
    bool parseWindow(const char* line);
    void apply();
    void write(ImGuiTextBuffer& out) const;
    static void writeNode(const DockNode& node, std::string& text);

    DockHost& host;
    std::vector<NodeEntry> nodeEntries;
    std::vector<std::pair<ImGuiID, std::string>> windowEntries;
};

} // namespace Corvantis::GUI
