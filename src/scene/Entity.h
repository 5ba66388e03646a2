#pragma once

#include "app/platform/FileStamp.h"
#include "render/Mesh.h"
#include "render/components/MaterialRenderer.h"
#include "scene/KeptEntries.h"
#include "scene/ecs/Component.h"
#include "scene/ecs/Transform.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

// A node of the scene graph: components in order, one mesh, children in order
// and a weak link to the parent. Always owned through a shared pointer.
class Entity {
public:
    // With addDefaults the entity gets a transform and a material renderer.
    Entity(std::string name, std::string uuid, bool addDefaults);
    Entity(std::string name, bool addDefaults);
    // Releases the subtree without one nested call per level, so that a hierarchy
    // of any depth can be destroyed.
    ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Called on the future parent; self is the shared pointer owning this entity.
    void AddChild(const std::shared_ptr<Entity>& self, std::shared_ptr<Entity> child);
    // Removes every occurrence; the child keeps its parent link.
    void RemoveChild(Entity* child);
    std::weak_ptr<Entity> GetParent() const { return parent; }
    bool HasParent() const { return !parent.expired(); }
    bool HasChildren() const { return !children.empty(); }

    // The per-frame work of this entity and its subtree, parents before their
    // children; an entity without a transform is skipped together with its
    // descendants. Walks the tree without recursion, so any depth is safe.
    void Update();
    // Recomputes the model matrices of this entity and of its whole subtree.
    void UpdateTransform();

    // Placement through the transform, rotations as Euler angles in degrees.
    // Setters only mark the transform dirty; without a transform they do nothing
    // and the getters give the neutral placement. A vector holding a number that
    // is not finite (an inspector's 1e39, a body that blew up) is refused and the
    // old value kept: the placement must stay one that can be saved.
    glm::vec3 GetPosition() const;
    glm::vec3 GetRotation() const;
    glm::vec3 GetScale() const;
    void SetPosition(const glm::vec3& position);
    void SetRotation(const glm::vec3& degrees);
    void SetScale(const glm::vec3& scale);

    // Refuses a second component of the same type unless the type allows several,
    // and adds missing dependencies (one level deep) before the component.
    void AddComponent(std::shared_ptr<Corvantis::ECS::Component> component);
    // Refused while some component depends on the removed one's name.
    void RemoveComponent(Corvantis::ECS::Component* component);

    // The first component whose dynamic type is T or derives from it.
    template <typename T>
    T* GetComponent() const
    {
        for (const auto& component : components) {
            if (auto* match = dynamic_cast<T*>(component.get()))
                return match;
        }
        return nullptr;
    }

    int siblingIndex = 0;
    std::string name;
    std::string uuid;
    Mesh mesh;
    std::vector<std::shared_ptr<Corvantis::ECS::Component>> components;
    std::weak_ptr<Entity> parent;
    std::vector<std::shared_ptr<Entity>> children;
    // What loading could not use, written back unchanged by the next save: the
    // records of components whose type is not registered, and the entries of
    // "entities" whose files did not load.
    Corvantis::Project::KeptEntries keptComponents;
    Corvantis::Project::KeptEntries keptChildren;
    // What the entity's file was when it was last read or written whole, so that a
    // save tells whether the file would change without reading it; kept by
    // SceneSerializer.
    Corvantis::Platform::FileStamp fileStamp;

private:
    void updateComponentsAndMatrix(Corvantis::ECS::Transform& transform);
    void drawMesh(const Corvantis::ECS::Transform& transform);
};
