/*
 * Tests the Box and Circle Collider 2D components, which give their shape to the Rigidbody 2D on
 * the same entity. Entities are built either from JSON documents through
 * SceneSerializer::LoadEntity or with the PhysicsBodies helpers, and the body's collider is then
 * read through PhysicsBodies::BodyOf. In these cases the shape appears when OnLoad runs, as it
 * does when a scene is read. Update does not install a shape or replace one of another kind, and
 * edits made in the inspector reach the shape only at the next Update.
 */
#include "simulation/components/BoxCollider2D.h"
#include "simulation/components/CircleCollider2D.h"

#include "scene/SceneSerializer.h"
#include "simulation/components/Rigidbody2D.h"
#include "simulation/physics/BoxCollider2D.h"
#include "simulation/physics/CircleCollider2D.h"
#include "simulation/physics/PhysicsEngine2D.h"
#include "support/EntityDocuments.h"
#include "support/ImGuiHeadless.h"
#include "support/PhysicsBodies.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using Corvantis::ECS::Rigidbody2D;
using nlohmann::json;
namespace Shapes = Corvantis::Physics;

namespace {
// A default Rigidbody 2D document, so that the body component loads with its default values.
json bodyData() { return Rigidbody2D().Serialize(nullptr); }
} // namespace

// Read through the scene reader, whatever the order of the components.
TEST(ColliderComponents, LoadingAnEntityHandsTheShapeToItsBody)
{
    TempDir project;
    const SceneSerializer serializer(project.Path(), nullptr);
    const json box = EntityDocuments::Component(
        "Box Collider 2D", json::parse(R"({"size": {"x": 2, "y": 1}, "offset": {"x": 0.5, "y": 0}})"));
    const json circle = EntityDocuments::Component("Circle Collider 2D",
                                                   json::parse(R"({"radius": 1.5, "offset": {"x": 0, "y": -1}})"));
    const json body = EntityDocuments::Component("Rigidbody 2D", bodyData());
    const json transform = EntityDocuments::Transform();
    // Builds an entity document from the given components and reads it back, in that order,
    // through the scene reader.
    const auto load = [&](json components) {
        return serializer.LoadEntity(EntityDocuments::Entity("Loaded", std::move(components)));
    };

    const auto boxed = load({transform, box, body});
    ASSERT_NE(boxed, nullptr);
    const auto& boxBody = PhysicsBodies::BodyOf(*boxed);
    // Type 0 together with a non-null box shape: the box collider has installed its shape on the
    // body, whichever component came first.
    EXPECT_EQ(boxBody.collider.type, 0);
    const auto* boxShape = boxBody.collider.As<Shapes::BoxCollider2D>();
    ASSERT_NE(boxShape, nullptr);
    EXPECT_EQ(boxShape->size, glm::vec2(2, 1));
    EXPECT_EQ(boxShape->offset, glm::vec2(0.5f, 0));

    const auto round = load({transform, body, circle});
    ASSERT_NE(round, nullptr);
    const auto& roundBody = PhysicsBodies::BodyOf(*round);
    EXPECT_EQ(roundBody.collider.type, 1);
    const auto* circleShape = roundBody.collider.As<Shapes::CircleCollider2D>();
    ASSERT_NE(circleShape, nullptr);
    EXPECT_EQ(circleShape->radius, 1.5f);
    EXPECT_EQ(circleShape->offset, glm::vec2(0, -1));

    // With both colliders the later one decides the body's shape; the box
    // collider, whose body now holds a circle, changes nothing in its update.
    const auto both = load({transform, body, box, circle});
    ASSERT_NE(both, nullptr);
    auto& bothBody = PhysicsBodies::BodyOf(*both);
    EXPECT_EQ(bothBody.collider.type, 1);
    // The box collider's Update finds a circle on the body and leaves it alone; the radius stays
    // 1.5.
    both->GetComponent<Corvantis::ECS::BoxCollider2D>()->Update(both.get());
    ASSERT_NE(bothBody.collider.As<Shapes::CircleCollider2D>(), nullptr);
    EXPECT_EQ(bothBody.collider.As<Shapes::CircleCollider2D>()->radius, 1.5f);

    // Without a body the colliders load and do nothing.
    EXPECT_NE(load({transform, box, circle}), nullptr);
}

TEST(ColliderComponents, UpdateKeepsTheShapeInStepWithTheComponent)
{
    // A positioned entity with a box collider and a body whose shape is already installed.
    const auto boxed = PhysicsBodies::Box({0, 0}, {1, 1});
    auto* box = boxed->GetComponent<Corvantis::ECS::BoxCollider2D>();
    box->size = {3, 0.5f};
    box->offset = {1, 2};
    // Update copies the component's new size and offset into the body's box shape.
    box->Update(boxed.get());
    const auto* shape = PhysicsBodies::BodyOf(*boxed).collider.As<Shapes::BoxCollider2D>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->size, glm::vec2(3, 0.5f));
    EXPECT_EQ(shape->offset, glm::vec2(1, 2));

    const auto round = PhysicsBodies::Circle({0, 0}, 1);
    auto* circle = round->GetComponent<Corvantis::ECS::CircleCollider2D>();
    circle->radius = 4;
    // The circle's Update likewise copies the new radius of 4 into the body's shape.
    circle->Update(round.get());
    EXPECT_EQ(PhysicsBodies::BodyOf(*round).collider.As<Shapes::CircleCollider2D>()->radius, 4.0f);
}

