/*
 * Tests how an entity manages its components and children, and how its transform becomes world
 * matrices. AddComponent refuses a second component of a type unless the type allows several, and
 * first adds any missing dependency that is registered. RemoveComponent refuses a component while
 * a remaining component lists its name as a dependency. Update rebuilds model matrices parent
 * first, then children, each child combining its parent's matrix with its own translation,
 * rotation and scale. A parent holds its children strongly and each child holds its parent weakly;
 * hierarchies of any depth must update and be destroyed without recursion.
 */
#include "scene/Entity.h"
#include "app/Utils.h"
#include "render/components/Light2D.h"
#include "render/components/MaterialRenderer.h"
#include "render/components/Tilemap.h"
#include "scene/ecs/ComponentRegistry.h"
#include "scene/ecs/Transform.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <limits>
#include <memory>
#include <vector>

using Corvantis::ECS::Component;
using Corvantis::ECS::Light2D;
using Corvantis::ECS::MaterialRenderer;
using Corvantis::ECS::Tilemap;
using Corvantis::ECS::Transform;

namespace {

// A component that needs a light on its entity.
class NeedsLight : public Component {
public:
    // Depends on Light2D, which is registered, and on a name no component is registered under, so
    // tests can show the first being added and the second skipped.
    NeedsLight()
    {
        name = "Needs Light";
        dependencies = {"Light2D", "Not Registered"};
    }
    void DrawInspector(Entity*) override {}
    // Counts calls so the tests can tell which components an Update reached.
    void Update(Entity*) override { ++updates; }
    void OnLoad(Entity*) override {}
    nlohmann::json Serialize(Entity*) override { return nullptr; }
    void Deserialize(const Corvantis::ECS::ComponentData&, Entity*) override {}
    int updates = 0;
};

std::vector<std::string> componentNames(const Entity& entity)
{
    std::vector<std::string> names;
    for (const auto& component : entity.components)
        names.push_back(component->name);
    return names;
}

// An entity with its default components, placed but not yet updated, so its transform is still
// dirty.
std::shared_ptr<Entity> entityAt(const glm::vec3& position)
{
    auto entity = std::make_shared<Entity>("Placed", true);
    entity->SetPosition(position);
    return entity;
}
} // namespace

