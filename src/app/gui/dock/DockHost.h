#pragma once

#include "app/gui/dock/DockLayout.h"
#include "app/gui/dock/DockNode.h"
#include "app/gui/dock/DockTabBar.h"
#include "app/gui/dock/DockTreePicture.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvantis::GUI {

class DockSettingsHandler;

// Docking for the GUI library, which has none of its own: dock spaces and floating
// dock nodes as split trees whose leaves hold windows as tabs, splitter bars, tab
// strips, docking and undocking with the mouse, and the layout kept in the layout
// ini through a settings handler of its own.
//
// One host belongs to each GUI context. DockHost::Get() makes it on first use and
// it goes away with the context, so a restarted user interface starts with a fresh
// host. Call Get() right after creating the context and before loading a layout,
// so that the host's part of the layout file is read.
//
// Every editor window begins with DockHost::Begin instead of ImGui::Begin (same
// arguments, same End pairing, also when it returns false). A docked window is
// placed into its leaf every frame; an inactive tab is not drawn at all.
class DockHost {
public:
    static DockHost& Get();

    static bool Begin(const char* name, bool* p_open = nullptr, ImGuiWindowFlags flags = 0);
    static void End();
    // The window is submitted this frame but begins only in the next (it waits
    // behind a modal popup that has just opened): it does not count as one that
    // appears then, so a docked tab keeps its place and its leaf's selection.
    static void Postpone(const char* name);
    // The window will not be submitted this frame (it is closed). Call it before the
    // dock space that holds the window: a layout just loaded counts its windows as
    // shown until a frame proves otherwise, and a window closed since the last frame
    // counts as shown for one more, so that its leaf would keep its room for a frame
    // and the panes beside it change size in the next.
    static void Skip(const char* name);

    ~DockHost();
    DockHost(const DockHost&) = delete;
    DockHost& operator=(const DockHost&) = delete;

    // A dock space over the main viewport's work area (below the main menu bar).
    ImGuiID DockSpaceOverViewport(ImGuiID id, DockNodeFlags flags = DockNodeFlags_None);
    // A dock space over the given area; call it every frame before the windows it holds.
    ImGuiID DockSpace(ImGuiID id, const ImVec2& pos, const ImVec2& size, DockNodeFlags flags = DockNodeFlags_None);

    DockLayout& Layout() { return layout; }
    const DockNode::Metrics& Metrics() const { return metrics; }

    // Tree edits that keep the frame consistent (DockBuilder and the mouse use them).
    bool DockWindow(const char* name, DockNode* leaf, bool select);
    // Tidies the tree of that root, places it again and marks the layout unsaved.
    void CommitLayoutChange(ImGuiID rootId);
    // Places every tree again without marking anything (after loading).
    void RefreshAll();
    // Any change of the layout: the GUI library raises its want-save flag after its saving delay.
    void MarkLayoutChanged();

    // Where things are now.
    ImGuiID WindowNode(const char* name) const;
    std::optional<ImRect> TabRect(const char* name) const;
    std::optional<ImRect> NodeRect(ImGuiID nodeId) const;

private:
    struct PulledTab {
        ImGuiID window = 0;
        ImVec2 grabOffset;
        ImVec2 size;
    };
    struct Drop {
        bool valid = false;
        ImGuiID payloadWindow = 0; // a floating window, or
        ImGuiID payloadRoot = 0; // a floating dock node, dragged
        ImGuiID targetNode = 0; // onto a leaf, or
        ImGuiID targetWindow = 0; // onto a floating window
        ImGuiDir dir = ImGuiDir_None;
    };
    struct DropTarget {
        DockNode* leaf = nullptr;
        DockLayout::WindowRecord* window = nullptr;
        ImRect area;
    };

    explicit DockHost(ImGuiContext* context);

    static void onNewFrame(ImGuiContext* context, ImGuiContextHook* hook);
    static void onEndFrame(ImGuiContext* context, ImGuiContextHook* hook);
    static void onShutdown(ImGuiContext* context, ImGuiContextHook* hook);

    bool beginWindow(const char* name, bool* open, ImGuiWindowFlags flags);
    void endWindow();
    void settleStacking(DockLayout::WindowRecord& record, DockNode& root);

    void newFrame();
    void endFrame();
    void updateMetrics();
    bool isShown(const DockLayout::WindowRecord* record) const;
    void refreshTree(DockNode& root);
    void layOutTree(DockNode& root);
    ImRect rootArea(const DockNode& root) const;

    bool beginHost(DockNode& root, ImGuiWindowFlags flags);
    void drawFloating(DockNode& root);
    void drawTree(DockNode& root);
    bool describeTree(DockNode& root, const DockTabBar::Palette& palette, ImU32 barColour, const ImDrawList& drawList);
    bool pointerOnBarOrStrip(DockNode& root, ImVec2 mouse) const;
    void stampShownTabs();
    void drawSplitter(DockNode& node, DockNode& root, ImU32 idleColour);
    void drawTabs(DockNode& leaf, const DockTabBar::Palette& palette);
    void measureTab(DockLayout::WindowRecord& record, DockTabBar::Tab& tab) const;
    void pullTabOut();
    void settleSelections();

    ImGuiWindow* hostWindow(const DockNode& root) const;
    DockNode* rootOfHost(const ImGuiWindow* window) const;
    DockNode* treeOfWindow(const ImGuiWindow* window);
    void raiseTree(DockNode& root);
    void raiseFocusedTree();

    void updateDropTarget();
    bool findPayload(const ImGuiWindow* moving, Drop& drop, ImVec2& payloadSize);
    DropTarget findDropTarget(const ImGuiWindow* moving, const Drop& drop);
    float dropRatio(const ImRect& area, ImVec2 payloadSize, ImGuiDir dir, bool central) const;
    void applyDrop();

    ImGuiContext* context;
    DockLayout layout;
    std::unique_ptr<DockSettingsHandler> settings;
    DockNode::Metrics metrics;
    std::vector<bool> begunStack;
    DockTabShape tabShape;
    std::vector<DockTabBar::Tab> tabScratch;
    std::vector<DockLayout::WindowRecord*> tabRecords;
    // The tabs a tree's key describes, shown this frame, in key order.
    std::vector<DockLayout::WindowRecord*> shownRecords;
    std::vector<ImGuiID> rootScratch;
    std::vector<DockNode*> splitScratch;
    std::vector<DockNode*> leafScratch;
    // Each tree's last drawing, and what the current one is drawn from.
    std::unordered_map<ImGuiID, DockTreePicture> pictures;
    std::string pictureKey;
    ImGuiID heldTabLeaf = 0;
    std::unordered_map<ImGuiID, ImGuiID> hostRoots; // host window id -> root node id
    std::optional<PulledTab> pulledTab;
    Drop drop;
    ImVec2 dropPayloadSize;
    ImGuiID raisedTree = 0;
    // What raisedTree was worked out from: the focused window, and the trees then.
    const ImGuiWindow* raisedFor = nullptr;
    std::uint64_t raisedAtRevision = 0;
    std::uint64_t layoutsMade = 0;
};

} // namespace Corvantis::GUI
