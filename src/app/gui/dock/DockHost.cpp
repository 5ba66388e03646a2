// The GUI library's vector operators, before its headers come in.
#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif

#include "app/gui/dock/DockHost.h"

#include "app/FrameScheduler.h"
#include "app/gui/dock/DockDropTarget.h"
#include "app/gui/dock/DockSettingsHandler.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <type_traits>

namespace Corvantis::GUI {

namespace {
struct ContextBinding {
    ImGuiContext* context;
    std::unique_ptr<DockHost> host;
};
std::vector<ContextBinding>& bindings()
{
    static std::vector<ContextBinding> list;
    return list;
}
ImGuiContext* cachedContext = nullptr;
DockHost* cachedHost = nullptr;

constexpr ImGuiWindowFlags NeverDocked =
    ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_Popup | ImGuiWindowFlags_Modal;
constexpr ImGuiWindowFlags DockedWindowFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
    ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus;
constexpr ImGuiWindowFlags HostWindowFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse |
    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNavFocus | ImGuiWindowFlags_NoBackground;

// "##DockHost_" and the root's id in eight upper-case hex digits, made every
// frame for every tree: written out directly, a formatted print costs more than
// the rest of placing the host.
void hostName(ImGuiID rootId, char (&buffer)[32])
{
    constexpr char Prefix[] = "##DockHost_";
    constexpr size_t PrefixLength = sizeof(Prefix) - 1;
    std::memcpy(buffer, Prefix, PrefixLength);
    for (size_t digit = 0; digit < 8; ++digit)
        buffer[PrefixLength + digit] = "0123456789ABCDEF"[(rootId >> (28 - 4 * digit)) & 0xFu];
    buffer[PrefixLength + 8] = '\0';
}

ImGuiContextHook makeHook(ImGuiContextHookType type, ImGuiContextHookCallback callback, void* userData)
{
    ImGuiContextHook hook;
    hook.Type = type;
    hook.Callback = callback;
    hook.UserData = userData;
    return hook;
}
} // namespace

DockHost& DockHost::Get()
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    IM_ASSERT(context != nullptr && "DockHost needs a current GUI context");
    if (context == cachedContext)
        return *cachedHost;
    auto& list = bindings();
    auto found = std::find_if(list.begin(), list.end(), [&](const ContextBinding& b) { return b.context == context; });
    if (found == list.end()) {
        list.push_back({context, std::unique_ptr<DockHost>(new DockHost(context))});
        found = list.end() - 1;
    }
    cachedContext = context;
    cachedHost = found->host.get();
    return *cachedHost;
}

bool DockHost::Begin(const char* name, bool* p_open, ImGuiWindowFlags flags)
{
    return Get().beginWindow(name, p_open, flags);
}

void DockHost::End() { Get().endWindow(); }

void DockHost::Postpone(const char* name)
{
    if (DockLayout::WindowRecord* record = Get().layout.FindRecord(ImHashStr(name)))
        record->lastSubmitted = GImGui->FrameCount;
}

void DockHost::Skip(const char* name)
{
    if (DockLayout::WindowRecord* record = Get().layout.FindRecord(ImHashStr(name)))
        record->lastSubmitted = ImMin(record->lastSubmitted, GImGui->FrameCount - 2);
}

DockHost::DockHost(ImGuiContext* context) : context(context), settings(std::make_unique<DockSettingsHandler>(*this))
{
    settings->Install(context);
    const ImGuiContextHook hooks[] = {
        makeHook(ImGuiContextHookType_NewFramePost, &DockHost::onNewFrame, this),
        makeHook(ImGuiContextHookType_EndFramePre, &DockHost::onEndFrame, this),
        makeHook(ImGuiContextHookType_Shutdown, &DockHost::onShutdown, this),
    };
    for (const ImGuiContextHook& hook : hooks)
        ImGui::AddContextHook(context, &hook);
}

DockHost::~DockHost() = default;

void DockHost::onNewFrame(ImGuiContext*, ImGuiContextHook* hook) { static_cast<DockHost*>(hook->UserData)->newFrame(); }

void DockHost::onEndFrame(ImGuiContext*, ImGuiContextHook* hook) { static_cast<DockHost*>(hook->UserData)->endFrame(); }

// The context is going away: so does its host (its hooks and settings handler
// go with the context).
void DockHost::onShutdown(ImGuiContext* context, ImGuiContextHook*)
{
    auto& list = bindings();
    if (cachedContext == context) {
        cachedContext = nullptr;
        cachedHost = nullptr;
    }
    list.erase(std::remove_if(list.begin(), list.end(), [&](const ContextBinding& b) { return b.context == context; }),
               list.end());
}

