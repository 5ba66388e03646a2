/*
 * Reads and writes the dock layout as one section of the GUI library's ini settings, through
 * callbacks that Install registers and that find this object through the handler's UserData. On
 * loading, readInit empties the buffers, readOpen accepts only the section named by TypeName and
 * EntryName, and readLine parses each Node= or Window= line into nodeEntries or windowEntries.
 * applyAll then builds the trees, drops the broken ones and hands the rest to the host's layout.
 * Saving writes every node line before any window line. Problems go through Warnings, which logs a
 * bounded number per reading and counts the rest.
 */
#include "app/gui/dock/DockSettingsHandler.h"

#include "app/gui/dock/DockHost.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace Corvantis::GUI {

namespace {
// Flag bits a saved Flags value may carry; parseFlags drops any others.
constexpr int KnownFlags = DockNodeFlags_DockSpace | DockNodeFlags_CentralNode | DockNodeFlags_PassthruCentralNode;

// Accepts only "0x" or "0X" followed by hex digits that fill the rest of the text, so "0x1A2B"
// passes while "1A2B", "0x" and "0x12 " fail; a value beyond 32 bits fails through from_chars's
// range error.
bool parseId(std::string_view text, ImGuiID& id)
{
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data() + 2, end, id, 16);
    return result.ec == std::errc() && result.ptr == end;
}

