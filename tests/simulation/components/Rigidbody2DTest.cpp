/*
 * Tests Rigidbody 2D defaults and the mass properties its Update derives from mass, static flag
 * and collider shape. It also tests what its serialized form keeps and what its inspector edits. A
 * new body has inverse mass and inverse inertia at -1 and HasMassProperties false; after Update,
 * HasMassProperties is true. Documents read through SceneSerializer are checked to hold what the
 * first Update would derive already, whichever order the body and collider components come in.
 */
#include "simulation/components/Rigidbody2D.h"

#include "scene/Entity.h"
#include "scene/SceneSerializer.h"
#include "simulation/physics/BoxCollider2D.h"
#include "simulation/physics/CircleCollider2D.h"
#include "support/EntityDocuments.h"
#include "support/ImGuiHeadless.h"
#include "support/PhysicsBodies.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

using Corvantis::ECS::Rigidbody2D;
using Corvantis::Physics::Collider2D;
using nlohmann::json;

TEST(Rigidbody2D, NewBodyStartsAtRestWithUnderivedInverses)
{
    const Rigidbody2D body;
    EXPECT_EQ(body.name, "Rigidbody 2D");
    EXPECT_EQ(body.velocity, glm::vec2(0.0f));
    EXPECT_FALSE(body.isStatic);
    EXPECT_EQ(body.gravity, -9.81f);
    EXPECT_EQ(body.mass, 1.0f);
    EXPECT_EQ(body.elasticity, 0.0f);
    EXPECT_EQ(body.inverseMass, -1.0f);
    EXPECT_EQ(body.inverseInertia, -1.0f);
    EXPECT_FALSE(body.HasMassProperties());
    EXPECT_EQ(body.collider.shape, nullptr);
}

TEST(Rigidbody2D, UpdateDerivesInertiaAndInversesFromMassAndShape)
{
    // Builds a box collider of full size w by h with no offset.
    const auto box = [](float w, float h) {
        return Collider2D{Collider2D::Box,
                          std::make_shared<Corvantis::Physics::BoxCollider2D>(glm::vec2(w, h), glm::vec2(0.0f))};
    };
    const auto circle = [](float r) {
        return Collider2D{Collider2D::Circle,
                          std::make_shared<Corvantis::Physics::CircleCollider2D>(r, glm::vec2(0.0f))};
    };
    // Worked values: a 1×1 box of mass 2 has inertia 2·(1+1)/12 = 1/3 and inverse 3. A circle of
    // radius 1 and mass 1 has inertia 1·1/2 = 0.5 and inverse 2. Static bodies and mass 0 get
    // zeros. A mismatched or unknown shape gives zero inertia but keeps inverse mass 1/m.
    const struct {
        std::string name;
        float mass;
        bool isStatic;
        Collider2D collider;
        float inertia;
        float inverseInertia;
        float inverseMass;
    } cases[] = {
        {"no shape", 1, false, {}, 0, 0, 1},
        {"box of mass 2", 2, false, box(1, 1), 1.0f / 3.0f, 3, 0.5f},
        {"circle of radius 1", 1, false, circle(1), 0.5f, 2, 1},
        {"static box", 5, true, box(2, 3), 0, 0, 0},
        {"static circle", 5, true, circle(2), 0, 0, 0},
        {"mass 0", 0, false, box(1, 1), 0, 0, 0},
        // Only a hand-edited file gives these: never a negative inverse.
        {"negative mass", -2, false, box(1, 1), -1.0f / 3.0f, 0, 0},
        {"box type holding a circle", 1, false, {Collider2D::Box, circle(1).shape}, 0, 0, 1},
        {"unknown collider type", 1, false, {7, box(1, 1).shape}, 0, 0, 1},
    };
    // Update is given a real owner entity that has no other components.
    Entity owner("Owner", false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody2D body;
        body.mass = c.mass;
        body.isStatic = c.isStatic;
        body.collider = c.collider;
        body.Update(&owner);
        EXPECT_NEAR(body.inertia, c.inertia, 1e-6f);
        EXPECT_NEAR(body.inverseInertia, c.inverseInertia, 1e-5f);
        EXPECT_EQ(body.inverseMass, c.inverseMass);
        EXPECT_TRUE(body.HasMassProperties());
    }
}

