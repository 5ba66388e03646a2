#pragma once

#include "render/components/Light2D.h"
#include "scene/Entity.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One level of the game: its root entities in order and, while it is the active
// scene, the 2D lights its meshes are lit with. Copies share the root entities.
class Scene {
public:
    Scene(std::string name, std::string uuid);

    // No test for an entity that is already there.
    void AddEntity(std::shared_ptr<Entity> entity);
    // Removes the first root that is this entity; children are detached through
    // their parent instead. A removed root's lights leave the light list with it.
    void RemoveEntity(Entity* entity);
    void RemoveEntity(const std::shared_ptr<Entity>& entity);
    // The owning pointer of an entity anywhere in the tree (depth first, parents
    // before their children), or empty.
    std::shared_ptr<Entity> GetEntity(Entity* entity) const;
    std::vector<std::shared_ptr<Entity>>& GetEntities() { return entities; }
    // The entries of the scene file's "entities" whose files did not load, which
    // the next save writes back unchanged.
    Corvantis::Project::KeptEntries& GetKeptEntries() { return keptEntries; }

    // The list holds weak references: a light whose component is gone is never
    // handed out again, even when nothing took it off the list.
    void AddLight(const std::shared_ptr<Corvantis::ECS::Light2D>& light);
    // Removes the first entry that is this light.
    void RemoveLight(const Corvantis::ECS::Light2D* light);
    // The lights still alive, in list order; the copy keeps them alive while used.
    std::vector<std::shared_ptr<Corvantis::ECS::Light2D>> GetLights() const;

    const std::string& GetName() const { return name; }
    const std::string& GetUUID() const { return uuid; }

    // A digest of the files that saving the scene would write; see SceneSerializer.
    using Form = std::array<std::uint64_t, 2>;
    // The scene's form when its files were last read whole or written (none for a
    // scene never read or written, such as a new one). Kept by SceneSerializer, so
    // that a scene nobody changed since is not written again. Components derive
    // their values when read as their updates would, so the form read holds them
    // and updates that change nothing else leave it as it is.
    const std::optional<Form>& GetStoredForm() const { return storedForm; }
    void SetStoredForm(std::optional<Form> form) { storedForm = form; }

    void Update();

private:
    void removeLightsOf(const Entity& entity);

    std::string name;
    std::string uuid;
    std::vector<std::shared_ptr<Entity>> entities;
    Corvantis::Project::KeptEntries keptEntries;
    std::vector<std::weak_ptr<Corvantis::ECS::Light2D>> lights;
    std::optional<Form> storedForm;
};