TEST(Entity, NewEntityHasTransformThenMaterialRendererAndIdentityMatrix)
{
    Entity entity("Player", true);
    EXPECT_TRUE(Utils::IsUUID(entity.uuid));
    // Passing true adds Transform, then Material Renderer, each with its own UUID; passing false
    // adds none, as the last check shows.
    ASSERT_EQ(componentNames(entity), (std::vector<std::string>{"Transform", "Material Renderer"}));
    EXPECT_NE(dynamic_cast<Transform*>(entity.components[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<MaterialRenderer*>(entity.components[1].get()), nullptr);
    EXPECT_TRUE(Utils::IsUUID(entity.components[0]->id));
    EXPECT_TRUE(Utils::IsUUID(entity.components[1]->id));
    EXPECT_NE(entity.components[0]->id, entity.components[1]->id);

    const auto* transform = entity.GetComponent<Transform>();
    EXPECT_EQ(transform->model, glm::mat4(1.0f));
    // A new transform starts clean with an identity model, so it can be read before any update.
    EXPECT_FALSE(transform->dirty);
    EXPECT_EQ(entity.GetRotation(), glm::vec3(0.0f));
    EXPECT_TRUE(Entity("Bare", false).components.empty());
}

TEST(Entity, RefusesSecondComponentOfATypeUnlessItAllowsSeveral)
{
    LogCapture log;
    Entity entity("Player", true);
    // A second Transform is refused with a single error, and the list stays at two.
    entity.AddComponent(std::make_shared<Transform>());
    EXPECT_EQ(log.Count("Can not add Transform, component already exists", LogCapture::Error), 1u);
    EXPECT_EQ(entity.components.size(), 2u);

    entity.AddComponent(std::make_shared<Tilemap>());
    // Tilemap may appear twice, and a null component is ignored without a log line, so the error
    // above stays the only line.
    entity.AddComponent(std::make_shared<Tilemap>());
    entity.AddComponent(nullptr);
    EXPECT_EQ(componentNames(entity),
              (std::vector<std::string>{"Transform", "Material Renderer", "Tilemap", "Tilemap"}));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(Entity, AddsMissingDependenciesFirstAndSkipsUnregisteredOnes)
{
    LogCapture log;
    Entity entity("Lit", true);
    auto needy = std::make_shared<NeedsLight>();
    // Light2D is created with its own UUID and inserted before the dependent, with one warning.
    // "Not Registered" is skipped silently, leaving one log line in all.
    entity.AddComponent(needy);
    EXPECT_EQ(componentNames(entity),
              (std::vector<std::string>{"Transform", "Material Renderer", "Light2D", "Needs Light"}));
    EXPECT_TRUE(Utils::IsUUID(entity.components[2]->id));
    EXPECT_EQ(log.Count("Automatically add Light2D component as Needs Light depends on it", LogCapture::Warning), 1u);
    EXPECT_EQ(log.Lines().size(), 1u);

    // A dependency present under its name is not added again.
    Entity other("Other", true);
    // Light2D is already present under its name, so nothing more is added and nothing is logged.
    other.AddComponent(std::make_shared<Light2D>());
    log.Clear();
    other.AddComponent(std::make_shared<NeedsLight>());
    EXPECT_EQ(componentNames(other),
              (std::vector<std::string>{"Transform", "Material Renderer", "Light2D", "Needs Light"}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Entity, RemovalIsRefusedWhileAnotherComponentDependsOnIt)
{
    Entity entity("Lit", true);
    entity.AddComponent(std::make_shared<NeedsLight>());
    LogCapture log;
    Component* light = entity.GetComponent<Light2D>();
    // Light2D is a dependency of the Needs Light still on the entity, so removal is refused and
    // all four components stay.
    entity.RemoveComponent(light);
    EXPECT_EQ(log.Count("Could not remove Light2D because its a dependency of Needs Light", LogCapture::Error), 1u);
    EXPECT_EQ(entity.components.size(), 4u);

    // The dependent goes first; then the light may go, and the order of the rest stays.
    entity.RemoveComponent(entity.GetComponent<NeedsLight>());
    entity.RemoveComponent(entity.GetComponent<Light2D>());
    EXPECT_EQ(componentNames(entity), (std::vector<std::string>{"Transform", "Material Renderer"}));

    // A stranger with a dependent's name is refused too; one without changes nothing.
    Light2D stranger;
    entity.AddComponent(std::make_shared<NeedsLight>());
    log.Clear();
    // Refusal goes by name, not identity: a Light2D that is not on the entity is still refused
    // while a dependent exists.
    entity.RemoveComponent(&stranger);
    EXPECT_EQ(log.Count("Could not remove Light2D because its a dependency of Needs Light", LogCapture::Error), 1u);
    Tilemap unrelated;
    // A Tilemap that is not on the entity and is nobody's dependency changes nothing and logs
    // nothing, leaving one line in the log.
    entity.RemoveComponent(&unrelated);
    EXPECT_EQ(entity.components.size(), 4u);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(Entity, ChildPlacementFollowsItsParent)
{
    LogCapture log;
    auto parent = entityAt({10.0f, 0.0f, 0.0f});
    auto child = entityAt({1.0f, 0.0f, 0.0f});
    // Updating the child first cleans its transform, so the dirty flag seen after AddChild comes
    // from attaching.
    child->Update();
    // The parent passes its own shared pointer, which the child keeps as its parent link.
    parent->AddChild(parent, child);
    EXPECT_TRUE(child->GetComponent<Transform>()->dirty);
    EXPECT_EQ(log.Count("child: Placed", 2), 1u);
    EXPECT_TRUE(child->HasParent());
    EXPECT_EQ(child->GetParent().lock(), parent);

    // The parent's update also updates the child: 10 + 1 gives world x 11.
    parent->Update();
    EXPECT_EQ(child->GetComponent<Transform>()->model[3], glm::vec4(11.0f, 0.0f, 0.0f, 1.0f));

    // Moving only the parent moves the child at the next update.
    parent->SetPosition({-5.0f, 2.0f, 0.0f});
    parent->Update();
    EXPECT_EQ(child->GetComponent<Transform>()->model[3], glm::vec4(-4.0f, 2.0f, 0.0f, 1.0f));

    // Rotation and scale of the parent reach the child as well.
    parent->SetScale({2.0f, 2.0f, 2.0f});
    parent->SetRotation({0.0f, 0.0f, 90.0f});
    parent->Update();
    const glm::vec4 world = child->GetComponent<Transform>()->model[3];
    EXPECT_NEAR(world.x, -5.0f, 1e-5f);
    EXPECT_NEAR(world.y, 4.0f, 1e-5f);
}

TEST(Entity, ModelMatrixIsTranslationRotationScale)
{
    Entity entity("Placed", true);
    entity.SetPosition({1.0f, 2.0f, 3.0f});
    entity.SetRotation({0.0f, 0.0f, 90.0f});
    entity.SetScale({2.0f, 3.0f, 1.0f});
    entity.Update();
    // The point (1, 0, 0) is scaled to (2, 0), turned to (0, 2), moved to (1, 4).
    const glm::vec4 point = entity.GetComponent<Transform>()->model * glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(point.x, 1.0f, 1e-5f);
    EXPECT_NEAR(point.y, 4.0f, 1e-5f);
    EXPECT_NEAR(point.z, 3.0f, 1e-5f);
}

TEST(Entity, RotationReadsBackAsTheAnglesSet)
{
    // Angles in degrees, negative ones and ones near 180 included, must read back within 1e-3 of
    // the angles set, not as some other triple for the same rotation.
    const std::vector<glm::vec3> cases = {
        {90.0f, 0.0f, 0.0f},   {0.0f, 45.0f, 0.0f},       {0.0f, 0.0f, -120.0f},
        {30.0f, 60.0f, 10.0f}, {-170.0f, -80.0f, 175.0f}, {12.5f, -33.25f, 179.0f},
    };
    Entity entity("Turned", true);
    for (const glm::vec3& angles : cases) {
        entity.SetRotation(angles);
        const glm::vec3 read = entity.GetRotation();
        EXPECT_NEAR(read.x, angles.x, 1e-3f) << angles.x << " " << angles.y << " " << angles.z;
        EXPECT_NEAR(read.y, angles.y, 1e-3f) << angles.x << " " << angles.y << " " << angles.z;
        EXPECT_NEAR(read.z, angles.z, 1e-3f) << angles.x << " " << angles.y << " " << angles.z;
    }
    entity.SetRotation({90.0f, 0.0f, 0.0f});
    // 90 degrees about x is stored as a quaternion whose x and w are both 1/sqrt(2).
    const glm::quat& q = entity.GetComponent<Transform>()->rotation;
    EXPECT_NEAR(q.x, 0.70710678f, 1e-6f);
    EXPECT_NEAR(q.w, 0.70710678f, 1e-6f);
}

TEST(Entity, WithoutTransformNeitherItNorItsSubtreeIsUpdated)
{
    // Passing false leaves the root without a Transform, so its Update reaches neither its
    // components nor its children.
    auto root = std::make_shared<Entity>("Bare", false);
    auto needy = std::make_shared<NeedsLight>();
    // Pushed straight into the list, bypassing AddComponent and its dependency handling.
    root->components.push_back(needy);
    auto child = entityAt({3.0f, 0.0f, 0.0f});
    auto childNeedy = std::make_shared<NeedsLight>();
    child->components.push_back(childNeedy);
    root->AddChild(root, child);

    root->Update();
    EXPECT_EQ(needy->updates, 0);
    EXPECT_EQ(childNeedy->updates, 0);
    EXPECT_TRUE(child->GetComponent<Transform>()->dirty);

    // Updating the child directly works. With no parent transform above it, its model is its own
    // translation.
    child->Update();
    EXPECT_EQ(childNeedy->updates, 1);
    EXPECT_EQ(child->GetComponent<Transform>()->model[3], glm::vec4(3.0f, 0.0f, 0.0f, 1.0f));
}

TEST(Entity, RemoveChildDropsEveryOccurrenceAndKeepsTheParentLink)
{
    auto parent = std::make_shared<Entity>("Parent", true);
    auto a = std::make_shared<Entity>("A", true);
    auto b = std::make_shared<Entity>("B", true);
    parent->AddChild(parent, a);
    parent->AddChild(parent, b);
    // a is added a second time, and AddChild keeps the duplicate.
    parent->AddChild(parent, a);
    Entity stranger("Stranger", false);
    // An entity that is not a child is ignored, and all three entries stay.
    parent->RemoveChild(&stranger);
    EXPECT_EQ(parent->children.size(), 3u);

    // Removal by pointer drops both entries for a but leaves a's parent link in place.
    parent->RemoveChild(a.get());
    ASSERT_EQ(parent->children.size(), 1u);
    EXPECT_EQ(parent->children[0], b);
    EXPECT_TRUE(a->HasParent());

    parent.reset();
    EXPECT_FALSE(b->HasParent()); // the link is weak
}

// A value holding infinity or NaN could not be saved; the placement keeps the
// old one (an inspector field, or a body that blew up in the physics step).
TEST(Entity, SettersRefuseNumbersThatAreNotFinite)
{
    Entity entity("Placed", true);
    entity.SetPosition({1.0f, 2.0f, 3.0f});
    entity.SetRotation({0.0f, 0.0f, 45.0f});
    entity.SetScale({2.0f, 2.0f, 2.0f});
    auto* transform = entity.GetComponent<Transform>();
    // After UpdateTransform the transform is clean; the refused setters below must leave it clean
    // as well as unchanged.
    entity.UpdateTransform();
    const glm::vec3 position = transform->position;
    const glm::quat rotation = transform->rotation;
    const glm::vec3 scale = transform->scale;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each vector has one non-finite component (infinity, negative infinity or NaN) and is passed
    // to all three setters.
    for (const glm::vec3& bad : {glm::vec3(inf, 0.0f, 0.0f), glm::vec3(0.0f, -inf, 0.0f), glm::vec3(0.0f, 0.0f, nan)}) {
        entity.SetPosition(bad);
        entity.SetRotation(bad);
        entity.SetScale(bad);
    }
    EXPECT_EQ(transform->position, position);
    EXPECT_EQ(transform->rotation, rotation);
    EXPECT_EQ(transform->scale, scale);
    EXPECT_FALSE(transform->dirty);
}

// Far deeper than recursion could follow: updated parents first, and released.
TEST(Entity, HierarchyOfAnyDepthUpdatesAndIsReleasedWithoutRecursion)
{
    // 100000 levels in a single chain, each level one unit further from the root in x.
    constexpr int Depth = 100000;
    LogCapture quiet; // one line per attached child
    auto root = std::make_shared<Entity>("Root", false);
    // The root is built bare and given a Transform created by name through the registry, as every
    // level is.
    root->AddComponent(Corvantis::ECS::ComponentRegistry::Get().Create("Transform", Utils::GenerateUUID()));
    std::weak_ptr<Entity> deepest;
    {
        std::shared_ptr<Entity> parent = root;
        for (int i = 1; i < Depth; ++i) {
            auto child = std::make_shared<Entity>("Level", false);
            child->AddComponent(Corvantis::ECS::ComponentRegistry::Get().Create("Transform", Utils::GenerateUUID()));
            // The root stays at 0, so the deepest level's world x is Depth - 1, that is 99999.
            child->SetPosition({1.0f, 0.0f, 0.0f});
            parent->AddChild(parent, child);
            parent = child;
        }
        // Only a weak pointer survives the block, so the chain from the root is the sole owner of
        // every level.
        deepest = parent;
    }
    auto counter = std::make_shared<NeedsLight>();
    deepest.lock()->components.push_back(counter);
    // A single update from the root reaches the deepest level exactly once.
    root->Update();
    EXPECT_EQ(counter->updates, 1);
    EXPECT_FLOAT_EQ(deepest.lock()->GetComponent<Transform>()->model[3][0], float(Depth - 1));

    root->SetPosition({-1.0f, 0.0f, 0.0f});
    root->UpdateTransform();
    // UpdateTransform alone carries the root's new x of -1 down every level, moving the deepest to
    // 99998.
    EXPECT_FLOAT_EQ(deepest.lock()->GetComponent<Transform>()->model[3][0], float(Depth - 2));

    // Releasing the root must free the whole chain; the weak pointer expiring shows the deepest
    // level was destroyed.
    root.reset();
    EXPECT_TRUE(deepest.expired());
}
