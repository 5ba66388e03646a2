/*
 * Draws the hierarchy window each frame and keeps the editor's entity selection. Draw runs in a
 * fixed order: expired selections are dropped, the tree is drawn from HierarchyRows through a list
 * clipper, drops queued while drawing are applied to the sibling vectors only after the tree is
 * done, and then come the context menu, the three modal popups, key handling and the footer. Menu
 * items and keys only set the createRequested, renameRequested and deleteRequested flags that are
 * passed to the modals. The selection is a list of weak pointers, and selectOnly and
 * ClearSelection keep the inspector and the edit view's target in step with it.
 */
#include "editor/Hierarchy.h"

#include "app/Application.h"
#include "app/FrameScheduler.h"
#include "app/gui/DragPayload.h"
#include "app/gui/GuiManager.h"
#include "app/gui/Window.h"
#include "editor/Details.h"
#include "editor/EditView.h"
#include "scene/Entity.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <optional>

using Corvantis::GUI::Window;
using Payload = Corvantis::GUI::DragPayload<Hierarchy::ReorderPayloadData>;

namespace {

constexpr const char* ContextMenuId = "EntityRMBContextMenu";
constexpr const char* CreatePopup = "Create Entity";
constexpr const char* RenamePopup = "Rename Entity";
constexpr const char* DeletePopup = "Delete Entity";
constexpr const char* DefaultName = "New Entity";
constexpr const char* EmptyNameHint = "Invalid name! Name cannot be empty.";
const ImVec4 WarningColour(0.9f, 0.49f, 0.5f, 1.0f);
constexpr ImU32 FooterColour = 0xAA26231E;

// The footer is at least 18 pixels tall: with a 13-pixel text line, 13 + 4 = 17 is raised to 18,
// and with a 16-pixel line it is 20.
float footerHeight() { return std::max(18.0f, ImGui::GetTextLineHeight() + 4.0f); }

// The active scene, kept alive for as long as the caller draws it.
std::shared_ptr<Scene> activeScene() { return Application::Get().sceneManager.GetActiveScene(); }

// The entity that a payload names in a sibling list, or null when its index is
// out of range or another entity holds that place.
const std::shared_ptr<Entity>* payloadEntity(const std::vector<std::shared_ptr<Entity>>& siblings,
                                             const Hierarchy::ReorderPayloadData& payload)
{
    if (payload.index < 0 || static_cast<std::size_t>(payload.index) >= siblings.size())
        return nullptr;
    const auto& candidate = siblings[static_cast<std::size_t>(payload.index)];
    // The UUID check refuses a drop on a row of another sibling list where the same index holds a
    // different entity.
    return candidate != nullptr && payload.HasKey(candidate->uuid) ? &candidate : nullptr;
}

} // namespace

Hierarchy::Hierarchy(Corvantis::GUI::Details& inspector) : inspector(inspector) {}

