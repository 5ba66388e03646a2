/*
 * Builds entities with their default components, walks the tree each frame to run components,
 * recompute model matrices and draw meshes, converts placements between Euler degrees and the
 * stored quaternion, and adds or removes components with their dependencies. Every walk over the
 * tree (destruction, Update, UpdateTransform) uses an explicit stack instead of recursion. Setters
 * only mark the Transform dirty; the next Update recomputes the matrices of that entity's subtree
 * after its components have run. Lights reach the mesh after each draw, and the scene manager when
 * a light component is removed.
 */
#include "scene/Entity.h"

#include "app/Application.h"
#include "app/Utils.h"
#include "render/components/Light2D.h"
#include "scene/ecs/ComponentRegistry.h"

#include <glm/gtc/matrix_transform.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

using Corvantis::ECS::Component;
using Corvantis::ECS::ComponentRegistry;
using Corvantis::ECS::Transform;

namespace {
// Conversion factors between radians and degrees; NearZero is the bound below which both atan2
// arguments count as zero, where the angle they give is undefined.
constexpr float DegreesPerRadian = 57.29578f;
constexpr float RadiansPerDegree = 0.017453292f;
constexpr float NearZero = 1.1920929e-7f;

bool bothNearZero(float a, float b) { return std::abs(a) <= NearZero && std::abs(b) <= NearZero; }

// The quaternion as stored (not normalised) to Euler angles in degrees.
glm::vec3 eulerDegrees(const glm::quat& q)
{
    // X and Z each come from atan2 of two terms; when both terms vanish (pitch at ±90°), X takes
    // the whole angle from x and w and Z is set to 0. Example: a 90° turn about Z, w = z = 0.7071,
    // gives xy = 0 and xx = 1, so X = 0; Y = asin(0) = 0; zy = 1 and zx = 0, so Z = atan2(1, 0) =
    // 90°.
    const float xy = 2.0f * (q.y * q.z + q.w * q.x);
    const float xx = q.w * q.w - q.x * q.x - q.y * q.y + q.z * q.z;
    const float angleX = bothNearZero(xy, xx) ? 2.0f * std::atan2(q.x, q.w) : std::atan2(xy, xx);
    // The clamp keeps asin inside its domain when rounding on an unnormalised quaternion pushes
    // the term past ±1, which would otherwise give NaN.
    const float angleY = std::asin(std::clamp(-2.0f * (q.x * q.z - q.w * q.y), -1.0f, 1.0f));
    const float zy = 2.0f * (q.x * q.y + q.w * q.z);
    const float zx = q.w * q.w + q.x * q.x - q.y * q.y - q.z * q.z;
    const float angleZ = bothNearZero(zy, zx) ? 0.0f : std::atan2(zy, zx);
    return glm::vec3(angleX, angleY, angleZ) * DegreesPerRadian;
}

bool isFinite(const glm::vec3& value)
{
    return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

// The transform to change, or null when there is none or the value is refused.
Transform* settable(Entity& entity, const glm::vec3& value, const char* what)
{
    // The finite check comes first, so a refused value is logged even for an entity without a
    // transform.
    if (!isFinite(value)) {
        spdlog::debug("Kept the {} of entity '{}': the new one holds a number that is not finite", what, entity.name);
        return nullptr;
    }
    return entity.GetComponent<Transform>();
}

glm::quat quaternionFromDegrees(const glm::vec3& degrees)
{
    // Half angles, since a quaternion holds the sine and cosine of half the turn. Example: (0, 0,
    // 90) gives c = (1, 1, 0.7071) and s = (0, 0, 0.7071), so w = z = 0.7071 and x = y = 0, which
    // eulerDegrees turns back into (0, 0, 90).
    const glm::vec3 half = degrees * RadiansPerDegree * 0.5f;
    const glm::vec3 c(std::cos(half.x), std::cos(half.y), std::cos(half.z));
    const glm::vec3 s(std::sin(half.x), std::sin(half.y), std::sin(half.z));
    glm::quat q;
    q.w = c.x * c.y * c.z + s.x * s.y * s.z;
    q.x = s.x * c.y * c.z - c.x * s.y * s.z;
    q.y = c.x * s.y * c.z + s.x * c.y * s.z;
    q.z = c.x * c.y * s.z - s.x * s.y * c.z;
    return q;
}
} // namespace

Entity::Entity(std::string name, std::string uuid, bool addDefaults) : name(std::move(name)), uuid(std::move(uuid))
{
    // Each default is made through the registry by name with a fresh UUID and goes through
    // AddComponent, so its own dependencies are added as well.
    if (addDefaults) {
        auto& registry = ComponentRegistry::Get();
        for (const char* typeName : {"Transform", "Material Renderer"})
            AddComponent(registry.Create(typeName, Utils::GenerateUUID()));
    }
    // The first update computes the model matrix; the mesh is not drawn from here,
    // so building an entity never needs a GL context.
    if (Transform* transform = GetComponent<Transform>())
        updateComponentsAndMatrix(*transform);
}

Entity::Entity(std::string name, bool addDefaults) : Entity(std::move(name), Utils::GenerateUUID(), addDefaults) {}

Entity::~Entity()
{
    // Each descendant that nothing else owns hands its children over before it
    // goes, so no destructor below this one ever has children to release.
    std::vector<std::shared_ptr<Entity>> pending = std::move(children);
    while (!pending.empty()) {
        std::shared_ptr<Entity> next = std::move(pending.back());
        pending.pop_back();
        // A use count of 1 means pending holds the only reference, so the entity dies at the end
        // of this iteration; its children are taken first so its destructor finds none. A child
        // also owned elsewhere only loses this reference and keeps its subtree.
        if (next.use_count() == 1) {
            for (auto& child : next->children)
                pending.push_back(std::move(child));
            // The moves leave empty pointers in the vector; clearing it means the dying entity has
            // nothing left to release.
            next->children.clear();
        }
    }
}

void Entity::AddChild(const std::shared_ptr<Entity>& self, std::shared_ptr<Entity> child)
{
    if (child == nullptr)
        return;
    // Only a weak link back, so parent and child do not keep each other alive.
    child->parent = self;
    // Marking dirty makes the next Update recompute the child's matrix under its new parent.
    if (Transform* transform = child->GetComponent<Transform>())
        transform->dirty = true;
    // Appended, so the child is updated after its existing siblings.
    children.push_back(child);
    spdlog::info("child: {}", child->name);
}

void Entity::RemoveChild(Entity* child)
{
    std::erase_if(children, [child](const std::shared_ptr<Entity>& entry) { return entry.get() == child; });
}

void Entity::Update()
{
    // The entities still to update, the next one last; held by owning pointers,
    // since a component's update may take an entity out of the tree.
    std::vector<std::shared_ptr<Entity>> pending;
    // The first entity is this one, which the caller keeps alive; each later one is kept alive by
    // held.
    Entity* entity = this;
    std::shared_ptr<Entity> held;
    while (true) {
        if (Transform* transform = entity->GetComponent<Transform>()) {
            entity->updateComponentsAndMatrix(*transform);
            entity->drawMesh(*transform);
            // Children are pushed in reverse so the first child is popped next, giving parents
            // before children and siblings in their order; an entity without a transform pushes
            // none, so its whole subtree is skipped.
            pending.insert(pending.end(), entity->children.rbegin(), entity->children.rend());
        }
        if (pending.empty())
            return;
        // held drops its previous entity only here, after that entity's work is done.
        held = std::move(pending.back());
        pending.pop_back();
        entity = held.get();
    }
}

void Entity::updateComponentsAndMatrix(Transform& transform)
{
    // Components run first, so a placement a component sets this frame is already in the matrix
    // drawn this frame.
    for (const auto& component : components)
        component->Update(this);
    // UpdateTransform redoes the whole subtree, so children that are not dirty themselves still
    // pick up the new parent matrix.
    if (transform.dirty)
        UpdateTransform();
}

// The lights go to the mesh after its draw, so they take effect at the next one.
// Without an active scene there is nothing to draw for.
void Entity::drawMesh(const Transform& transform)
{
    Application& application = Application::Get();
    const auto activeScene = application.sceneManager.GetActiveScene();
    if (activeScene == nullptr)
        return;
    const bool hasMaterialRenderer = GetComponent<Corvantis::ECS::MaterialRenderer>() != nullptr;
    mesh.Draw(transform.model, hasMaterialRenderer);
    const glm::vec2 pan = application.camera->GetPan();
    mesh.UpdateLights(activeScene->GetLights(), glm::vec3(pan.x, pan.y, 1.0f));
}

void Entity::UpdateTransform()
{
    // Parents before their children, each reading its parent's new matrix.
    std::vector<Entity*> pending{this};
    // An entity's matrix is written before its children are pushed, so a child always reads its
    // parent's updated model.
    while (!pending.empty()) {
        Entity* entity = pending.back();
        pending.pop_back();
        Transform* transform = entity->GetComponent<Transform>();
        // An entity without a transform is skipped together with its subtree, as in Update.
        if (transform == nullptr)
            continue;
        // The local matrix is translate × rotate × scale, so scale applies first, then rotation,
        // then position. Example: a parent at (10, 0, 0) and a child at (1, 0, 0), neither rotated
        // nor scaled, give the child a translation of (11, 0, 0).
        glm::mat4 model = glm::translate(glm::mat4(1.0f), transform->position) * glm::mat4_cast(transform->rotation) *
            glm::scale(glm::mat4(1.0f), transform->scale);
        // A root, or a parent without a transform, leaves the local matrix as the model.
        if (const auto parentEntity = entity->parent.lock()) {
            if (const Transform* parentTransform = parentEntity->GetComponent<Transform>())
                model = parentTransform->model * model;
        }
        transform->model = model;
        transform->dirty = false;
        for (const auto& child : entity->children)
            pending.push_back(child.get());
    }
}

glm::vec3 Entity::GetPosition() const
{
    const Transform* transform = GetComponent<Transform>();
    return transform ? transform->position : glm::vec3(0.0f);
}

glm::vec3 Entity::GetRotation() const
{
    const Transform* transform = GetComponent<Transform>();
    // The degrees are recomputed from the quaternion, so they may differ from those set: setting
    // (0, 0, 370) reads back as (0, 0, 10).
    return transform ? eulerDegrees(transform->rotation) : glm::vec3(0.0f);
}

glm::vec3 Entity::GetScale() const
{
    const Transform* transform = GetComponent<Transform>();
    return transform ? transform->scale : glm::vec3(1.0f);
}

void Entity::SetPosition(const glm::vec3& position)
{
    // Only the stored value changes; the matrix waits for the next Update or UpdateTransform.
    if (Transform* transform = settable(*this, position, "position")) {
        transform->position = position;
        transform->dirty = true;
    }
}

void Entity::SetRotation(const glm::vec3& degrees)
{
    if (Transform* transform = settable(*this, degrees, "rotation")) {
        transform->rotation = quaternionFromDegrees(degrees);
        transform->dirty = true;
    }
}

void Entity::SetScale(const glm::vec3& scale)
{
    if (Transform* transform = settable(*this, scale, "scale")) {
        transform->scale = scale;
        transform->dirty = true;
    }
}

void Entity::AddComponent(std::shared_ptr<Component> component)
{
    if (component == nullptr)
        return;
    // typeid compares the exact dynamic type, so a derived type counts as different here, although
    // GetComponent of its base would find it.
    if (!component->allowMultiple) {
        const auto& type = typeid(*component);
        const bool present = std::any_of(components.begin(), components.end(),
                                         [&type](const auto& existing) { return typeid(*existing) == type; });
        if (present) {
            spdlog::error("Can not add {}, component already exists", component->name);
            return;
        }
    }
    // Dependencies are matched by component name against components present or added earlier in
    // this loop; a name the registry cannot create is skipped without a message, and the
    // dependencies of an added dependency are not looked at.
    for (const auto& dependency : component->dependencies) {
        const bool present = std::any_of(components.begin(), components.end(),
                                         [&dependency](const auto& existing) { return existing->name == dependency; });
        if (present)
            continue;
        std::shared_ptr<Component> added = ComponentRegistry::Get().Create(dependency, Utils::GenerateUUID());
        if (added == nullptr)
            continue;
        components.push_back(std::move(added));
        spdlog::warn("Automatically add {} component as {} depends on it", dependency, component->name);
    }
    // Appended after its dependencies, so in the per-frame loop they update before it.
    components.push_back(std::move(component));
}

void Entity::RemoveComponent(Component* component)
{
    if (component == nullptr)
        return;
    // Any component that lists this one's name as a dependency blocks the removal, even when
    // another component of that name is present.
    for (const auto& holder : components) {
        for (const auto& dependency : holder->dependencies) {
            if (dependency == component->name) {
                spdlog::error("Could not remove {} because its a dependency of {}", component->name, holder->name);
                return;
            }
        }
    }
    // A light taken off its entity lights nothing any more, even while something
    // still holds the component.
    if (const auto* light = dynamic_cast<const Corvantis::ECS::Light2D*>(component))
        Application::Get().sceneManager.RemoveLight(light);
    // Every entry holding this pointer is removed.
    std::erase_if(components, [component](const auto& entry) { return entry.get() == component; });
}
