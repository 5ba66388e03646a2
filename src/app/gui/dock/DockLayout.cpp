/*
 * Owns the dock tree nodes in a map from id to node, lists the roots, and links each window record
 * to the leaf that holds it. Each tree edit first increments the revision, so layouts cached for
 * an older revision are redone. Undocking detaches a window and then prunes upward. Removing a
 * non-root node collapses its parent onto the sibling's content, so the ids of the parent and root
 * stay the same. Adopt takes in whole trees, places their windows and normalises each root,
 * collecting dropped roots so that they are erased in one pass.
 */
#include "app/gui/dock/DockLayout.h"

#include <cstdint>

#include <algorithm>
#include <unordered_set>

namespace Corvantis::GUI {

DockNode* DockLayout::FindNode(ImGuiID id) const
{
    const auto found = nodes.find(id);
    return found != nodes.end() ? found->second.get() : nullptr;
}

DockNode* DockLayout::AddRoot(ImGuiID id, DockNodeFlags flags)
{
    ++revision;
    // If the existing node is not a root, removing it also collapses its parent onto its sibling.
    if (DockNode* existing = FindNode(id))
        Remove(existing);
    DockNode* root = createNode(id);
    root->flags = flags;
    // A dock space starts as its own central leaf, so prune never drops it when it is empty.
    if (root->IsDockSpace())
        root->flags |= DockNodeFlags_CentralNode;
    roots.push_back(root);
    return root;
}

void DockLayout::Remove(DockNode* node)
{
    ++revision;
    node->ForEachLeaf([this](DockNode& leaf) {
        for (ImGuiID windowId : leaf.windows)
            if (WindowRecord* record = FindRecord(windowId))
                record->node = nullptr;
        leaf.windows.clear();
    });
    if (node->IsRoot()) {
        removeRoot(node);
        return;
    }
    // The parent takes the sibling's content and keeps its own id. For example, if P splits into A
    // and B and A is removed, P becomes a leaf holding B's windows, and A and B are gone.
    DockNode* parent = node->parent;
    DockNode* sibling = node->Sibling();
    destroySubtree(node);
    parent->children[0] = parent->children[1] = nullptr;
    moveContent(sibling, parent);
    // moveContent has already cleared the sibling's child pointers, so this erases only the
    // sibling itself.
    destroySubtree(sibling);
}

void DockLayout::Split(DockNode* node, ImGuiDir dir, float ratioAtDir, DockNode** atDir, DockNode** opposite)
{
    ++revision;
    DockNode* fresh = createNode(0);
    DockNode* rest = createNode(0);
    // The node's windows, children and central mark move to rest. For a dock space root that is
    // its own central leaf, rest becomes the central leaf and the root becomes a plain split.
    moveContent(node, rest);
    fresh->parent = rest->parent = node;
    const bool freshFirst = dir == ImGuiDir_Left || dir == ImGuiDir_Up;
    node->splitAxis = dir == ImGuiDir_Left || dir == ImGuiDir_Right ? ImGuiAxis_X : ImGuiAxis_Y;
    node->children[0] = freshFirst ? fresh : rest;
    node->children[1] = freshFirst ? rest : fresh;
    // ratio is always children[0]'s share. For example, dir Right with ratioAtDir 0.25 puts fresh
    // second, so ratio is 0.75.
    node->ratio = freshFirst ? ratioAtDir : 1.0f - ratioAtDir;
    if (atDir != nullptr)
        *atDir = fresh;
    if (opposite != nullptr)
        *opposite = rest;
}

void DockLayout::Dock(WindowRecord& record, DockNode* leaf, bool select)
{
    ++revision;
    if (record.node == leaf) {
        if (select)
            leaf->selectedWindow = record.id;
        return;
    }
    DockNode* previous = record.node;
    detach(record);
    leaf->windows.push_back(record.id);
    record.node = leaf;
    // The first window to arrive in an empty leaf becomes its selection even when select is false.
    if (select || leaf->selectedWindow == 0)
        leaf->selectedWindow = record.id;
    // Pruning only after the window has arrived keeps the target alive meanwhile.
    if (previous != nullptr)
        prune(previous);
}

void DockLayout::Undock(WindowRecord& record)
{
    ++revision;
    DockNode* previous = record.node;
    detach(record);
    if (previous != nullptr)
        prune(previous);
}

void DockLayout::Graft(DockNode* floatingRoot, DockNode* emptyLeaf)
{
    ++revision;
    // The empty leaf keeps its id and parent and takes the floating root's windows or children.
    moveContent(floatingRoot, emptyLeaf);
    removeRoot(floatingRoot);
}

void DockLayout::MergeTabs(DockNode* floatingRoot, DockNode* leaf)
{
    ++revision;
    // The merged leaf shows the tab that was active in the floating tree's first leaf, taken in
    // children[0]-first order.
    const ImGuiID selected = floatingRoot->FirstLeaf()->selectedWindow;
    floatingRoot->ForEachLeaf([&](DockNode& source) {
        for (ImGuiID windowId : source.windows) {
            leaf->windows.push_back(windowId);
            if (WindowRecord* record = FindRecord(windowId))
                record->node = leaf;
        }
        source.windows.clear();
    });
    if (selected != 0)
        leaf->selectedWindow = selected;
    removeRoot(floatingRoot);
}

void DockLayout::Normalise(DockNode* root)
{
    ++revision;
    std::vector<ImGuiID> emptyLeaves;
    bool centralSeen = false;
    root->ForEachLeaf([&](DockNode& leaf) {
        auto stray = [&](ImGuiID windowId) {
            const WindowRecord* record = FindRecord(windowId);
            // A window is dropped if it has no record or its record points to another leaf, so a
            // window listed in two leaves stays only where its record says.
            return record == nullptr || record->node != &leaf;
        };
        leaf.windows.erase(std::remove_if(leaf.windows.begin(), leaf.windows.end(), stray), leaf.windows.end());
        if (std::find(leaf.windows.begin(), leaf.windows.end(), leaf.selectedWindow) == leaf.windows.end())
            leaf.selectedWindow = leaf.windows.empty() ? 0 : leaf.windows.front();
        // Only the first central leaf in children[0]-first order keeps the mark, and only in a
        // dock space.
        if (!root->IsDockSpace() || centralSeen)
            leaf.flags &= ~DockNodeFlags_CentralNode;
        centralSeen = centralSeen || leaf.IsCentral();
        if (leaf.windows.empty() && !leaf.IsCentral())
            emptyLeaves.push_back(leaf.id);
    });
    root->ForEachNode([](DockNode& node) {
        // The negated test also catches NaN, which fails both comparisons.
        if (!(node.ratio > 0.0f && node.ratio < 1.0f))
            node.ratio = 0.5f;
    });
    // Pruning restructures the tree, so it waits until the walk ends and looks each leaf up again:
    // an earlier prune may already have destroyed it.
    for (ImGuiID leafId : emptyLeaves)
        if (DockNode* leaf = FindNode(leafId); leaf != nullptr && leaf->IsLeaf())
            prune(leaf);
}

void DockLayout::Clear()
{
    ++revision;
    // Records survive a clear, so pointers to them stay valid; they are only detached.
    for (WindowRecord& record : records)
        record.node = nullptr;
    roots.clear();
    nodes.clear();
}

void DockLayout::Adopt(std::vector<std::unique_ptr<DockNode>> built,
                       const std::vector<std::pair<ImGuiID, std::string>>& windows, int frame)
{
    ++revision;
    Clear();
    nodes.reserve(built.size());
    recordIndex.reserve(records.size() + windows.size());
    for (auto& node : built) {
        if (node->IsRoot())
            roots.push_back(node.get());
        nodes[node->id] = std::move(node);
    }
    for (const auto& [leafId, name] : windows) {
        DockNode* leaf = FindNode(leafId);
        WindowRecord& record = Record(name.c_str());
        // A missing or split leaf is skipped, and so is a window listed a second time; the first
        // listing wins.
        if (leaf == nullptr || !leaf->IsLeaf() || record.node != nullptr)
            continue;
        leaf->windows.push_back(record.id);
        record.node = leaf;
        // Loaded windows count as shown from this frame on, so their leaves keep their room until
        // a frame proves otherwise.
        AssumeShown(record, frame);
    }
    std::vector<DockNode*> dropped;
    // While this is set, removeRoot only collects roots. Erasing each one from roots at once would
    // make loading many trees take quadratic time.
    droppedRoots = &dropped;
    // The loop walks a copy of the root list, so that any change to roots cannot disturb it.
    const std::vector<DockNode*> adopted = roots;
    for (DockNode* root : adopted)
        Normalise(root);
    droppedRoots = nullptr;
    if (dropped.empty())
        return;
    const std::unordered_set<DockNode*> gone(dropped.begin(), dropped.end());
    std::erase_if(roots, [&](DockNode* root) { return gone.count(root) != 0; });
    for (DockNode* root : dropped)
        destroySubtree(root);
}

DockLayout::WindowRecord& DockLayout::Record(const char* name)
{
    // Windows begin every frame with the same title text, mostly from the same
    // place: a title equal to the record's own is that record's, whatever its id.
    auto& remembered = recordsByTitlePointer[slotOf(reinterpret_cast<std::uintptr_t>(name))];
    // The cache hit needs the same pointer and equal text, so a reused buffer that now holds
    // another title misses.
    if (remembered.first == name && remembered.second->name == name)
        return *remembered.second;
    const ImGuiID id = ImHashStr(name);
    WindowRecord* record = FindRecord(id);
    if (record == nullptr) {
        // A deque keeps existing records in place when it grows, so stored pointers stay valid.
        record = &records.emplace_back();
        record->id = id;
        record->name = name;
        recordIndex.emplace(id, record);
    }
    remembered = {name, record};
    return *record;
}

const DockLayout::WindowRecord* DockLayout::findIndexed(ImGuiID windowId) const
{
    const auto found = recordIndex.find(windowId);
    if (found == recordIndex.end())
        return nullptr;
    // Only hits are cached. The cache is mutable, so const lookups can fill it.
    recentRecords[slotOf(windowId)] = IndexEntry{windowId, found->second};
    return found->second;
}

void DockLayout::AssumeShown(WindowRecord& record, int frame)
{
    // ImMax ensures that an older frame never moves lastSubmitted back.
    record.lastSubmitted = ImMax(record.lastSubmitted, frame);
}

DockNode* DockLayout::createNode(ImGuiID id)
{
    if (id == 0)
        id = newNodeId();
    auto node = std::make_unique<DockNode>(id);
    DockNode* raw = node.get();
    nodes[id] = std::move(node);
    return raw;
}

void DockLayout::destroySubtree(DockNode* node)
{
    if (node->IsSplit()) {
        // Children are destroyed first while this node is still alive to read them; recursion goes
        // as deep as the tree.
        destroySubtree(node->children[0]);
        destroySubtree(node->children[1]);
    }
    nodes.erase(node->id);
}

// The target keeps its id, parent and root flags; it gets the source's windows or
// children, its split and its central mark. The source is left empty.
void DockLayout::moveContent(DockNode* from, DockNode* to)
{
    to->windows = std::move(from->windows);
    from->windows.clear();
    to->selectedWindow = from->selectedWindow;
    for (ImGuiID windowId : to->windows)
        if (WindowRecord* record = FindRecord(windowId))
            record->node = to;
    to->children[0] = from->children[0];
    to->children[1] = from->children[1];
    from->children[0] = from->children[1] = nullptr;
    for (DockNode* child : to->children)
        if (child != nullptr)
            child->parent = to;
    to->splitAxis = from->splitAxis;
    to->ratio = from->ratio;
    to->flags = (to->flags & ~DockNodeFlags_CentralNode) | (from->flags & DockNodeFlags_CentralNode);
    from->flags &= ~DockNodeFlags_CentralNode;
}

void DockLayout::detach(WindowRecord& record)
{
    DockNode* leaf = record.node;
    if (leaf == nullptr)
        return;
    auto& tabs = leaf->windows;
    const auto position = std::find(tabs.begin(), tabs.end(), record.id);
    if (position != tabs.end()) {
        const size_t index = static_cast<size_t>(position - tabs.begin());
        tabs.erase(position);
        if (leaf->selectedWindow == record.id)
            leaf->selectedWindow = tabs.empty() ? 0 : tabs[ImMin(index, tabs.size() - 1)];
    }
    record.node = nullptr;
}

void DockLayout::prune(DockNode* leaf)
{
    // Only empty leaves that are not central are pruned.
    if (!leaf->IsLeaf() || !leaf->windows.empty() || leaf->IsCentral())
        return;
    if (!leaf->IsRoot()) {
        Remove(leaf);
        return;
    }
    if (leaf->IsDockSpace())
        leaf->flags |= DockNodeFlags_CentralNode;
    else
        removeRoot(leaf);
}

void DockLayout::removeRoot(DockNode* root)
{
    if (droppedRoots != nullptr) {
        droppedRoots->push_back(root);
        return;
    }
    roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    destroySubtree(root);
}

ImGuiID DockLayout::newNodeId()
{
    ImGuiID id = 0;
    while (id == 0 || nodes.count(id) != 0) {
        // This hashes a counter and skips 0 and ids already in use. The seed advances on each try,
        // so the loop ends at the first free hash.
        id = ImHashData(&nextIdSeed, sizeof(nextIdSeed), 0x0D0C4E0Du);
        ++nextIdSeed;
    }
    return id;
}

} // namespace Corvantis::GUI