void Hierarchy::Draw()
{
    ImGui::SetNextWindowPos(ImVec2(220.0f, 112.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(475.0f, 760.0f), ImGuiCond_FirstUseEver);
    // The tree scrolls inside its own child, so the footer stays in place.
    if (Window::BeginWindow(Title, nullptr, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        const auto scene = activeScene();
        // Expired entries are dropped first, so the footer and the delete prompt count only
        // entities that still live.
        dropExpiredSelection();
        drawTree();
        // Drops are queued during drawTree and applied here, after the clipper loop, so no sibling
        // vector is reordered while its rows are still being resolved and drawn.
        applyPendingMove();
        drawContextMenu();
        drawCreatePopup();
        drawRenamePopup();
        drawDeletePopup();
        handleKeys();
        // Only the scene's root entities are counted; children are not included.
        drawFooter(scene ? scene->GetEntities().size() : 0);
    }
    Window::EndWindow(Title);
}

void Hierarchy::ClearSelection()
{
    selection.clear();
    inspector.SetTarget(nullptr);
    inspector.open = false;
    if (EditView* view = Application::Get().editView.get())
        view->target.reset();
}

void Hierarchy::SelectByUUID(const std::string& uuid)
{
    const auto scene = activeScene();
    if (!scene)
        return;
    // Only the root list is searched, so a child's UUID finds nothing.
    for (const auto& entity : scene->GetEntities()) {
        if (entity != nullptr && entity->uuid == uuid) {
            selectOnly(entity);
            // drawTree forces this row into the clipper, centres it and then resets the flag, so
            // the scroll happens once.
            scrollToSelection = true;
            return;
        }
    }
}

void Hierarchy::SetExpanded(const Entity& entity, bool show)
{
    // insert reports whether the entity was new and erase how many it removed, so the rows are
    // rebuilt only when the shown state really changes.
    const bool changed = show ? expanded.insert(&entity).second : expanded.erase(&entity) > 0;
    if (changed)
        rows.Invalidate();
}

std::vector<std::shared_ptr<Entity>>* Hierarchy::getSiblings(const std::shared_ptr<Entity>& entity)
{
    if (entity == nullptr)
        return nullptr;
    // When the parent has expired, the lookup falls through to the root list, which may not hold
    // the entity; callers check membership themselves.
    if (const auto parent = entity->parent.lock())
        return &parent->children;
    const auto scene = activeScene();
    return scene ? &scene->GetEntities() : nullptr;
}

void Hierarchy::drawTree()
{
    // Rebuilds the row list only when the scene, a sibling list or a resolved row has changed.
    rows.Update(activeScene(), expanded);
    // Once no reorder payload is in flight the drag has ended, so the dragged row stops being
    // forced on screen.
    if (!Payload::Peek(ReorderPayload))
        dragged = nullptr;

    const ImGuiStyle& style = ImGui::GetStyle();
    // The child leaves room for the footer painted over the window's bottom edge. For example, 700
    // available, an 18-pixel footer, padding 8 and spacing 4 give 700 - 10 - 4 = 686. The max
    // keeps it at least one line tall, since BeginChild treats zero or a negative height as "fill
    // the window".
    const float treeHeight =
        ImGui::GetContentRegionAvail().y - (footerHeight() - style.WindowPadding.y) - style.ItemSpacing.y;
    if (ImGui::BeginChild("EntityTree", ImVec2(0.0f, std::max(treeHeight, ImGui::GetTextLineHeight())))) {
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(rows.Size()));
        // Forced ranges must be set before the clipper's first Step.
        forceRows(clipper);
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                const auto index = static_cast<std::size_t>(i);
                // A row whose entity has moved since is left blank; the rows are
                // built again for the next frame, which is drawn at once.
                if (const auto entity = rows.Resolve(index)) {
                    drawRow(rows[index], entity);
                } else {
                    // The blank keeps the row's place, so the rows after it stay where the clipper
                    // expects them.
                    ImGui::Dummy(ImVec2(0.0f, ImGui::GetFontSize()));
                    Corvantis::FrameScheduler::Get().RequestFrame();
                }
            }
        }
        scrollWhileDragging();
    }
    ImGui::EndChild();
    // Cleared every frame, so a scroll asked for by SelectByUUID is attempted in this one frame
    // only.
    scrollToSelection = false;
}

// A row dragged near the tree's top or bottom edge scrolls the tree, so that it
// can be dropped on rows that were off screen.
void Hierarchy::scrollWhileDragging() const
{
    if (dragged == nullptr)
        return;
    // This runs inside the tree's child, so the position and size here are the child's, not the
    // whole window's.
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const ImVec2 min = ImGui::GetWindowPos();
    const ImVec2 max(min.x + ImGui::GetWindowWidth(), min.y + ImGui::GetWindowHeight());
    // With a 16-pixel font the band is 24 pixels at each edge and the tree scrolls 8 pixels per
    // frame, clamped to 0 and to the maximum scroll.
    const float edge = ImGui::GetFontSize() * 1.5f;
    if (mouse.x < min.x || mouse.x > max.x)
        return;
    const float step = ImGui::GetFontSize() * 0.5f;
    if (mouse.y < min.y + edge)
        ImGui::SetScrollY(std::max(ImGui::GetScrollY() - step, 0.0f));
    else if (mouse.y > max.y - edge)
        ImGui::SetScrollY(std::min(ImGui::GetScrollY() + step, ImGui::GetScrollMaxY()));
}

void Hierarchy::forceRows(ImGuiListClipper& clipper) const
{
    const Entity* scrolledTo = scrollToSelection ? primarySelection().get() : nullptr;
    for (const Entity* entity : {dragged, scrolledTo}) {
        // Find returns Size() for an entity without a row, and a null entry maps to Size() too, so
        // neither forces anything.
        const std::size_t index = entity ? rows.Find(entity) : rows.Size();
        if (index < rows.Size())
            clipper.ForceDisplayRangeByIndices(static_cast<int>(index), static_cast<int>(index) + 1);
    }
}

