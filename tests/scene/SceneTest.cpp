/*
 * Tests for Scene: finding entities anywhere in the tree under its roots, removing roots, keeping
 * the light list, copying a scene and updating it each frame. Each test builds entities with
 * make_shared, links children through AddChild, adds roots with AddEntity and then checks
 * GetEntity, GetEntities or GetLights. Two helpers build an entity that holds a Light2D and find
 * that light again by scanning the entity's components.
 */
#include "scene/Scene.h"
#include "render/components/Light2D.h"

#include <gtest/gtest.h>

#include <memory>

using Corvantis::ECS::Light2D;

namespace {
std::shared_ptr<Entity> entityWithLight(const std::string& name)
{
    auto entity = std::make_shared<Entity>(name, true);
    entity->AddComponent(std::make_shared<Light2D>());
    return entity;
}

// Returns the first component that casts to Light2D, or nullptr when the entity has none; the last
// light test relies on that difference.
std::shared_ptr<Light2D> lightOf(const std::shared_ptr<Entity>& entity)
{
    for (const auto& component : entity->components) {
        if (auto light = std::dynamic_pointer_cast<Light2D>(component))
            return light;
    }
    return nullptr;
}
} // namespace

TEST(Scene, GetEntitySearchesDepthFirstParentsBeforeChildren)
{
    Scene scene("Level", "uuid");
    auto first = std::make_shared<Entity>("First", true);
    auto firstChild = std::make_shared<Entity>("First child", true);
    auto second = std::make_shared<Entity>("Second", true);
    auto secondChild = std::make_shared<Entity>("Second child", true);
    auto grandchild = std::make_shared<Entity>("Grandchild", true);
    // AddChild takes the parent's own shared pointer as its first argument along with the child.
    first->AddChild(first, firstChild);
    second->AddChild(second, secondChild);
    secondChild->AddChild(secondChild, grandchild);
    scene.AddEntity(first);
    scene.AddEntity(second);

    // The grandchild sits two levels under the second root, so the lookup has to descend below the
    // roots' direct children.
    EXPECT_EQ(scene.GetEntity(grandchild.get()), grandchild);
    EXPECT_EQ(scene.GetEntity(firstChild.get()), firstChild);
    EXPECT_EQ(scene.GetEntity(second.get()), second);
    // The outsider lives on the stack and was never added, so a lookup by its address finds
    // nothing.
    Entity outsider("Outsider", false);
    EXPECT_EQ(scene.GetEntity(&outsider), nullptr);

    // Only roots are removed here; a child stays in the tree.
    scene.RemoveEntity(secondChild.get());
    // Still two roots: secondChild was not a root, so RemoveEntity left it and its grandchild in
    // place.
    EXPECT_EQ(scene.GetEntities().size(), 2u);
    EXPECT_EQ(scene.GetEntity(grandchild.get()), grandchild);
}

TEST(Scene, RemoveEntityTakesOnlyTheFirstOccurrence)
{
    Scene scene("Level", "uuid");
    auto a = std::make_shared<Entity>("A", true);
    auto b = std::make_shared<Entity>("B", true);
    scene.AddEntity(a);
    scene.AddEntity(b);
    // a is now listed twice, as [a, b, a]; removing it takes index 0 and leaves [b, a].
    scene.AddEntity(a);
    scene.RemoveEntity(a);
    ASSERT_EQ(scene.GetEntities().size(), 2u);
    EXPECT_EQ(scene.GetEntities()[0], b);
    EXPECT_EQ(scene.GetEntities()[1], a);
}

TEST(Scene, LightListKeepsDuplicatesAndHandsOutCopies)
{
    Scene scene("Level", "uuid");
    auto lit = entityWithLight("Lamp");
    auto light = lightOf(lit);
    scene.AddLight(light);
    // The same light added twice gives two entries, because AddLight does not drop duplicates.
    scene.AddLight(light);
    ASSERT_EQ(scene.GetLights().size(), 2u);

    // GetLights returns the list by value, so clearing this copy leaves the scene's two entries.
    auto copy = scene.GetLights();
    copy.clear();
    EXPECT_EQ(scene.GetLights().size(), 2u);

    // Removing by raw pointer takes out one of the two equal entries, and removing a light that
    // was never added changes nothing.
    scene.RemoveLight(light.get());
    ASSERT_EQ(scene.GetLights().size(), 1u);
    EXPECT_EQ(scene.GetLights()[0], light);
    Light2D stranger;
    scene.RemoveLight(&stranger);
    EXPECT_EQ(scene.GetLights().size(), 1u);
}

// The meshes read every listed light each frame: a light whose entity or
// component is gone must never be handed out again.
TEST(Scene, LightsOfRemovedEntitiesAndComponentsLeaveTheList)
{
    Scene scene("Level", "uuid");
    auto removedRoot = entityWithLight("Removed");
    auto keptAlive = entityWithLight("Kept alive elsewhere");
    auto lostLight = entityWithLight("Loses its light");
    for (const auto& entity : {removedRoot, keptAlive, lostLight}) {
        scene.AddEntity(entity);
        scene.AddLight(lightOf(entity));
    }
    ASSERT_EQ(scene.GetLights().size(), 3u);

    // The weak pointer only observes the light, so it expires only if the scene's light list keeps
    // no owning reference once the entity is gone.
    std::weak_ptr<Light2D> removedLight = lightOf(removedRoot);
    scene.RemoveEntity(removedRoot.get());
    removedRoot.reset();
    EXPECT_TRUE(removedLight.expired());

    // This uses the shared_ptr overload while the test still owns the entity, so its light must
    // leave the list even though it stays alive.
    scene.RemoveEntity(keptAlive); // a selection still holds it
    // Removing the component alone, with the entity still in the scene, must also drop its light.
    lostLight->RemoveComponent(lightOf(lostLight).get());

    EXPECT_TRUE(scene.GetLights().empty());
    EXPECT_NE(lightOf(keptAlive), nullptr);
}

TEST(Scene, CopiesShareTheirRootEntities)
{
    Scene original("Level", "uuid");
    original.AddEntity(std::make_shared<Entity>("Root", true));
    // The copy holds the same root pointers, so a component added through the copy shows on the
    // original's root; 3 means a new entity starts with two components.
    Scene copy = original;
    copy.GetEntities()[0]->AddComponent(std::make_shared<Light2D>());
    EXPECT_EQ(original.GetEntities()[0]->components.size(), 3u);
    EXPECT_EQ(copy.GetName(), "Level");
    EXPECT_EQ(copy.GetUUID(), "uuid");
}

TEST(Scene, UpdateRunsEveryRoot)
{
    Scene scene("Level", "uuid");
    auto a = std::make_shared<Entity>("A", true);
    auto b = std::make_shared<Entity>("B", true);
    a->SetPosition({1.0f, 0.0f, 0.0f});
    b->SetPosition({0.0f, 2.0f, 0.0f});
    scene.AddEntity(a);
    scene.AddEntity(b);
    // After Update, the fourth column of each model matrix holds that entity's position with w =
    // 1, so both roots must have been updated.
    scene.Update();
    EXPECT_EQ(a->GetComponent<Corvantis::ECS::Transform>()->model[3], glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(b->GetComponent<Corvantis::ECS::Transform>()->model[3], glm::vec4(0.0f, 2.0f, 0.0f, 1.0f));
}
