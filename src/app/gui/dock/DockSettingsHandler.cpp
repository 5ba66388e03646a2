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
#include <unordered_set>

namespace Corvantis::GUI {

namespace {
constexpr int KnownFlags = DockNodeFlags_DockSpace | DockNodeFlags_CentralNode | DockNodeFlags_PassthruCentralNode;

bool parseId(std::string_view text, ImGuiID& id)
{
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data() + 2, end, id, 16);
    return result.ec == std::errc() && result.ptr == end;
}

bool parseFloat(std::string_view text, float& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

bool parsePair(std::string_view text, ImVec2& value)
{
    const size_t comma = text.find(',');
    return comma != std::string_view::npos && parseFloat(text.substr(0, comma), value.x) &&
        parseFloat(text.substr(comma + 1), value.y);
}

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

void warnLine(const char* line) { spdlog::warn("Ignoring a malformed line in the dock layout: \"{}\"", line); }
} // namespace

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

DockSettingsHandler& DockSettingsHandler::of(ImGuiSettingsHandler* handler)
{
    return *static_cast<DockSettingsHandler*>(handler->UserData);
}

void DockSettingsHandler::clearAll(ImGuiContext*, ImGuiSettingsHandler* handler) { of(handler).host.Layout().Clear(); }

void DockSettingsHandler::readInit(ImGuiContext*, ImGuiSettingsHandler* handler)
{
    DockSettingsHandler& self = of(handler);
    self.nodeEntries.clear();
    self.windowEntries.clear();
}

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
    const bool parsed = std::strncmp(line, "Node=", 5) == 0 ? self.parseNode(line)
        : std::strncmp(line, "Window=", 7) == 0             ? self.parseWindow(line)
                                                            : false;
    if (!parsed)
        warnLine(line);
}

void DockSettingsHandler::applyAll(ImGuiContext*, ImGuiSettingsHandler* handler) { of(handler).apply(); }

void DockSettingsHandler::writeAll(ImGuiContext*, ImGuiSettingsHandler* handler, ImGuiTextBuffer* out)
{
    of(handler).write(*out);
}

// Key=value words; unknown keys are skipped so later versions can add some.
bool DockSettingsHandler::parseNode(const char* line)
{
    NodeEntry entry;
    bool hasId = false;
    std::string_view rest(line);
    while (!rest.empty()) {
        const size_t space = rest.find(' ');
        const std::string_view word = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        if (word.empty())
            continue;
        const size_t equals = word.find('=');
        if (equals == std::string_view::npos)
            return false;
        const std::string_view key = word.substr(0, equals);
        const std::string_view value = word.substr(equals + 1);
        bool ok = true;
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
            ok = parsePair(value, entry.pos);
        else if (key == "Size")
            ok = parsePair(value, entry.size) && entry.size.x >= 0.0f && entry.size.y >= 0.0f;
        else if (key == "Selected")
            ok = parseId(value, entry.selected);
        if (!ok)
            return false;
    }
    if (!hasId)
        return false;
    nodeEntries.push_back(entry);
    return true;
}

bool DockSettingsHandler::parseWindow(const char* line)
{
    const std::string_view text(line + 7);
    const size_t space = text.find(' ');
    ImGuiID leaf = 0;
    if (space == std::string_view::npos || space + 1 >= text.size() || !parseId(text.substr(0, space), leaf))
        return false;
    windowEntries.emplace_back(leaf, std::string(text.substr(space + 1)));
    return true;
}

// Links the nodes read into trees and hands the whole trees over; a tree with a
// split missing a child, a node under an unknown parent or a taken place is left out.
void DockSettingsHandler::apply()
{
    std::vector<std::unique_ptr<DockNode>> built;
    std::unordered_map<ImGuiID, DockNode*> byId;
    std::unordered_set<ImGuiID> brokenRoots;
    for (const NodeEntry& entry : nodeEntries) {
        DockNode* parent = nullptr;
        if (entry.parent != 0) {
            const auto found = byId.find(entry.parent);
            if (found == byId.end() || byId.count(entry.id) != 0) {
                spdlog::warn("Dock layout: node 0x{:08X} has no valid place and is left out", entry.id);
                continue;
            }
            parent = found->second;
            if (parent->children[entry.slot] != nullptr) {
                brokenRoots.insert(parent->Root()->id);
                continue;
            }
        } else if (byId.count(entry.id) != 0) {
            spdlog::warn("Dock layout: node 0x{:08X} appears twice", entry.id);
            continue;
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
            node->flags &= ~(DockNodeFlags_DockSpace | DockNodeFlags_PassthruCentralNode);
        }
        byId[entry.id] = node.get();
        built.push_back(std::move(node));
    }
    for (const auto& node : built)
        if ((node->children[0] == nullptr) != (node->children[1] == nullptr))
            brokenRoots.insert(node->Root()->id);
    for (ImGuiID rootId : brokenRoots)
        spdlog::warn("Dock layout: the tree of node 0x{:08X} is incomplete and is left out", rootId);
    std::erase_if(built,
                  [&](const std::unique_ptr<DockNode>& node) { return brokenRoots.count(node->Root()->id) != 0; });
    host.Layout().Adopt(std::move(built), windowEntries, GImGui->FrameCount);
    host.RefreshAll();
    nodeEntries.clear();
    windowEntries.clear();
}

void DockSettingsHandler::write(ImGuiTextBuffer& out) const
{
    const auto& roots = host.Layout().Roots();
    if (roots.empty())
        return;
    std::string text = fmt::format("[{}][{}]\n", TypeName, EntryName);
    for (DockNode* root : roots)
        root->ForEachNode([&](const DockNode& node) { writeNode(node, text); });
    for (DockNode* root : roots)
        root->ForEachLeaf([&](const DockNode& leaf) {
            for (ImGuiID windowId : leaf.windows) {
                const auto* record = host.Layout().FindRecord(windowId);
                // A title with a line break cannot live on one line of the file.
                if (record == nullptr || record->name.find_first_of("\r\n") != std::string::npos)
                    continue;
                text += fmt::format("Window=0x{:08X} {}\n", leaf.id, record->name);
            }
        });
    text += "\n";
    out.append(text.c_str(), text.c_str() + text.size());
}

void DockSettingsHandler::writeNode(const DockNode& node, std::string& text)
{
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