void Hierarchy::drawRow(const HierarchyRows::Row& row, const std::shared_ptr<Entity>& entity)
{
    // An empty name is shown as the default name; the entity's own name stays empty.
    const std::string shown = entity->name.empty() ? std::string(DefaultName) : entity->name;
    // The index keeps rows of equal names apart; the name is shown as it is.
    const std::string label = shown + "##" + std::to_string(row.index);
    const float indent = static_cast<float>(row.depth) * ImGui::GetStyle().IndentSpacing;
    // Resolve has just confirmed that the entity sits at row.index, so this keeps siblingIndex
    // true for every drawn row.
    entity->siblingIndex = row.index;

    ImGui::PushID(entity.get());
    if (indent > 0.0f)
        ImGui::Indent(indent);
    // NoTreePushOnOpen keeps the tree flat: depth comes from the manual Indent above, and nothing
    // is pushed that would need a TreePop.
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_OpenOnDoubleClick |
        ImGuiTreeNodeFlags_SpanAvailWidth | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (row.leaf)
        flags |= ImGuiTreeNodeFlags_Leaf;
    if (isSelected(entity.get()))
        flags |= ImGuiTreeNodeFlags_Selected;
    const bool wasOpen = !row.leaf && expanded.contains(entity.get());
    // Set every frame with Always, so the expanded set, not ImGui's stored state, decides whether
    // the arrow is open.
    if (!row.leaf)
        ImGui::SetNextItemOpen(wasOpen, ImGuiCond_Always);
    // The label's hash is the row's id; the name is drawn whole, "##" and "%" included.
    const bool open =
        ImGui::TreeNodeBehavior(ImGui::GetID(label.c_str()), flags, shown.c_str(), shown.c_str() + shown.size());
    // A differing result means the arrow or a double click toggled the row this frame.
    if (!row.leaf && open != wasOpen)
        SetExpanded(*entity, open);
    dragSource(row, *entity);
    dropTarget(row, entity);
    handleRowClicks(entity);
    if (scrollToSelection && entity == primarySelection())
        ImGui::SetScrollHereY(0.5f);
    if (indent > 0.0f)
        ImGui::Unindent(indent);
    ImGui::PopID();
}

void Hierarchy::dragSource(const HierarchyRows::Row& row, const Entity& entity)
{
    if (!ImGui::BeginDragDropSource())
        return;
    Payload::Set(ReorderPayload, ReorderPayloadData::Make(static_cast<std::size_t>(row.index), entity.uuid));
    ImGui::Text("Moving %s", entity.name.c_str());
    ImGui::EndDragDropSource();
    // Set on every frame the source is active, so forceRows keeps the row drawn for as long as the
    // drag lasts.
    dragged = &entity;
}

void Hierarchy::dropTarget(const HierarchyRows::Row& row, const std::shared_ptr<Entity>& entity)
{
    const auto payload = Payload::Peek(ReorderPayload);
    // A row at the payload's own index is skipped, so dropping a row on itself does nothing.
    if (!payload || payload->index == row.index || !ImGui::BeginDragDropTarget())
        return;
    // Only a row of the dragged entity's own sibling list takes the drop; any
    // other row is no target at all (and is not highlighted as one).
    const auto* siblings = getSiblings(entity);
    if (siblings != nullptr && payloadEntity(*siblings, *payload) != nullptr &&
        ImGui::AcceptDragDropPayload(ReorderPayload))
        pendingMoves.push_back({entity, *payload});
    ImGui::EndDragDropTarget();
}

void Hierarchy::handleRowClicks(const std::shared_ptr<Entity>& entity)
{
    // IsItemToggledOpen keeps a click on the arrow from changing the selection.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left) && !ImGui::IsItemToggledOpen()) {
        if (ImGui::GetIO().KeyCtrl) {
            // Ctrl adds or removes the row without moving the inspector or the gizmo to it.
            toggleSelected(entity);
        } else {
            selectOnly(entity);
            // The animation editor takes over the driver of the entity's first
            // animation player, if it holds one.
            GuiManager::Get().animation.TakeDriverFrom(*entity);
        }
    }
    // The context menu acts on the selection: a right click on a row outside it
    // selects that row first.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right) && !isSelected(entity.get()))
        selectOnly(entity);
}

