#include "editor/Details.h"

#include "app/gui/DragPayload.h"
#include "scene/Entity.h"
#include "scene/ecs/Component.h"

#include <imgui.h>

#include <algorithm>

namespace Corvantis::GUI {

namespace {

using Payload = DragPayload<Details::ReorderPayloadData>;

constexpr const char* RemovePopup = "Remove Component";
constexpr const char* RemoveLabel = ICON_CI_TRASH " Remove";
constexpr const char* AddLabel = ICON_CI_ADD " Add Component";

// Whether the payload names the component at its index in this entity's list.
bool namesComponentOf(const Entity& entity, const Details::ReorderPayloadData& payload)
{
    if (payload.index < 0 || static_cast<std::size_t>(payload.index) >= entity.components.size())
        return false;
    const auto& component = entity.components[static_cast<std::size_t>(payload.index)];
    return component != nullptr && payload.HasKey(component->id);
}

float buttonWidth(const char* label) { return ImGui::CalcTextSize(label).x + 2.0f * ImGui::GetStyle().FramePadding.x; }

} // namespace

void Details::Draw()
{
    const auto entity = target.lock();
    // Nothing selected (or the entity is gone): the inspector closes itself.
    if (entity == nullptr) {
        open = false;
        return;
    }
    // Undocked at first use: down the right side of the main window.
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 size(420.0f, std::max(viewport->WorkSize.y - 150.0f, 200.0f));
    ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + std::max(viewport->WorkSize.x - size.x - 20.0f, 0.0f),
                                   viewport->WorkPos.y + 112.0f),
                            ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
    // Selecting opens the inspector; the hierarchy keeps the keyboard and the drag.
    if (Window::BeginWindow(Title, &open, ImGuiWindowFlags_NoFocusOnAppearing)) {
        ImGui::TextUnformatted(entity->name.c_str());
        ImGui::Separator();
        // The count is read again every time: an inspector may change the list.
        for (std::size_t c = 0; c < entity->components.size(); ++c)
            drawComponent(*entity, c);
        applyPendingMove(*entity);
        drawAddButton();
        drawRemovePopup(*entity);
        addComponentDialog.Draw();
    }
    Window::EndWindow(Title);
}

void Details::SetTarget(const std::shared_ptr<Entity>& entity)
{
    if (entity != target.lock()) {
        pendingMove.reset();
        componentToRemove.reset();
        removeRequested = false;
    }
    target = entity;
    addComponentDialog.SetTarget(entity);
}

void Details::drawComponent(Entity& entity, std::size_t index)
{
    // A copy, so the component lives through its own inspector whatever it does.
    const std::shared_ptr<ECS::Component> component = entity.components[index];
    if (component == nullptr)
        return;
    ImGui::PushID(component.get());
    const bool expanded = ImGui::CollapsingHeader(component->name.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
    // Components that cannot be removed keep their place: no dragging, no drops.
    if (component->removable) {
        dragSource(*component, index);
        dropTarget(entity, index);
    }
    if (expanded) {
        component->DrawInspector(&entity);
        if (component->removable)
            drawRemoveButton(component);
    }
    ImGui::Separator();
    ImGui::PopID();
}

void Details::dragSource(const ECS::Component& component, std::size_t index)
{
    if (!ImGui::BeginDragDropSource())
        return;
    Payload::Set(ReorderPayload, ReorderPayloadData::Make(index, component.id));
    ImGui::Text("Moving %s", component.name.c_str());
    ImGui::EndDragDropSource();
}

void Details::dropTarget(const Entity& entity, std::size_t index)
{
    const auto payload = Payload::Peek(ReorderPayload);
    if (!payload || static_cast<std::size_t>(payload->index) == index || !ImGui::BeginDragDropTarget())
        return;
    if (namesComponentOf(entity, *payload) && ImGui::AcceptDragDropPayload(ReorderPayload))
        pendingMove = PendingMove{*payload, static_cast<std::int32_t>(index)};
    ImGui::EndDragDropTarget();
}

void Details::drawRemoveButton(const std::shared_ptr<ECS::Component>& component)
{
    // Right-aligned: the button ends at the window's right edge.
    const float width = buttonWidth(RemoveLabel);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(ImGui::GetContentRegionAvail().x - width, 0.0f));
    if (ImGui::Button(RemoveLabel)) {
        removeRequested = true;
        componentToRemove = component;
    }
}

void Details::drawAddButton()
{
    ImGui::Spacing();
    const float width = buttonWidth(AddLabel);
    ImGui::SetCursorPosX(std::max((ImGui::GetWindowWidth() - width) * 0.5f, ImGui::GetStyle().WindowPadding.x));
    if (ImGui::Button(AddLabel))
        addComponentDialog.open = true;
}

// Dragging down places the component after the target, dragging up before it.
void Details::applyPendingMove(Entity& entity)
{
    if (!pendingMove)
        return;
    const PendingMove move = *pendingMove;
    pendingMove.reset();
    auto& components = entity.components;
    if (!namesComponentOf(entity, move.payload) || move.to < 0 ||
        static_cast<std::size_t>(move.to) >= components.size())
        return;
    const auto from = components.begin() + move.payload.index;
    auto moved = *from;
    components.erase(from);
    components.insert(components.begin() + move.to, std::move(moved));
}

void Details::drawRemovePopup(Entity& entity)
{
    if (!Window::BeginModal(RemovePopup, &removeRequested, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    const auto component = componentToRemove.lock();
    const bool held = component != nullptr &&
        std::find(entity.components.begin(), entity.components.end(), component) != entity.components.end();
    if (!held) {
        componentToRemove.reset();
        Window::CloseModal(&removeRequested);
        Window::EndModal(RemovePopup);
        return;
    }
    ImGui::Text("Are you sure you want to remove: %s?", component->name.c_str());
    if (ImGui::Button("Cancel")) {
        componentToRemove.reset();
        Window::CloseModal(&removeRequested);
    }
    ImGui::SameLine();
    if (ImGui::Button("Confirm")) {
        // Refused, with the entity's own log line, while another component depends on it.
        entity.RemoveComponent(component.get());
        componentToRemove.reset();
        Window::CloseModal(&removeRequested);
    }
    Window::EndModal(RemovePopup);
}

} // namespace Corvantis::GUI
