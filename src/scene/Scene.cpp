/*
 * Keeps a scene's root entities and a list of weak light references, finds entities anywhere in
 * the tree and runs each root's update in order. AddLight is called when a scene becomes active;
 * lights leave the list when removed by pointer or when their root is removed, and GetLights
 * leaves out any that have expired.
 */
#include "scene/Scene.h"

#include <algorithm>

using Corvantis::ECS::Light2D;

namespace {
// Depth first, parents before their children, without recursion.
std::shared_ptr<Entity> findInTree(const std::vector<std::shared_ptr<Entity>>& list, const Entity* wanted)
{
    // Pointers to the owning pointers avoid copying each shared_ptr during the search; roots and
    // children are pushed in reverse so the first one is visited first.
    std::vector<const std::shared_ptr<Entity>*> pending;
    for (auto entry = list.rbegin(); entry != list.rend(); ++entry)
        pending.push_back(&*entry);
    while (!pending.empty()) {
        const std::shared_ptr<Entity>& entry = *pending.back();
        pending.pop_back();
        // A copy of the owning pointer is returned, so the caller shares ownership.
        if (entry.get() == wanted)
            return entry;
        for (auto child = entry->children.rbegin(); child != entry->children.rend(); ++child)
            pending.push_back(&*child);
    }
    return nullptr;
}
} // namespace

Scene::Scene(std::string name, std::string uuid) : name(std::move(name)), uuid(std::move(uuid)) {}

void Scene::AddEntity(std::shared_ptr<Entity> entity) { entities.push_back(std::move(entity)); }

void Scene::RemoveEntity(Entity* entity)
{
    const auto found =
        std::find_if(entities.begin(), entities.end(), [entity](const auto& entry) { return entry.get() == entity; });
    if (found == entities.end())
        return;
    // The copy keeps the entity alive past the erase until its lights are taken off.
    const std::shared_ptr<Entity> removed = *found;
    entities.erase(found);
    // AddEntity accepts the same entity twice, so its lights stay while another copy is still a
    // root.
    const bool stillRoot =
        std::any_of(entities.begin(), entities.end(), [entity](const auto& entry) { return entry.get() == entity; });
    if (!stillRoot)
        removeLightsOf(*removed);
}

void Scene::RemoveEntity(const std::shared_ptr<Entity>& entity) { RemoveEntity(entity.get()); }

// An entity taken out of the scene may live on (a selection, an undo step), so
// its lights leave the list now rather than when the entity dies.
void Scene::removeLightsOf(const Entity& entity)
{
    // Only the entity's own components are looked at; lights on its descendants stay in the list.
    for (const auto& component : entity.components) {
        const auto* light = dynamic_cast<const Light2D*>(component.get());
        if (light == nullptr)
            continue;
        // An expired entry locks to null and never matches a live light.
        std::erase_if(lights, [light](const auto& entry) { return entry.lock().get() == light; });
    }
}

std::shared_ptr<Entity> Scene::GetEntity(Entity* entity) const { return findInTree(entities, entity); }

void Scene::AddLight(const std::shared_ptr<Light2D>& light) { lights.push_back(light); }

void Scene::RemoveLight(const Light2D* light)
{
    const auto found =
        std::find_if(lights.begin(), lights.end(), [light](const auto& entry) { return entry.lock().get() == light; });
    // Only the first match goes, so a light added twice stays listed once.
    if (found != lights.end())
        lights.erase(found);
}

std::vector<std::shared_ptr<Light2D>> Scene::GetLights() const
{
    std::vector<std::shared_ptr<Light2D>> live;
    live.reserve(lights.size());
    // Expired entries are skipped here but remain in the list.
    for (const auto& entry : lights) {
        if (auto light = entry.lock())
            live.push_back(std::move(light));
    }
    return live;
}

void Scene::Update()
{
    for (const auto& entity : entities)
        entity->Update();
}