// The whole text must be one number: from_chars takes no leading space or '+', and isfinite
// refuses the infinities and NaN that from_chars can parse; a value too large for a float fails
// with a range error.
bool parseFloat(std::string_view text, float& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// Two numbers "x,y", each within [low, high].
bool parsePair(std::string_view text, ImVec2& value, float low, float high)
{
    const size_t comma = text.find(',');
    return comma != std::string_view::npos && parseFloat(text.substr(0, comma), value.x) &&
        parseFloat(text.substr(comma + 1), value.y) && value.x >= low && value.y >= low && value.x <= high &&
        value.y <= high;
}

// Unknown bits are masked away rather than failing the line, so "0xFF" yields just the KnownFlags
// bits.
bool parseFlags(std::string_view text, int& flags)
{
    ImGuiID bits = 0;
    if (!parseId(text, bits))
        return false;
    flags = static_cast<int>(bits & KnownFlags);
    return true;
}

bool parseAxis(std::string_view text, ImGuiAxis& axis)
{
    if (text != "X" && text != "Y")
        return false;
    axis = text == "X" ? ImGuiAxis_X : ImGuiAxis_Y;
    return true;
}

bool parseInt(std::string_view text, int& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

// The library keeps its own copy of the handler struct, but only this object's address travels in
// UserData, so this object must outlive every callback the context may make. The library hands a
// section to readLine only if its handler is registered by the time the ini text is read.
void DockSettingsHandler::Install(ImGuiContext* context)
{
    ImGuiSettingsHandler handler;
    handler.TypeName = TypeName;
    handler.TypeHash = ImHashStr(TypeName);
    handler.ClearAllFn = &DockSettingsHandler::clearAll;
    handler.ReadInitFn = &DockSettingsHandler::readInit;
    handler.ReadOpenFn = &DockSettingsHandler::readOpen;
    handler.ReadLineFn = &DockSettingsHandler::readLine;
    handler.ApplyAllFn = &DockSettingsHandler::applyAll;
    handler.WriteAllFn = &DockSettingsHandler::writeAll;
    handler.UserData = this;
    context->SettingsHandlers.push_back(handler);
}

void DockSettingsHandler::Warnings::Warn(const std::string& text)
{
    // With ListedProblems at 16, the first 16 warnings are logged and the 17th onward only raise
    // the count.
    if (listed >= ListedProblems) {
        ++unlisted;
        return;
    }
    ++listed;
    spdlog::warn("{}", text);
}

// Logs how many problems went unlisted, then resets both counters for the next reading.
void DockSettingsHandler::Warnings::Finish()
{
    if (unlisted > 0)
        spdlog::warn("Dock layout: {} more problems were not listed", unlisted);
    *this = {};
}

DockSettingsHandler& DockSettingsHandler::of(ImGuiSettingsHandler* handler)
{
    return *static_cast<DockSettingsHandler*>(handler->UserData);
}

// When the settings are cleared, the live layout is emptied at once.
void DockSettingsHandler::clearAll(ImGuiContext*, ImGuiSettingsHandler* handler) { of(handler).host.Layout().Clear(); }

// Each reading starts from empty buffers and fresh counters, so entries from an earlier reading
// never mix in.
void DockSettingsHandler::readInit(ImGuiContext*, ImGuiSettingsHandler* handler)
{
    DockSettingsHandler& self = of(handler);
    self.nodeEntries.clear();
    self.windowEntries.clear();
    self.warnings = {};
}

// A non-null result makes the library route the section's lines to readLine; any other name under
// this type gets null, and its lines are dropped.
void* DockSettingsHandler::readOpen(ImGuiContext*, ImGuiSettingsHandler* handler, const char* name)
{
    return std::strcmp(name, EntryName) == 0 ? handler->UserData : nullptr;
}

void DockSettingsHandler::readLine(ImGuiContext*, ImGuiSettingsHandler* handler, void*, const char* line)
{
    // The GUI library hands over the blank line that ends a section too.
    if (line[0] == '\0')
        return;
    DockSettingsHandler& self = of(handler);
    // The library hands on the blank line that ends a saved layout file.
    if (line[0] == '\0')
        return;
    // Lines are told apart by prefix. A line of neither kind, or one its parser rejects, is logged
    // and skipped without affecting the other lines.
    const bool parsed = std::strncmp(line, "Node=", 5) == 0 ? self.parseNode(line)
        : std::strncmp(line, "Window=", 7) == 0             ? self.parseWindow(line)
                                                            : false;
    if (!parsed)
        self.warnings.Warn(fmt::format("Ignoring a malformed line in the dock layout: \"{}\"", line));
}

// Runs after the whole ini text has been read, so apply sees every line of the section at once.
void DockSettingsHandler::applyAll(ImGuiContext*, ImGuiSettingsHandler* handler) { of(handler).apply(); }

void DockSettingsHandler::writeAll(ImGuiContext*, ImGuiSettingsHandler* handler, ImGuiTextBuffer* out)
{
    of(handler).write(*out);
}

// Key=value words; unknown keys are skipped so later versions can add some.
bool DockSettingsHandler::parseNode(const char* line)
{
    // Keys a line leaves out keep NodeEntry's defaults, e.g. ratio 0.5 and flags 0, which matches
    // writeNode leaving them out.
    NodeEntry entry;
    bool hasId = false;
    std::string_view rest(line);
    // Words are split on single spaces, so a doubled space yields an empty word, which is skipped.
    // For example, "Node=0x1A2B3C4D  Slot=1" gives key Node, an empty word, then key Slot with
    // value 1.
    while (!rest.empty()) {
        const size_t space = rest.find(' ');
        const std::string_view word = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        if (word.empty())
            continue;
        const size_t equals = word.find('=');
        // A word without '=' rejects the whole line. An unknown key leaves ok true and is ignored,
        // and a repeated key keeps its last value.
        if (equals == std::string_view::npos)
            return false;
        const std::string_view key = word.substr(0, equals);
        const std::string_view value = word.substr(equals + 1);
        bool ok = true;
        // Id 0 is refused because apply reads parent 0 as no parent. Slot must be 0 or 1 because
        // apply uses it to index a node's two children.
        if (key == "Node")
            ok = hasId = parseId(value, entry.id) && entry.id != 0;
        else if (key == "Parent")
            ok = parseId(value, entry.parent);
        else if (key == "Slot")
            ok = parseInt(value, entry.slot) && (entry.slot == 0 || entry.slot == 1);
        else if (key == "Flags")
            ok = parseFlags(value, entry.flags);
        else if (key == "Split")
            ok = parseAxis(value, entry.axis);
        else if (key == "Ratio")
            ok = parseFloat(value, entry.ratio);
        else if (key == "Pos")
            ok = parsePair(value, entry.pos, MinPosition, MaxPosition);
        else if (key == "Size")
            ok = parsePair(value, entry.size, 0.0f, MaxPosition);
        else if (key == "Selected")
            ok = parseId(value, entry.selected);
        if (!ok)
            return false;
    }
    // A line without a Node= key cannot be matched to its children, so it fails.
    if (!hasId)
        return false;
    nodeEntries.push_back(entry);
    return true;
}

bool DockSettingsHandler::parseWindow(const char* line)
{
    // Skips the "Window=" prefix that readLine already matched. The title is everything after the
    // first space, spaces included, and must not be empty: "Window=0x5E6F7A8B Log view" gives leaf
    // 0x5E6F7A8B and title "Log view".
    const std::string_view text(line + 7);
    const size_t space = text.find(' ');
    ImGuiID leaf = 0;
    if (space == std::string_view::npos || space + 1 >= text.size() || !parseId(text.substr(0, space), leaf))
        return false;
    windowEntries.emplace_back(leaf, std::string(text.substr(space + 1)));
    return true;
}

// Links the nodes read into trees and hands the whole trees over. A tree is left
// out whole when a split lacks a child, two nodes claim one place, or it is deeper
// than DockLayout::MaxDepth. Parents come first, so each node's tree and depth
// follow from its parent's: the check is one pass that never looks at a node
// again once it is gone, whatever the shape of the trees.
void DockSettingsHandler::apply()
{
    // What is known of each id read: its node (null for one left out), its tree, its depth.
    struct Placed {
        DockNode* node = nullptr;
        ImGuiID root = 0;
        int depth = 0;
    };
    // Nodes built so far, each paired by index with its tree's root id in rootOfBuilt.
    std::vector<std::unique_ptr<DockNode>> built;
    std::vector<ImGuiID> rootOfBuilt;
    // Every placed id, including left-out ones with a null node, so that their descendants are
    // dropped with the tree instead of being reported as having no place.
    std::unordered_map<ImGuiID, Placed> placed;
    // The trees left out, each with whether it was for its depth.
    std::unordered_map<ImGuiID, bool> brokenRoots;
    for (const NodeEntry& entry : nodeEntries) {
        // The first line for an id wins; later ones are only reported.
        if (placed.count(entry.id) != 0) {
            warnings.Warn(fmt::format("Dock layout: node 0x{:08X} appears twice", entry.id));
            continue;
        }
        // A node with parent 0 starts its own tree at depth 0.
        Placed where{nullptr, entry.id, 0};
        DockNode* parent = nullptr;
        if (entry.parent != 0) {
            const auto found = placed.find(entry.parent);
            // The parent's line has not come yet, or had no place itself. The node is reported and
            // kept out of placed, so its own children are reported the same way.
            if (found == placed.end()) {
                warnings.Warn(fmt::format("Dock layout: node 0x{:08X} has no valid place and is left out", entry.id));
                continue;
            }
            where = {nullptr, found->second.root, found->second.depth + 1};
            parent = found->second.node;
            // Below a node already left out, in a place taken or too deep: out with its tree.
            if (parent == nullptr || parent->children[entry.slot] != nullptr || where.depth > DockLayout::MaxDepth) {
                // emplace keeps the first reason recorded for a root. Example: under a parent at
                // depth MaxDepth, the child gets MaxDepth + 1 and marks its tree as too deep.
                brokenRoots.emplace(where.root, where.depth > DockLayout::MaxDepth);
                placed[entry.id] = where;
                continue;
            }
        }
        auto node = std::make_unique<DockNode>(entry.id);
        node->flags = entry.flags;
        node->splitAxis = entry.axis;
        node->ratio = entry.ratio;
        node->pos = entry.pos;
        node->size = entry.size;
        node->selectedWindow = entry.selected;
        if (parent != nullptr) {
            node->parent = parent;
            parent->children[entry.slot] = node.get();
            // Only a root keeps the dock-space and passthrough flags; any node with a parent loses
            // them.
            node->flags &= ~(DockNodeFlags_DockSpace | DockNodeFlags_PassthruCentralNode);
        }
        where.node = node.get();
        placed[entry.id] = where;
        rootOfBuilt.push_back(where.root);
        built.push_back(std::move(node));
    }
    // A node with exactly one child is a split missing its other half; a complete node has both
    // children or neither.
    for (size_t i = 0; i < built.size(); ++i)
        if ((built[i]->children[0] == nullptr) != (built[i]->children[1] == nullptr))
            brokenRoots.emplace(rootOfBuilt[i], false);
    // These warnings come in the unordered map's order, not the file's.
    for (const auto& [rootId, tooDeep] : brokenRoots) {
        const std::string why =
            tooDeep ? fmt::format("is deeper than {} levels", DockLayout::MaxDepth) : "is incomplete";
        warnings.Warn(fmt::format("Dock layout: the tree of node 0x{:08X} {} and is left out", rootId, why));
    }
    // Finish follows the reading's last warning, so its count covers the whole file.
    warnings.Finish();

    std::vector<std::unique_ptr<DockNode>> whole;
    // Nodes of dropped trees stay in built and are destroyed by clear; they only point at one
    // another, since a tree is dropped whole.
    for (size_t i = 0; i < built.size(); ++i)
        if (brokenRoots.count(rootOfBuilt[i]) == 0)
            whole.push_back(std::move(built[i]));
    built.clear();
    // Adopt gets every window line, including those naming leaves that were dropped, along with
    // the current frame count.
    host.Layout().Adopt(std::move(whole), windowEntries, GImGui->FrameCount);
    host.RefreshAll();
    nodeEntries.clear();
    windowEntries.clear();
}

void DockSettingsHandler::write(ImGuiTextBuffer& out) const
{
    // With no roots, no section is written at all.
    const auto& roots = host.Layout().Roots();
    if (roots.empty())
        return;
    std::string text = fmt::format("[{}][{}]\n", TypeName, EntryName);
    // apply treats a node whose parent line has not yet appeared as having no place, so node lines
    // must list parents before children, and all of them come before any window line.
    for (DockNode* root : roots)
        root->ForEachNode([&](const DockNode& node) { writeNode(node, text); });
    for (DockNode* root : roots)
        root->ForEachLeaf([&](const DockNode& leaf) {
            for (ImGuiID windowId : leaf.windows) {
                const auto* record = host.Layout().FindRecord(windowId);
                // A title with a line break cannot live on one line of the file.
                if (record == nullptr || record->name.find_first_of("\r\n") != std::string::npos)
                    continue;
                // Each leaf's tabs are written in the order of leaf.windows, and a window with no
                // record in the layout is left out.
                text += fmt::format("Window=0x{:08X} {}\n", leaf.id, record->name);
            }
        });
    // The blank line ends the section.
    text += "\n";
    out.append(text.c_str(), text.c_str() + text.size());
}

void DockSettingsHandler::writeNode(const DockNode& node, std::string& text)
{
    // Parent 0 marks a root, as apply expects. Optional keys appear only where they apply: Split
    // and Ratio for splits, Pos and Size for floating nodes, Selected for leaves; on reading, the
    // others fall back to NodeEntry's defaults.
    text += fmt::format("Node=0x{:08X} Parent=0x{:08X} Slot={}", node.id, node.parent ? node.parent->id : 0u,
                        node.SlotInParent());
    if (node.flags != 0)
        text += fmt::format(" Flags=0x{:X}", node.flags);
    if (node.IsSplit())
        text += fmt::format(" Split={} Ratio={}", node.splitAxis == ImGuiAxis_X ? 'X' : 'Y', node.ratio);
    if (node.IsFloating())
        text += fmt::format(" Pos={},{} Size={},{}", node.pos.x, node.pos.y, node.size.x, node.size.y);
    if (node.IsLeaf())
        text += fmt::format(" Selected=0x{:08X}", node.selectedWindow);
    text += "\n";
}

} // namespace Corvantis::GUI