// ---------------------------------------------------------------------------
// The Begin wrapper

bool DockHost::beginWindow(const char* name, bool* open, ImGuiWindowFlags flags)
{
    if ((flags & NeverDocked) != 0) {
        begunStack.push_back(true);
        return ImGui::Begin(name, open, flags);
    }
    const int frame = GImGui->FrameCount;
    DockLayout::WindowRecord& record = layout.Record(name);
    if (record.name != name) {
        record.name = name; // same id (after "###"), new visible title
        record.tabWidthFontSize = 0.0f;
    }
    const bool appearing = record.lastSubmitted < frame - 1;
    record.lastSubmitted = frame;
    record.userFlags = flags;
    record.hasCloseButton = open != nullptr;
    if (record.closeRequested) {
        record.closeRequested = false;
        if (open != nullptr)
            *open = false;
    }

    DockNode* leaf = record.node;
    if (leaf == nullptr) {
        record.placedRootId = 0;
        const bool shown = ImGui::Begin(name, open, flags);
        record.window = ImGui::GetCurrentWindow();
        begunStack.push_back(true);
        return shown;
    }
    // A window opened again comes up as the active tab of its leaf.
    if (appearing)
        leaf->selectedWindow = record.id;
    if (!leaf->placeable || leaf->selectedWindow != record.id) {
        begunStack.push_back(false);
        return false;
    }
    const ImRect content = leaf->ContentRect(metrics);
    ImGui::SetNextWindowPos(content.Min, ImGuiCond_Always);
    ImGui::SetNextWindowSize(content.GetSize(), ImGuiCond_Always);
    ImGui::SetNextWindowCollapsed(false, ImGuiCond_Always);
    const bool shown = ImGui::Begin(name, nullptr, (flags & ~ImGuiWindowFlags_AlwaysAutoResize) | DockedWindowFlags);
    record.window = ImGui::GetCurrentWindow();
    if (record.placedRootId != leaf->treeId)
        settleStacking(record, *leaf->Root());
    begunStack.push_back(true);
    return shown;
}

void DockHost::endWindow()
{
    IM_ASSERT(!begunStack.empty() && "DockHost::End without DockHost::Begin");
    if (begunStack.empty())
        return;
    const bool begun = begunStack.back();
    begunStack.pop_back();
    if (begun)
        ImGui::End();
}

// Windows of a dock space stay under every floating window; the windows of a
// floating node stay together right above its host.
void DockHost::settleStacking(DockLayout::WindowRecord& record, DockNode& root)
{
    record.placedRootId = root.id;
    if (!root.IsDockSpace()) {
        raiseTree(root);
        return;
    }
    ImGui::BringWindowToDisplayBack(record.window);
    if (ImGuiWindow* host = hostWindow(root))
        ImGui::BringWindowToDisplayBack(host);
}

// ---------------------------------------------------------------------------
// Frame

void DockHost::newFrame()
{
    updateMetrics();
    applyDrop();
    raiseFocusedTree();
    // A dock space is placed again when its owner calls DockSpace; one that was not
    // called last frame stops showing its windows.
    const int frame = GImGui->FrameCount;
    rootScratch.clear();
    for (DockNode* root : layout.Roots()) {
        if (!root->IsDockSpace() || root->lastSubmittedFrame < frame - 1)
            refreshTree(*root);
        rootScratch.push_back(root->id);
    }
    for (ImGuiID rootId : rootScratch)
        if (DockNode* root = layout.FindNode(rootId); root != nullptr && root->IsFloating())
            drawFloating(*root);
}

void DockHost::endFrame()
{
    settleSelections();
    updateDropTarget();
}

void DockHost::updateMetrics()
{
    metrics.tabStripHeight = ImGui::GetFrameHeight();
    metrics.minPaneSize = ImMax(48.0f, ImFloor(metrics.tabStripHeight * 2.5f));
    metrics.splitterSize = 4.0f;
}

// Shown: began through the host in this or the last frame.
bool DockHost::isShown(const DockLayout::WindowRecord* record) const
{
    return record != nullptr && record->lastSubmitted >= GImGui->FrameCount - 1;
}

