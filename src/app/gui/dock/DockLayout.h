#pragma once

#include "app/gui/dock/DockNode.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Corvantis::GUI {

// The dock trees of one GUI context and which window sits in which leaf. Every
// edit keeps the trees whole: splits always have two children, a leaf left empty
// by an undock disappears (except a dock space's central node), and a root keeps
// its id whatever happens below it, so dock spaces and named nodes stay findable.
class DockLayout {
public:
    static constexpr int NeverSubmitted = INT_MIN / 2;
    // The deepest tree the host takes from a file: its walks over a tree recurse.
    static constexpr int MaxDepth = 256;

    // What the host knows of one window that began through it, docked or not.
    struct WindowRecord {
        ImGuiID id = 0; // the GUI library's id of the title
        std::string name;
        DockNode* node = nullptr; // leaf holding it, null while floating
        int lastSubmitted = NeverSubmitted;
        ImGuiWindowFlags userFlags = 0;
        bool hasCloseButton = false;
        bool closeRequested = false;
        ImGuiWindow* window = nullptr;
        ImGuiID placedRootId = 0; // the tree it was last drawn in, for stacking
        ImRect tabRect;
        int tabFrame = -1;
        // The tab's natural width, kept while font size, title and close button stay.
        float tabWidth = 0.0f;
        size_t tabLabelLength = 0;
        float tabWidthFontSize = 0.0f; // 0: to be measured
        bool tabWidthClosable = false;
    };

    DockLayout() = default;
    DockLayout(const DockLayout&) = delete;
    DockLayout& operator=(const DockLayout&) = delete;

    DockNode* FindNode(ImGuiID id) const;
    const std::vector<DockNode*>& Roots() const { return roots; }
    // Counts the edits of the trees (every call below that changes one): a tree
    // laid out at the same revision, in the same area, has the same shape.
    std::uint64_t Revision() const { return revision; }

    // A new root leaf; an existing node of that id is removed first. Id 0 makes one up.
    DockNode* AddRoot(ImGuiID id, DockNodeFlags flags);
    // Removes the node and everything below it; its windows float.
    void Remove(DockNode* node);
    // The node becomes a split: a new empty leaf on side dir takes ratioAtDir of the
    // space, and a new node on the other side takes over what the node held.
    void Split(DockNode* node, ImGuiDir dir, float ratioAtDir, DockNode** atDir, DockNode** opposite);
    // Puts the window into the leaf (leaving its old leaf). May restructure the
    // tree it left, so node pointers other than roots must be looked up again.
    void Dock(WindowRecord& record, DockNode* leaf, bool select);
    void Undock(WindowRecord& record);
    // Moves a whole floating tree into an empty leaf / all its windows into a leaf as tabs.
    void Graft(DockNode* floatingRoot, DockNode* emptyLeaf);
    void MergeTabs(DockNode* floatingRoot, DockNode* leaf);
    // Cleans a tree after building or loading: drops empty leaves, keeps one
    // central node in a dock space and drops floating trees without windows.
    void Normalise(DockNode* root);
    void Clear();
    // Takes over linked trees (roots first) built elsewhere, e.g. read from a file,
    // and tidies them; time linear in the nodes, however many trees there are.
    void Adopt(std::vector<std::unique_ptr<DockNode>> built,
               const std::vector<std::pair<ImGuiID, std::string>>& windows, int frame);

    // The record of the window of that title, made on first use.
    WindowRecord& Record(const char* name);
    WindowRecord* FindRecord(ImGuiID windowId)
    {
        return const_cast<WindowRecord*>(std::as_const(*this).FindRecord(windowId));
    }
    const WindowRecord* FindRecord(ImGuiID windowId) const
    {
        const IndexEntry& cached = recentRecords[slotOf(windowId)];
        if (cached.record != nullptr && cached.id == windowId)
            return cached.record;
        return findIndexed(windowId);
    }
    template <typename Visit>
    void ForEachRecord(Visit&& visit)
    {
        for (WindowRecord& record : records)
            visit(record);
    }

    // A window taken into a tree counts as shown until a frame proves otherwise.
    static void AssumeShown(WindowRecord& record, int frame);

private:
    DockNode* createNode(ImGuiID id);
    void destroySubtree(DockNode* node);
    void moveContent(DockNode* from, DockNode* to);
    void detach(WindowRecord& record);
    void prune(DockNode* leaf);
    void removeRoot(DockNode* root);
    ImGuiID newNodeId();

    std::unordered_map<ImGuiID, std::unique_ptr<DockNode>> nodes;
    std::vector<DockNode*> roots;
    // While trees are adopted, the roots to drop are collected and dropped in one pass.
    std::vector<DockNode*>* droppedRoots = nullptr;
    // Records are never removed, so pointers to them stay valid. The host looks
    // them up several times per window and frame: through small caches by id and
    // by title pointer, and behind them through the index by id (a hash map, so
    // that a layout file naming many windows loads in time linear in them).
    struct IndexEntry {
        ImGuiID id;
        WindowRecord* record;
    };
    std::deque<WindowRecord> records;
    std::unordered_map<ImGuiID, WindowRecord*> recordIndex;
    // The records found last, by a few bits of their id and of their title's
    // pointer: enough slots that the windows of a big editor seldom share one.
    static constexpr int CachedRecordBits = 8;
    static constexpr std::size_t CachedRecords = std::size_t{1} << CachedRecordBits;
    mutable std::array<IndexEntry, CachedRecords> recentRecords{};
    std::array<std::pair<const char*, WindowRecord*>, CachedRecords> recordsByTitlePointer{};

    // Mixes all the bits of a key (an id, or a pointer whose low bits are the same
    // for every title) and keeps the top ones, so that keys in a regular pattern,
    // such as the strings of one array, spread over the slots.
    static std::size_t slotOf(std::uint64_t key)
    {
        key ^= key >> 33;
        key *= 0xFF51AFD7ED558CCDull;
        key ^= key >> 33;
        return static_cast<std::size_t>(key >> (64 - CachedRecordBits));
    }
    const WindowRecord* findIndexed(ImGuiID windowId) const;
    unsigned int nextIdSeed = 1;
    std::uint64_t revision = 0;
};

} // namespace Corvantis::GUI