// A body read from its entity's document holds what its first update derives, so
// that the update changes nothing a save would write: with a box or a circle
// collider read before or after it, and with none. The document's inverse mass is
// stale, as in a file written by hand.
TEST(Rigidbody2D, ABodyReadHoldsTheValuesItsFirstUpdateDerives)
{
    // Mass 4 with a stale inverseMass of 1; reading must derive 1/4 = 0.25 instead.
    const json body = EntityDocuments::Component("Rigidbody 2D", json::parse(R"({"isStatic": false,
        "velocity": {"x": 0, "y": 0}, "gravity": -9.81, "mass": 4, "inverseMass": 1, "elasticity": 0.5})"));
    const json box = EntityDocuments::Component(
        "Box Collider 2D", json::parse(R"({"size": {"x": 1, "y": 2}, "offset": {"x": 0, "y": 0}})"));
    const json circle =
        EntityDocuments::Component("Circle Collider 2D", json::parse(R"({"radius": 1.5, "offset": {"x": 0, "y": 0}})"));
    const json transform = EntityDocuments::Transform();
    const struct {
        std::string name;
        json components;
        float inertia;
    } cases[] = {
        {"box collider read after the body", {transform, body, box}, 4.0f / 12.0f * 5.0f},
        {"box collider read before the body", {transform, box, body}, 4.0f / 12.0f * 5.0f},
        {"circle collider read after the body", {transform, body, circle}, 4.0f * 0.5f * 2.25f},
        {"circle collider read before the body", {transform, circle, body}, 4.0f * 0.5f * 2.25f},
        {"no collider", {transform, body}, 0.0f},
    };
    const TempDir project;
    const SceneSerializer serializer(project.Path(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entity = serializer.LoadEntity(EntityDocuments::Entity("Read", c.components));
        ASSERT_NE(entity, nullptr);
        Rigidbody2D& read = PhysicsBodies::BodyOf(*entity);
        EXPECT_TRUE(read.HasMassProperties());
        EXPECT_EQ(read.inverseMass, 0.25f);
        EXPECT_NEAR(read.inertia, c.inertia, 1e-6f);
        // Snapshots the read values, then runs every component's Update. Nothing that a save
        // writes may change, and the inertia values must not change either.
        const json stored = read.Serialize(entity.get());
        const float inertia = read.inertia;
        const float inverseInertia = read.inverseInertia;
        for (const auto& component : entity->components)
            component->Update(entity.get());
        EXPECT_EQ(read.Serialize(entity.get()), stored);
        EXPECT_EQ(read.inertia, inertia);
        EXPECT_EQ(read.inverseInertia, inverseInertia);
    }
}

TEST(Rigidbody2D, CentreOfMassOffsetIsNotStored)
{
    Rigidbody2D saved;
    saved.centreOfMassOffset = {0.25f, -1.0f};
    saved.velocity = {3.0f, 4.0f};
    saved.isStatic = true;
    Rigidbody2D loaded;
    // Serialize drops centreOfMassOffset, so the loaded body has zero there while velocity and
    // isStatic round-trip.
    loaded.Deserialize(saved.Serialize(nullptr), nullptr);
    EXPECT_EQ(loaded.centreOfMassOffset, glm::vec2(0.0f));
    EXPECT_EQ(loaded.velocity, glm::vec2(3.0f, 4.0f));
    EXPECT_TRUE(loaded.isStatic);
}

TEST(Rigidbody2DInspector, EditsTheBodyInPlace)
{
    ImGuiHeadless gui;
    Entity entity("Inspected", false);
    // Sibling index 4 gives the widget ID suffix that is checked below.
    entity.siblingIndex = 4;
    Rigidbody2D body;
    const auto inspector = [&] {
        ImGui::Begin("Details");
        body.DrawInspector(&entity);
        ImGui::End();
    };
    gui.Frames(2, inspector);
    for (const char* id : {"##COMX4", "##COMY4", "##VelX4", "##VelY4", "##Grav4", "##Mass4", "##Elast4"})
        EXPECT_TRUE(gui.FindItem("Details", id)) << id;

    // Clicking the Static checkbox sets isStatic on the body directly.
    ASSERT_TRUE(gui.ClickItem("Details", "Static", inspector));
    EXPECT_TRUE(body.isStatic);

    // Typing into VelY changes only y; x keeps its 0.
    ASSERT_TRUE(gui.TypeIntoItem("Details", "##VelY4", "-2.5", inspector));
    EXPECT_EQ(body.velocity, glm::vec2(0.0f, -2.5f));

    // Clicking a slider's left end: the mass stops at 0, while gravity, which points
    // down, reaches below it.
    for (const char* id : {"##Mass4", "##Grav4"}) {
        const auto rect = gui.FindItem("Details", id);
        ASSERT_TRUE(rect);
        // Clicks 2 pixels inside each slider's left end, which is near that slider's lower bound.
        gui.Click(rect->Min.x + 2.0f, rect->GetCenter().y, inspector);
    }
    EXPECT_NEAR(body.mass, 0.0f, 1e-3f);
    EXPECT_LT(body.gravity, -300.0f);
}
