#include "scene/Entity.h"
#include "scene/Scene.h"
#include "scene/ecs/Transform.h"
#include "simulation/physics/PhysicsEngine2D.h"
#include "support/SampleProject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Corvantis::Physics::PhysicsEngine2D;

namespace {

std::shared_ptr<Entity> root(Scene& scene, const std::string& name)
{
    for (const auto& entity : scene.GetEntities())
        if (entity != nullptr && entity->name == name)
            return entity;
    return nullptr;
}

float heightOf(const Entity& entity) { return entity.GetComponent<Corvantis::ECS::Transform>()->position.y; }

} // namespace

// What a newcomer sees on pressing Play in the sample: the gem and the walker fall
// from where they hang and come to rest on the ground (its top at y = -1.5), where
// the edit view shows them.
TEST(SamplePhysics, TheGemAndTheWalkerFallAndRestOnTheGround)
{
    const SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    const auto scene = sample.MainScene();
    ASSERT_TRUE(scene);
    const auto gem = root(*scene, "Gem");
    const auto walker = root(*scene, "Walker");
    ASSERT_TRUE(gem && walker);
    const float gemStart = heightOf(*gem);
    const float walkerStart = heightOf(*walker);

    PhysicsEngine2D engine;
    for (int step = 0; step < 20; ++step)
        engine.Simulate(scene->GetEntities(), 1.0f / 60.0f);
    EXPECT_LT(heightOf(*gem), gemStart);
    EXPECT_LT(heightOf(*walker), walkerStart);

    for (int step = 0; step < 600; ++step)
        engine.Simulate(scene->GetEntities(), 1.0f / 60.0f);
    // Unit boxes resting on the ground: their centres half a unit above its top.
    EXPECT_NEAR(heightOf(*gem), -1.0f, 0.05f);
    EXPECT_NEAR(heightOf(*walker), -1.0f, 0.05f);
}
