#include "editor/Hierarchy.h"

#include "app/Application.h"
#include "editor/Details.h"
#include "editor/EditView.h"
#include "scene/Entity.h"

Hierarchy::Hierarchy(Corvantis::GUI::Details& inspector) : inspector(inspector) {}

void Hierarchy::Draw() {}

void Hierarchy::ClearSelection()
{
    selection.clear();
    inspector.SetTarget(nullptr);
    inspector.open = false;
    if (EditView* view = Application::Get().editView.get())
        view->target.reset();
}

void Hierarchy::SelectByUUID(const std::string&) {}

std::vector<std::shared_ptr<Entity>>* Hierarchy::getSiblings(const std::shared_ptr<Entity>& entity)
{
    if (entity == nullptr)
        return nullptr;
    if (const auto parent = entity->parent.lock())
        return &parent->children;
    const auto scene = Application::Get().sceneManager.GetActiveScene();
    return scene ? &scene->GetEntities() : nullptr;
}

void Hierarchy::createEntity(const std::string&) {}