// Dragging down places the entity after the target, dragging up before it.
void Hierarchy::applyPendingMove()
{
    // Each move is checked again, since an earlier move this frame may have shifted the list or
    // the target may be gone.
    for (const PendingMove& move : pendingMoves) {
        const auto target = move.target.lock();
        auto* siblings = getSiblings(target);
        if (siblings == nullptr || payloadEntity(*siblings, move.payload) == nullptr)
            continue;
        const auto to = std::find(siblings->begin(), siblings->end(), target);
        if (to == siblings->end())
            continue;
        // toIndex is taken before the erase. Dragging down, A at 0 onto C at 2 in [A,B,C,D]: the
        // erase gives [B,C,D] and the insert at 2 gives [B,C,A,D]. Dragging up, D at 3 onto B at
        // 1: the erase gives [A,B,C] and the insert at 1 gives [A,D,B,C].
        const auto toIndex = to - siblings->begin();
        // payloadEntity has just checked that this index is in range and holds the dragged entity.
        const auto from = siblings->begin() + move.payload.index;
        auto moved = *from;
        siblings->erase(from);
        siblings->insert(siblings->begin() + toIndex, std::move(moved));
        rows.Invalidate();
    }
    pendingMoves.clear();
}

void Hierarchy::handleKeys()
{
    // Keys never act while a field is being edited or a popup is up.
    if (selection.empty() || ImGui::IsAnyItemActive() ||
        ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
        return;
    // Escape works even when the window is not focused; Delete and F2 below need focus on the
    // window or its tree.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
        ClearSelection();
        return;
    }
    if (!ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows))
        return;
    // Passing false turns off key repeat, so holding the key sets the flag once. Draw has already
    // run the popups this frame, so they see the flag from the next frame on.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Delete), false))
        deleteRequested = true;
    if (ImGui::IsKeyPressed(GLFW_KEY_F2, false))
        renameRequested = true;
}

void Hierarchy::drawContextMenu()
{
    // A right click anywhere in the window, over a row or not.
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Right) &&
        ImGui::IsWindowHovered(ImGuiHoveredFlags_RootAndChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByPopup))
        ImGui::OpenPopup(ContextMenuId);
    if (!ImGui::BeginPopup(ContextMenuId))
        return;
    // Disabled without an active scene, since there is nowhere to add the entity.
    if (ImGui::MenuItem("Create Entity", nullptr, false, activeScene() != nullptr))
        createRequested = true;
    if (!selection.empty()) {
        if (ImGui::MenuItem("Rename", "F2"))
            renameRequested = true;
        if (ImGui::MenuItem("Delete", "Delete"))
            deleteRequested = true;
    }
    ImGui::EndPopup();
}

bool Hierarchy::drawNameForm(const char* fieldLabel, const char* confirmLabel, bool* requested, bool canConfirm)
{
    if (ImGui::IsWindowAppearing())
        ImGui::SetKeyboardFocusHere();
    // With EnterReturnsTrue, enter is true only on the frame Enter is pressed.
    const bool enter = ImGui::InputText(fieldLabel, &nameBuffer,
                                        ImGuiInputTextFlags_AutoSelectAll | ImGuiInputTextFlags_EnterReturnsTrue);
    bool confirmed = false;
    if (ImGui::Button("Cancel")) {
        nameBuffer.clear();
        Window::CloseModal(requested);
    }
    ImGui::SameLine();
    // With an empty name, or when canConfirm is false, the popup stays open and nothing is
    // confirmed, whether by the button or by Enter.
    if ((ImGui::Button(confirmLabel) || enter) && !nameBuffer.empty() && canConfirm) {
        confirmed = true;
        Window::CloseModal(requested);
    }
    if (nameBuffer.empty())
        ImGui::TextColored(WarningColour, "%s", EmptyNameHint);
    return confirmed;
}