// Which windows show, which nodes show, where everything goes. A dock space whose
// owner stopped placing it shows none of its windows. Most frames change none of
// it: the tree is laid out again only when a leaf shows another number of tabs,
// the trees were edited, or its area, the metrics or its placing changed.
void DockHost::refreshTree(DockNode& root)
{
    bool shownChanged = false;
    root.ForEachLeaf([&](DockNode& leaf) {
        int shown = 0;
        for (ImGuiID windowId : leaf.windows)
            shown += isShown(layout.FindRecord(windowId)) ? 1 : 0;
        shownChanged = shownChanged || shown != leaf.shownTabs;
        leaf.shownTabs = shown;
    });
    const bool placed = !root.IsDockSpace() || root.lastSubmittedFrame >= GImGui->FrameCount - 1;
    const DockNode::LayoutInputs inputs{rootArea(root), metrics, layout.Revision(), placed};
    if (!shownChanged && root.laidOutFor == inputs)
        return;
    root.Measure(metrics);
    layOutTree(root);
    root.ForEachLeaf([&](DockNode& leaf) {
        leaf.treeId = root.id;
        leaf.placeable = placed && leaf.visible && leaf.shownTabs > 0;
    });
    root.laidOutFor = inputs;
}

void DockHost::layOutTree(DockNode& root)
{
    root.Layout(rootArea(root), metrics);
    root.layoutNumber = ++layoutsMade;
}

ImRect DockHost::rootArea(const DockNode& root) const { return ImRect(root.pos, root.pos + root.size); }

// ---------------------------------------------------------------------------
// Dock spaces and floating nodes

ImGuiID DockHost::DockSpaceOverViewport(ImGuiID id, DockNodeFlags flags)
{
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    return DockSpace(id, viewport->WorkPos, viewport->WorkSize, flags);
}

