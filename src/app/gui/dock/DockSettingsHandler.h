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
// windows float) and each bad line is reported in the log. Positions and sizes
// outside the range the GUI library keeps for its own windows make their line bad.
class DockSettingsHandler {
public:
    static constexpr const char* TypeName = "Dock";
    static constexpr const char* EntryName = "Layout";
    // The GUI library keeps window positions and sizes as 16-bit integers.
    static constexpr float MinPosition = -32768.0f;
    static constexpr float MaxPosition = 32767.0f;
    // Problems of one reading listed in the log before the rest are only counted.
    static constexpr int ListedProblems = 16;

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

    // The problems of one reading: the first ones are logged, the rest counted, so
    // that a damaged file cannot flood the log.
    struct Warnings {
        int listed = 0;
        int unlisted = 0;
        void Warn(const std::string& text);
        void Finish();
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
    Warnings warnings;
};

} // namespace Corvantis::GUI