// A collider added in the editor shapes its body only when the scene is loaded
// again: until then the pair is boxed but never touches.
TEST(ColliderComponents, AColliderAddedInTheEditorGivesNoContactUntilReloaded)
{
    // A static box of size 10 by 1 centred at the origin, with a point body placed just above it.
    const auto floor = PhysicsBodies::Box({0, 0}, {10, 1}, {.isStatic = true});
    const auto added = PhysicsBodies::Point({0, 0.8f});
    added->AddComponent(std::make_shared<Corvantis::ECS::BoxCollider2D>());
    // Update on a freshly added collider does not install a shape, so the body's shape stays null.
    added->GetComponent<Corvantis::ECS::BoxCollider2D>()->Update(added.get());
    EXPECT_EQ(PhysicsBodies::BodyOf(*added).collider.shape, nullptr);

    Corvantis::Physics::PhysicsEngine2D engine;
    int contacts = 0;
    engine.contactObserver = [&contacts](const Corvantis::Physics::Manifold&) { ++contacts; };
    // The broad phase boxes entities by their collider components, so the pair is still found.
    EXPECT_EQ(engine.FindCandidatePairs({floor, added}).size(), 1u);
    engine.Simulate({floor, added}, 1.0f / 60.0f);
    // Without a shape on the body, the pair yields no contact.
    EXPECT_EQ(contacts, 0);

    // Runs OnLoad as the scene reader would, which installs the shape; the next step then reports
    // one contact.
    for (const auto& component : added->components)
        component->OnLoad(added.get());
    engine.Simulate({floor, added}, 1.0f / 60.0f);
    EXPECT_EQ(contacts, 1);
}

TEST(ColliderInspectors, EditedSizeReachesTheShapeAndItsOutlineAtTheNextUpdate)
{
    ImGuiHeadless gui;
    const auto entity = PhysicsBodies::Box({1, 1}, {2, 1});
    // The sibling index is appended to the widget IDs, which keeps them unique across entities;
    // hence the suffix 3.
    entity->siblingIndex = 3;
    auto* box = entity->GetComponent<Corvantis::ECS::BoxCollider2D>();
    const auto inspector = [&] {
        ImGui::Begin("Details");
        box->DrawInspector(entity.get());
        ImGui::End();
    };
    gui.Frames(2, inspector);
    for (const char* id : {"##ScalX3", "##ScalT3", "##OffX3", "##OffY3"})
        EXPECT_TRUE(gui.FindItem("Details", id)) << id;

    // Typing 4 into the size's X field changes only x, so the size becomes (4, 1).
    ASSERT_TRUE(gui.TypeIntoItem("Details", "##ScalX3", "4", inspector));
    EXPECT_EQ(box->size, glm::vec2(4, 1));

    const auto& shape = *PhysicsBodies::BodyOf(*entity).collider.As<Shapes::BoxCollider2D>();
    const auto* transform = entity->GetComponent<Corvantis::ECS::Transform>();
    // The outline still uses the old size: corner x is 1 − 2/2 = 0 and corner y is 1 − 1/2 = 0.5.
    EXPECT_EQ(shape.Outline(*transform)[0], glm::vec3(0, 0.5f, 0)); // not yet
    box->Update(entity.get());
    // After Update the width is 4, so corner x is 1 − 4/2 = −1.
    EXPECT_EQ(shape.Outline(*transform)[0], glm::vec3(-1, 0.5f, 0));

    // The circle's radius is a slider; its offset drag fields sit beside it.
    const auto round = PhysicsBodies::Circle({0, 0}, 1);
    round->siblingIndex = 5;
    auto* circle = round->GetComponent<Corvantis::ECS::CircleCollider2D>();
    const auto circleInspector = [&] {
        ImGui::Begin("Details");
        circle->DrawInspector(round.get());
        ImGui::End();
    };
    gui.Frames(2, circleInspector);
    for (const char* id : {"##Radius5", "##OffX5", "##OffY5"})
        EXPECT_TRUE(gui.FindItem("Details", id)) << id;
    const auto slider = gui.FindItem("Details", "##Radius5");
    ASSERT_TRUE(slider);
    // A click 2 pixels inside the slider's right end sets the radius near the slider's upper end,
    // well above 350.
    gui.Click(slider->Max.x - 2.0f, slider->GetCenter().y, circleInspector);
    EXPECT_GT(circle->radius, 350.0f);
}