ImGuiID DockHost::DockSpace(ImGuiID id, const ImVec2& pos, const ImVec2& size, DockNodeFlags flags)
{
    DockNode* root = layout.FindNode(id);
    if (root == nullptr || !root->IsRoot())
        root = layout.AddRoot(id, DockNodeFlags_DockSpace);
    root->flags = (root->flags & ~DockNodeFlags_PassthruCentralNode) | (flags & DockNodeFlags_PassthruCentralNode) |
        DockNodeFlags_DockSpace;
    root->pos = pos;
    root->size = size;
    root->lastSubmittedFrame = GImGui->FrameCount;
    refreshTree(*root);
    if (!root->visible)
        return id;

    ImGui::SetNextWindowPos(pos, ImGuiCond_Always);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    beginHost(*root, HostWindowFlags | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
    ImGuiWindow* host = ImGui::GetCurrentWindow();
    if (DockNode* central = root->CentralLeaf(); central != nullptr && central->shownTabs == 0) {
        if (central->IsPassthroughHole())
            ImGui::SetWindowHitTestHole(host, central->rect.Min, central->rect.GetSize());
        else
            host->DrawList->AddRectFilled(central->rect.Min, central->rect.Max, ImGui::GetColorU32(ImGuiCol_WindowBg));
    }
    drawTree(*root);
    ImGui::End();
    ImGui::BringWindowToDisplayBack(host);
    pullTabOut();
    return id;
}

bool DockHost::beginHost(DockNode& root, ImGuiWindowFlags flags)
{
    char name[32];
    hostName(root.id, name);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    const bool open = ImGui::Begin(name, nullptr, flags);
    ImGui::PopStyleVar(3);
    hostRoots[ImGui::GetCurrentWindow()->ID] = root.id;
    return open;
}

// A floating node's host window is moved and resized by the GUI library like any
// window (by the empty part of its tab strips and by its edges); the node follows it.
void DockHost::drawFloating(DockNode& root)
{
    if (!root.visible)
        return;
    if (root.placementChanged) {
        ImGui::SetNextWindowPos(root.pos, ImGuiCond_Always);
        ImGui::SetNextWindowSize(root.size, ImGuiCond_Always);
        root.placementChanged = false;
    }
    ImGui::SetNextWindowSizeConstraints(root.minSize, ImVec2(FLT_MAX, FLT_MAX));
    beginHost(root, HostWindowFlags);
    ImGuiWindow* host = ImGui::GetCurrentWindow();
    // Windows that never come to the front by themselves start at the back; a
    // floating node that shows up goes on top, like any window opening.
    if (host->Appearing)
        raiseTree(root);
    if (host->Pos.x != root.pos.x || host->Pos.y != root.pos.y || host->Size.x != root.size.x ||
        host->Size.y != root.size.y) {
        root.pos = host->Pos;
        root.size = host->Size;
        layOutTree(root);
        MarkLayoutChanged();
    }
    drawTree(root);
    ImGui::End();
    pullTabOut();
}

void DockHost::drawTree(DockNode& root)
{
    const ImU32 barColour = ImGui::GetColorU32(ImGuiCol_Separator);
    const DockTabBar::Palette palette;
    // The bars and the strips to draw, in one walk of the tree.
    splitScratch.clear();
    leafScratch.clear();
    root.ForEachNode([this](DockNode& node) {
        if (node.IsLeaf()) {
            if (node.visible && node.shownTabs > 0)
                leafScratch.push_back(&node);
        } else if (node.BothChildrenVisible()) {
            splitScratch.push_back(&node);
        }
    });

    ImDrawList& drawList = *ImGui::GetWindowDrawList();
    DockTreePicture& picture = pictures[root.id];
    const bool quiet = describeTree(root, palette, barColour, drawList);
    if (quiet && picture.Replay(drawList, pictureKey)) {
        stampShownTabs();
        return;
    }
    picture.BeginRecording(drawList);
    for (DockNode* split : splitScratch)
        drawSplitter(*split, root, barColour);
    for (DockNode* leaf : leafScratch)
        drawTabs(*leaf, palette);
    picture.EndRecording(drawList, quiet ? &pictureKey : nullptr);
}

namespace {
// Writes the bytes of values one after the other into a key, without a call per
// value: a tree's key is written anew every frame, a few hundred values long.
class KeyWriter {
public:
    explicit KeyWriter(std::string& key) : key(key) {}
    ~KeyWriter() { key.resize(used); }
    KeyWriter(const KeyWriter&) = delete;
    KeyWriter& operator=(const KeyWriter&) = delete;

    template <typename T>
    void Put(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        std::memcpy(room(sizeof(value)), &value, sizeof(value));
    }
    void Put(const std::string& text)
    {
        Put(text.size());
        std::memcpy(room(text.size()), text.data(), text.size());
    }

private:
    char* room(std::size_t bytes)
    {
        if (used + bytes > key.size()) [[unlikely]]
            grow(bytes);
        char* at = key.data() + used;
        used += bytes;
        return at;
    }
    [[gnu::noinline]] void grow(std::size_t bytes) { key.resize(std::max(2 * key.size(), used + bytes + 256)); }

    std::string& key;
    std::size_t used = 0;
};
} // namespace

// Writes into pictureKey everything the tree's strips and bars are drawn from
// this frame. False when the drawing is interactive instead: the pointer on a
// strip or a bar, or an item of the host or one of its tabs held. Where the bars
// and strips are is the tree's layout, named by its number.
bool DockHost::describeTree(DockNode& root, const DockTabBar::Palette& palette, ImU32 barColour,
                            const ImDrawList& drawList)
{
    const ImGuiContext& g = *GImGui;
    if ((g.ActiveId != 0 && g.ActiveIdWindow == g.CurrentWindow) || pointerOnBarOrStrip(root, g.IO.MousePos))
        return false;
    const ImGuiStyle& style = g.Style;
    shownRecords.clear();
    KeyWriter key(pictureKey);
    key.Put(palette);
    key.Put(barColour);
    key.Put(g.Font);
    key.Put(g.FontSize);
    key.Put(ImVec4(style.TabRounding, style.TabBorderSize, style.FramePadding.x, style.FramePadding.y));
    key.Put(style.ItemInnerSpacing);
    key.Put(drawList.Flags);
    key.Put(drawList._Data->TexUvWhitePixel);
    key.Put(root.layoutNumber);
    const ImGuiWindow* focused = g.NavWindow != nullptr ? g.NavWindow->RootWindow : nullptr;
    for (const DockNode* leaf : leafScratch) {
        if (heldTabLeaf == leaf->id)
            return false;
        key.Put(leaf->selectedWindow);
        // Whether the active tab has the focus: its record is among the leaf's.
        bool selectedFocused = false;
        for (ImGuiID windowId : leaf->windows) {
            DockLayout::WindowRecord* record = layout.FindRecord(windowId);
            if (windowId == leaf->selectedWindow)
                selectedFocused = record != nullptr && record->window != nullptr && record->window == focused;
            if (!isShown(record))
                continue;
            shownRecords.push_back(record);
            key.Put(windowId);
            key.Put(record->hasCloseButton);
            key.Put((record->userFlags & ImGuiWindowFlags_UnsavedDocument) != 0);
            key.Put(record->tabWidth);
            key.Put(record->name);
        }
        key.Put(selectedFocused);
    }
    return true;
}

// The shown leaves and the bars between them tile the tree's area: a point in
// the area is on a bar when it is in no shown leaf, and otherwise on a strip
// when it is in its leaf's strip.
bool DockHost::pointerOnBarOrStrip(DockNode& root, ImVec2 mouse) const
{
    if (!root.rect.Contains(mouse))
        return false;
    const DockNode* leaf = root.VisibleLeafAt(mouse);
    return leaf == nullptr || (leaf->shownTabs > 0 && leaf->TabStripRect(metrics).Contains(mouse));
}

// A tree drawn again from its picture: its tabs are where they were and shown in
// this frame, as drawTabs would have noted.
void DockHost::stampShownTabs()
{
    for (DockLayout::WindowRecord* record : shownRecords)
        record->tabFrame = GImGui->FrameCount;
}

// Bars away from the pointer are only drawn: most bars of a frame are, and the
// full widget costs several times as much.
void DockHost::drawSplitter(DockNode& node, DockNode& root, ImU32 idleColour)
{
    ImGuiContext& g = *GImGui;
    const ImRect bar = node.SplitterRect();
    const ImGuiID id = ImHashData(&node.id, sizeof(node.id), g.CurrentWindow->ID);
    if (g.ActiveId != id && !bar.Contains(g.IO.MousePos)) {
        g.CurrentWindow->DrawList->AddRectFilled(bar.Min, bar.Max, idleColour);
        return;
    }
    // Ids not made by the window are not kept alive by it, and a held bar needs to be.
    ImGui::KeepAliveID(id);
    const ImGuiAxis axis = node.splitAxis;
    const float first = node.children[0]->rect.GetSize()[axis];
    const float second = node.children[1]->rect.GetSize()[axis];
    float newFirst = first;
    float newSecond = second;
    ImGui::SplitterBehavior(bar, id, axis, &newFirst, &newSecond, node.children[0]->MinSize(axis),
                            node.children[1]->MinSize(axis));
    if (newFirst == first || newFirst + newSecond <= 0.0f)
        return;
    node.ratio = newFirst / (newFirst + newSecond);
    layOutTree(root);
    MarkLayoutChanged();
}

void DockHost::drawTabs(DockNode& leaf, const DockTabBar::Palette& palette)
{
    ImGuiContext& g = *GImGui;
    tabScratch.clear();
    tabRecords.clear();
    const DockLayout::WindowRecord* selected = nullptr;
    for (ImGuiID windowId : leaf.windows) {
        DockLayout::WindowRecord* record = layout.FindRecord(windowId);
        if (!isShown(record))
            continue;
        tabRecords.push_back(record);
        if (windowId == leaf.selectedWindow)
            selected = record;
        DockTabBar::Tab tab;
        tab.window = windowId;
        tab.label = record->name.c_str();
        tab.closable = record->hasCloseButton;
        tab.unsaved = (record->userFlags & ImGuiWindowFlags_UnsavedDocument) != 0;
        measureTab(*record, tab);
        tabScratch.push_back(tab);
    }
    const ImGuiWindow* focused = g.NavWindow != nullptr ? g.NavWindow->RootWindow : nullptr;
    const bool hasFocus = selected != nullptr && selected->window != nullptr && selected->window == focused;
    const ImRect strip = leaf.TabStripRect(metrics);
    // Only the strip under the pointer, or one whose tab is held, needs the mouse.
    const bool interactive = heldTabLeaf == leaf.id || strip.Contains(g.IO.MousePos);
    const DockTabBar::Outcome outcome =
        DockTabBar::Draw(leaf.id, strip, tabScratch, leaf.selectedWindow, hasFocus, interactive, palette, tabShape);
    if (outcome.held)
        heldTabLeaf = leaf.id;
    else if (heldTabLeaf == leaf.id)
        heldTabLeaf = 0;

    for (size_t i = 0; i < tabScratch.size(); ++i) {
        tabRecords[i]->tabRect = tabScratch[i].rect;
        tabRecords[i]->tabFrame = g.FrameCount;
    }
    if (outcome.pressed != 0) {
        if (leaf.selectedWindow != outcome.pressed) {
            leaf.selectedWindow = outcome.pressed;
            MarkLayoutChanged();
        }
        // The held tab must survive the focus moving to its window (now, or when a
        // window never drawn before appears), or it could not be dragged.
        GImGui->ActiveIdNoClearOnFocusLoss = true;
        if (const DockLayout::WindowRecord* record = layout.FindRecord(outcome.pressed); record && record->window)
            ImGui::FocusWindow(record->window);
    }
    if (outcome.closed != 0) {
        if (DockLayout::WindowRecord* record = layout.FindRecord(outcome.closed))
            record->closeRequested = true;
        // The neighbour shows in this very frame instead of an empty pane.
        if (leaf.selectedWindow == outcome.closed)
            for (const DockTabBar::Tab& tab : tabScratch)
                if (tab.window != outcome.closed) {
                    leaf.selectedWindow = tab.window;
                    break;
                }
    }
    if (outcome.moveFrom >= 0) {
        auto& tabs = leaf.windows;
        const auto from = std::find(tabs.begin(), tabs.end(), tabScratch[static_cast<size_t>(outcome.moveFrom)].window);
        const auto to = std::find(tabs.begin(), tabs.end(), tabScratch[static_cast<size_t>(outcome.moveTo)].window);
        if (from != tabs.end() && to != tabs.end()) {
            std::iter_swap(from, to);
            MarkLayoutChanged();
        }
    }
    if (outcome.draggedOut != 0)
        pulledTab = PulledTab{outcome.draggedOut, outcome.grabOffset, leaf.rect.GetSize()};
}

// Measuring a title is one of the dearer parts of a tab, and titles rarely change.
void DockHost::measureTab(DockLayout::WindowRecord& record, DockTabBar::Tab& tab) const
{
    const float fontSize = GImGui->FontSize;
    const char* label = record.name.c_str();
    if (record.tabWidthFontSize != fontSize || record.tabWidthClosable != record.hasCloseButton) {
        record.tabLabelLength = static_cast<size_t>(ImGui::FindRenderedTextEnd(label) - label);
        record.tabWidth = ImGui::TabItemCalcSize(label, record.hasCloseButton).x;
        record.tabWidthFontSize = fontSize;
        record.tabWidthClosable = record.hasCloseButton;
    }
    tab.label = label;
    tab.labelEnd = label + record.tabLabelLength;
    tab.width = record.tabWidth;
}

// A tab pulled out of its strip: the window leaves the tree and goes on moving
// with the mouse as a floating window, its title bar where the tab was held.
void DockHost::pullTabOut()
{
    if (!pulledTab)
        return;
    const PulledTab pulled = *pulledTab;
    pulledTab.reset();
    DockLayout::WindowRecord* record = layout.FindRecord(pulled.window);
    if (record == nullptr || record->node == nullptr)
        return;
    const ImGuiID rootId = record->node->Root()->id;
    layout.Undock(*record);
    CommitLayoutChange(rootId);
    ImGuiWindow* window = record->window;
    if (window == nullptr)
        return;
    window->Flags = record->userFlags;
    ImGuiContext& g = *GImGui;
    ImGui::SetWindowPos(window, g.IO.MousePos - pulled.grabOffset);
    ImGui::SetWindowSize(window, pulled.size);
    ImGui::StartMouseMovingWindow(window);
    g.ActiveIdClickOffset = pulled.grabOffset;
}

// A leaf whose active tab was not drawn this frame (its window was closed) shows
// another of its windows from the next frame on.
void DockHost::settleSelections()
{
    const int frame = GImGui->FrameCount;
    for (DockNode* root : layout.Roots())
        root->ForEachLeaf([&](DockNode& leaf) {
            const DockLayout::WindowRecord* selected = layout.FindRecord(leaf.selectedWindow);
            if (selected != nullptr && selected->lastSubmitted == frame)
                return;
            for (ImGuiID windowId : leaf.windows)
                if (const DockLayout::WindowRecord* record = layout.FindRecord(windowId);
                    record != nullptr && record->lastSubmitted == frame) {
                    leaf.selectedWindow = windowId;
                    FrameScheduler::Get().RequestFrame();
                    return;
                }
        });
}

// ---------------------------------------------------------------------------
// Stacking

ImGuiWindow* DockHost::hostWindow(const DockNode& root) const
{
    char name[32];
    hostName(root.id, name);
    return ImGui::FindWindowByID(ImHashStr(name));
}

DockNode* DockHost::rootOfHost(const ImGuiWindow* window) const
{
    if (window == nullptr)
        return nullptr;
    const auto found = hostRoots.find(window->ID);
    if (found == hostRoots.end())
        return nullptr;
    DockNode* root = layout.FindNode(found->second);
    return root != nullptr && root->IsRoot() ? root : nullptr;
}

DockNode* DockHost::treeOfWindow(const ImGuiWindow* window)
{
    if (window == nullptr)
        return nullptr;
    if (DockNode* root = rootOfHost(window))
        return root;
    const DockLayout::WindowRecord* record = layout.FindRecord(window->ID);
    if (record == nullptr || record->window != window || record->node == nullptr)
        return nullptr;
    return record->node->Root();
}

void DockHost::raiseTree(DockNode& root)
{
    if (ImGuiWindow* host = hostWindow(root))
        ImGui::BringWindowToDisplayFront(host);
    root.ForEachLeaf([this](DockNode& leaf) {
        for (ImGuiID windowId : leaf.windows)
            if (const DockLayout::WindowRecord* record = layout.FindRecord(windowId); record && record->window)
                ImGui::BringWindowToDisplayFront(record->window);
    });
    // Open popups (a modal question above all) stay above every tree.
    for (const ImGuiPopupData& popup : GImGui->OpenPopupStack)
        if (popup.Window != nullptr)
            ImGui::BringWindowToDisplayFront(popup.Window);
}

// Docked windows never come to the front on their own (so that they cannot cover
// one another's tree); when the focus enters a floating node, the whole node does.
void DockHost::raiseFocusedTree()
{
    const ImGuiWindow* focused = GImGui->NavWindow != nullptr ? GImGui->NavWindow->RootWindow : nullptr;
    // The same window focused in the same trees is in the same tree.
    if (focused == raisedFor && layout.Revision() == raisedAtRevision)
        return;
    raisedFor = focused;
    raisedAtRevision = layout.Revision();
    DockNode* tree = treeOfWindow(focused);
    const ImGuiID treeId = tree != nullptr ? tree->id : 0;
    if (treeId == raisedTree)
        return;
    raisedTree = treeId;
    if (tree != nullptr && tree->IsFloating())
        raiseTree(*tree);
}

// ---------------------------------------------------------------------------
// Docking with the mouse

void DockHost::updateDropTarget()
{
    drop = Drop{};
    ImGuiContext& g = *GImGui;
    const ImGuiWindow* moving = g.MovingWindow != nullptr ? g.MovingWindow->RootWindow : nullptr;
    if (moving == nullptr || !g.IO.MouseDown[0])
        return;
    Drop candidate;
    if (!findPayload(moving, candidate, dropPayloadSize))
        return;
    const DropTarget target = findDropTarget(moving, candidate);
    if (target.leaf == nullptr && target.window == nullptr)
        return;
    const ImVec2 mouse = g.IO.MousePos;
    ImGuiDir dir = ImGuiDir_None;
    bool hit = DockDropTarget::HitTest(target.area, mouse, &dir);
    if (target.leaf != nullptr && target.leaf->shownTabs > 0 && target.leaf->TabStripRect(metrics).Contains(mouse)) {
        hit = true;
        dir = ImGuiDir_None;
    }
    const bool central = target.leaf != nullptr && target.leaf->IsCentral();
    DockDropTarget::Draw(ImGui::GetForegroundDrawList(), target.area, hit, dir,
                         dir == ImGuiDir_None ? 1.0f : dropRatio(target.area, dropPayloadSize, dir, central));
    if (!hit)
        return;
    candidate.valid = true;
    candidate.targetNode = target.leaf != nullptr ? target.leaf->id : 0;
    candidate.targetWindow = target.window != nullptr ? target.window->id : 0;
    candidate.dir = dir;
    drop = candidate;
}

bool DockHost::findPayload(const ImGuiWindow* moving, Drop& payload, ImVec2& payloadSize)
{
    if (const DockNode* root = rootOfHost(moving)) {
        if (!root->IsFloating())
            return false;
        payload.payloadRoot = root->id;
        payloadSize = root->size;
        return true;
    }
    const DockLayout::WindowRecord* record = layout.FindRecord(moving->ID);
    if (record == nullptr || record->window != moving || record->node != nullptr ||
        record->lastSubmitted != GImGui->FrameCount)
        return false;
    payload.payloadWindow = record->id;
    payloadSize = moving->Size;
    return true;
}

// What is under the pointer, top-most first, apart from what is being dragged: a
// leaf of another tree or another floating window that began through the host.
DockHost::DropTarget DockHost::findDropTarget(const ImGuiWindow* moving, const Drop& payload)
{
    ImGuiContext& g = *GImGui;
    const ImVec2 mouse = g.IO.MousePos;
    for (int i = g.Windows.Size - 1; i >= 0; --i) {
        ImGuiWindow* window = g.Windows[i];
        if (!window->Active || window->Hidden || (window->Flags & ImGuiWindowFlags_ChildWindow) != 0 ||
            window->RootWindow == moving || !window->OuterRectClipped.Contains(mouse))
            continue;
        if (DockNode* root = rootOfHost(window)) {
            if (root->id == payload.payloadRoot)
                continue;
            DockNode* leaf = root->VisibleLeafAt(mouse);
            return leaf != nullptr ? DropTarget{leaf, nullptr, leaf->rect} : DropTarget{};
        }
        DockLayout::WindowRecord* record = layout.FindRecord(window->ID);
        if (record == nullptr || record->window != window)
            continue;
        if (record->node == nullptr)
            return DropTarget{nullptr, record, window->Rect()};
        if (record->node->Root()->id == payload.payloadRoot)
            continue;
        return DropTarget{record->node, nullptr, record->node->rect};
    }
    return DropTarget{};
}

// Splitting a leaf halves it; at the central node of a dock space the window keeps
// about its own size, so docking to an edge of the scene does not take half of it.
float DockHost::dropRatio(const ImRect& area, ImVec2 payloadSize, ImGuiDir dir, bool central) const
{
    if (!central)
        return 0.5f;
    const ImGuiAxis axis = dir == ImGuiDir_Left || dir == ImGuiDir_Right ? ImGuiAxis_X : ImGuiAxis_Y;
    const float extent = area.GetSize()[axis];
    if (extent <= 0.0f)
        return 0.5f;
    return ImClamp(payloadSize[axis] / extent, ImMin(0.5f, metrics.minPaneSize / extent), 0.5f);
}

// The drop found at the end of the last frame happens once the button is up.
void DockHost::applyDrop()
{
    if (!drop.valid || GImGui->IO.MouseDown[0])
        return;
    const Drop done = drop;
    drop = Drop{};

    DockNode* leaf = done.targetNode != 0 ? layout.FindNode(done.targetNode) : nullptr;
    if (done.targetWindow != 0) {
        DockLayout::WindowRecord* target = layout.FindRecord(done.targetWindow);
        if (target == nullptr || target->node != nullptr || target->window == nullptr)
            return;
        leaf = layout.AddRoot(0, DockNodeFlags_None);
        leaf->pos = target->window->Pos;
        leaf->size = target->window->Size;
        DockWindow(target->name.c_str(), leaf, true);
    }
    if (leaf == nullptr || !leaf->IsLeaf())
        return;
    DockLayout::WindowRecord* window = done.payloadWindow != 0 ? layout.FindRecord(done.payloadWindow) : nullptr;
    DockNode* tree = done.payloadRoot != 0 ? layout.FindNode(done.payloadRoot) : nullptr;
    if ((window == nullptr || window->node != nullptr) && (tree == nullptr || !tree->IsFloating()))
        return;

    DockNode* root = leaf->Root();
    DockNode* destination = leaf;
    if (done.dir != ImGuiDir_None)
        layout.Split(leaf, done.dir, dropRatio(leaf->rect, dropPayloadSize, done.dir, leaf->IsCentral()), &destination,
                     nullptr);
    if (window != nullptr)
        DockWindow(window->name.c_str(), destination, true);
    else if (done.dir == ImGuiDir_None)
        layout.MergeTabs(tree, destination);
    else
        layout.Graft(tree, destination);
    CommitLayoutChange(root->id);
    raisedTree = 0;
    raisedFor = nullptr;
    if (window != nullptr && window->window != nullptr)
        ImGui::FocusWindow(window->window);
}

// ---------------------------------------------------------------------------
// Edits and queries

bool DockHost::DockWindow(const char* name, DockNode* leaf, bool select)
{
    if (leaf == nullptr || !leaf->IsLeaf())
        return false;
    DockLayout::WindowRecord& record = layout.Record(name);
    layout.Dock(record, leaf, select);
    DockLayout::AssumeShown(record, GImGui->FrameCount);
    return true;
}

void DockHost::CommitLayoutChange(ImGuiID rootId)
{
    if (DockNode* root = layout.FindNode(rootId))
        layout.Normalise(root);
    if (DockNode* root = layout.FindNode(rootId))
        refreshTree(*root);
    MarkLayoutChanged();
}

void DockHost::RefreshAll()
{
    for (DockNode* root : layout.Roots())
        refreshTree(*root);
}

void DockHost::MarkLayoutChanged() { ImGui::MarkIniSettingsDirty(); }

ImGuiID DockHost::WindowNode(const char* name) const
{
    const DockLayout::WindowRecord* record = layout.FindRecord(ImHashStr(name));
    return record != nullptr && record->node != nullptr ? record->node->id : 0;
}

std::optional<ImRect> DockHost::TabRect(const char* name) const
{
    const DockLayout::WindowRecord* record = layout.FindRecord(ImHashStr(name));
    if (record == nullptr || record->tabFrame != GImGui->FrameCount)
        return std::nullopt;
    return record->tabRect;
}

std::optional<ImRect> DockHost::NodeRect(ImGuiID nodeId) const
{
    const DockNode* node = layout.FindNode(nodeId);
    if (node == nullptr || !node->visible)
        return std::nullopt;
    return node->rect;
}

} // namespace Corvantis::GUI