void Hierarchy::drawCreatePopup()
{
    if (!Window::BeginModal(CreatePopup, &createRequested, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    if (ImGui::IsWindowAppearing()) {
        // Taken once when the popup appears: the child goes under the entity selected first at
        // that moment, or at the root when nothing was selected.
        createParent = primarySelection();
        // AutoSelectAll selects this default, so typing replaces it.
        nameBuffer = DefaultName;
    }
    if (const auto parent = createParent.lock())
        ImGui::Text("Creating child entity for %s", parent->name.c_str());
    if (drawNameForm("Name", "Create", &createRequested, true)) {
        createEntity(nameBuffer);
        nameBuffer.clear();
    }
    Window::EndModal(CreatePopup);
}

void Hierarchy::drawRenamePopup()
{
    if (!Window::BeginModal(RenamePopup, &renameRequested, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    if (ImGui::IsWindowAppearing()) {
        const auto primary = primarySelection();
        nameBuffer = primary ? primary->name : std::string();
    }
    // Only the first selected entity is renamed; without a selection nothing is.
    if (drawNameForm("New Name", "Confirm", &renameRequested, !selection.empty())) {
        // Looked up again on confirm, so nothing is renamed if the entity has expired meanwhile.
        if (const auto primary = primarySelection())
            primary->name = nameBuffer;
        nameBuffer.clear();
    }
    Window::EndModal(RenamePopup);
}

void Hierarchy::drawDeletePopup()
{
    if (!Window::BeginModal(DeletePopup, &deleteRequested, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    const auto primary = primarySelection();
    // Without a live first entry there is nothing to ask about, so the popup closes at once.
    if (primary == nullptr) {
        Window::CloseModal(&deleteRequested);
        Window::EndModal(DeletePopup);
        return;
    }
    if (selection.size() == 1)
        ImGui::TextColored(WarningColour, "Are you sure you want to delete %s?", primary->name.c_str());
    else
        ImGui::TextColored(WarningColour, "Are you sure you want to delete %zu entities?", selection.size());
    if (ImGui::Button("Cancel"))
        Window::CloseModal(&deleteRequested);
    ImGui::SameLine();
    if (ImGui::Button("Confirm")) {
        deleteSelection();
        Window::CloseModal(&deleteRequested);
    }
    Window::EndModal(DeletePopup);
}

void Hierarchy::drawFooter(std::size_t rootCount) const
{
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const float height = footerHeight();
    // Painted on the window's draw list over its bottom strip, below the tree's child.
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(pos.x, pos.y + size.y - height),
                                              ImVec2(pos.x + size.x, pos.y + size.y), FooterColour);
    // Centres the text in the strip: with an 18-pixel footer and a 13-pixel line, the text starts
    // 2.5 pixels below the strip's top.
    ImGui::SetCursorPos(ImVec2(4.0f, size.y - height + (height - ImGui::GetTextLineHeight()) * 0.5f));
    if (selection.empty())
        ImGui::Text("Entities: %zu", rootCount);
    else
        ImGui::Text("Selected Entities: %zu / %zu", selection.size(), rootCount);
}

void Hierarchy::selectOnly(const std::shared_ptr<Entity>& entity)
{
    selection.assign(1, entity);
    inspector.SetTarget(entity);
    inspector.open = true;
    if (EditView* view = Application::Get().editView.get())
        view->target = entity;
}

void Hierarchy::toggleSelected(const std::shared_ptr<Entity>& entity)
{
    // Entries are compared through lock, so an expired entry never matches a live entity.
    const auto found = std::find_if(selection.begin(), selection.end(),
                                    [&entity](const auto& entry) { return entry.lock() == entity; });
    if (found != selection.end())
        selection.erase(found);
    else
        selection.push_back(entity);
}

bool Hierarchy::isSelected(const Entity* entity) const
{
    // A linear scan per call; drawRow makes one call for each drawn row.
    return std::any_of(selection.begin(), selection.end(),
                       [entity](const auto& entry) { return entry.lock().get() == entity; });
}

std::shared_ptr<Entity> Hierarchy::primarySelection() const
{
    return selection.empty() ? nullptr : selection.front().lock();
}

void Hierarchy::dropExpiredSelection()
{
    std::erase_if(selection, [](const auto& entry) { return entry.expired(); });
}

void Hierarchy::createEntity(const std::string& name)
{
    if (name.empty())
        return;
    auto entity = std::make_shared<Entity>(name, true);
    rows.Invalidate();
    if (const auto parent = createParent.lock()) {
        parent->AddChild(parent, std::move(entity));
        // The parent is expanded so that the new child shows at once.
        SetExpanded(*parent, true);
        return;
    }
    if (const auto scene = activeScene())
        scene->AddEntity(std::move(entity));
}

void Hierarchy::deleteSelection()
{
    const auto scene = activeScene();
    for (const auto& entry : selection) {
        const auto entity = entry.lock();
        if (entity == nullptr)
            continue;
        // A child is removed from its parent's list and a root from the scene's list; with no
        // active scene, a root is left in place.
        if (const auto parent = entity->parent.lock())
            parent->RemoveChild(entity.get());
        else if (scene)
            scene->RemoveEntity(entity);
    }
    rows.Invalidate();
    // ClearSelection also closes the inspector and resets the gizmo, which pointed at a deleted
    // entity.
    ClearSelection();
}
