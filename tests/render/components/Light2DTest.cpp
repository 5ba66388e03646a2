/*
 * The Light2D component is tested in a headless ImGui: its edit-view gizmo circles, where a light
 * on a child entity stands, how its inspector clamps typed values, and that data missing a key
 * throws without changing the light. entityAt makes an entity with a Transform at a given position
 * for the lights to take their place from.
 */
#include "render/components/Light2D.h"
#include "app/Application.h"
#include "scene/Entity.h"
#include "scene/ecs/ComponentRegistry.h"
#include "support/ImGuiHeadless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Corvantis::ECS::Light2D;
using nlohmann::json;

namespace {
// Adds a Transform made through the registry, since a bare entity gets no gizmo, then sets and
// updates its position.
std::shared_ptr<Entity> entityAt(glm::vec3 position)
{
    auto entity = std::make_shared<Entity>("Lamp", false);
    entity->AddComponent(Corvantis::ECS::ComponentRegistry::Get().Create("Transform", "t"));
    entity->SetPosition(position);
    entity->UpdateTransform();
    return entity;
}
} // namespace

// The edit view's overlay: the radius in opaque yellow, radius plus attenuation
// in half-transparent magenta, both about the light's entity and measured through
// the view's own conversion (here 20 pixels per unit, y up).
TEST(Light2D, GizmoCirclesStandForTheRadiusAndTheAttenuation)
{
    ImGuiHeadless gui;
    // 20 pixels per unit with y flipped about (400, 300), so the lamp at (2, -1) lands at (440,
    // 320), the centre measured below.
    const auto toScreen = [](const glm::vec3& world) { return ImVec2(400 + world.x * 20, 300 - world.y * 20); };
    const auto lamp = entityAt({2, -1, 0});
    Light2D light; // radius 5, attenuation 1
    const auto vertices = gui.OverlayVertices(0.5f, [&] { light.DrawGizmo(lamp.get(), toScreen); });
    ASSERT_FALSE(vertices.empty());
    int yellow = 0, magenta = 0;
    for (const ImDrawVert& vertex : vertices) {
        const float distance = std::hypot(vertex.pos.x - 440, vertex.pos.y - 320);
        // ImGui packs a colour as alpha in the top byte, then blue, green and red, so the low 24
        // bits 0x00ffff are yellow and 0xff00ff magenta.
        const ImU32 alpha = vertex.col >> 24;
        if ((vertex.col & 0x00ffffff) == 0x0000ffffu) {
            ++yellow;
            // A radius of 5 at 20 pixels a unit is 100 pixels.
            EXPECT_NEAR(distance, 99.5f, 2.5f) << "stroked 2 pixels wide, smoothed";
            // The overlay's alpha of 0.5 halves yellow's full alpha to about 0x80 and magenta's
            // half alpha to about 0x40.
            EXPECT_LE(alpha, 0x80u) << "scaled by the style's alpha";
            EXPECT_GE(alpha, 0x7fu);
        } else if ((vertex.col & 0x00ffffff) == 0x00ff00ffu) {
            ++magenta;
            EXPECT_NEAR(distance, 119.5f, 2.0f) << "a world radius of 6";
            EXPECT_LE(alpha, 0x40u);
            EXPECT_GE(alpha, 0x3fu);
        } else {
            ADD_FAILURE() << "a vertex of another colour: " << std::hex << vertex.col;
        }
    }
    EXPECT_GT(yellow, 32);
    EXPECT_GT(magenta, 32);

    Entity bare("No transform", false);
    // An entity without a Transform gets no circles at all.
    EXPECT_TRUE(gui.OverlayVertices(1.0f, [&] { light.DrawGizmo(&bare, toScreen); }).empty());
}

// Lights on child entities light nothing, but their icon and gizmo stand where
// the entity is in the world; a light read stands there before its first update.
TEST(Light2D, AChildLightStandsWhereItsParentPlacesIt)
{
    // The child at (0, 1.25) under a parent at (3, -2) stands at (3, -0.75) in the world.
    const auto parent = entityAt({3, -2, 0});
    const auto child = entityAt({0, 1.25f, 0});
    auto light = std::make_shared<Light2D>();
    child->AddComponent(light);
    parent->AddChild(parent, child);
    light->OnLoad(child.get());
    EXPECT_EQ(light->position, glm::vec2(3.0f, -0.75f));
    // Cleared so that the parent's Update must set the position again through the child.
    light->position = glm::vec2(0.0f);
    parent->Update();
    EXPECT_EQ(light->position, glm::vec2(3.0f, -0.75f));
    // What is written is the world position, not the child's local one.
    EXPECT_EQ(light->Serialize(child.get())["pos"], json({{"x", 3.0}, {"y", -0.75}}));
}

// Typed values stay within each row's range; text that is no number changes nothing.
TEST(Light2D, InspectorKeepsEachValueInItsRange)
{
    ImGuiHeadless gui;
    Entity lamp("Lamp", false);
    Light2D light;
    const auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 300));
        ImGui::Begin("Details");
        light.DrawInspector(&lamp);
        ImGui::End();
    };
    gui.Frames(2, draw);
    for (const char* label : {"Color", "Intensity", "Radius", "Attenuation"})
        EXPECT_TRUE(gui.FindItem("Details", label)) << label;

    struct Case {
        const char* field;
        const char* typed;
        float Light2D::*value;
        float expected;
    };
    // The rows show the ranges: intensity at most 512, radius 0 to 1024, attenuation at most 256.
    // Each "nan" row expects the value left by the row before it.
    const Case cases[] = {
        {"##Intensity2", "3.5", &Light2D::intensity, 3.5f},
        {"##Intensity2", "9999", &Light2D::intensity, 512.0f},
        {"##Radius3", "2000", &Light2D::radius, 1024.0f},
        {"##Radius3", "-4", &Light2D::radius, 0.0f},
        {"##Attenuation4", "300", &Light2D::attenuation, 256.0f},
        {"##Attenuation4", "nan", &Light2D::attenuation, 256.0f},
        {"##Radius3", "7.25", &Light2D::radius, 7.25f},
        {"##Radius3", "nan", &Light2D::radius, 7.25f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.field) + " <- " + test.typed);
        ASSERT_TRUE(gui.TypeIntoItem("Details", test.field, test.typed, draw));
        EXPECT_EQ(light.*test.value, test.expected);
    }
    // After all the edits the stored radius is still a finite number.
    EXPECT_TRUE(std::isfinite(light.Serialize(&lamp)["radius"].get<float>()));
}

TEST(Light2D, DataMissingAKeyChangesNothing)
{
    Light2D light;
    // Every key is given, so this read succeeds and sets every value.
    light.Deserialize(json::parse(R"({"attenuation": 2, "color": {"b": 0, "g": 0.5, "r": 1}, "intensity": 3,
        "pos": {"x": 1, "y": 2}, "radius": 4})"),
                      nullptr);
    const json before = light.Serialize(nullptr);
    // The radius is missing; the values read before the throw must not have reached the light
    // either.
    EXPECT_THROW(light.Deserialize(json::parse(R"({"attenuation": 9, "color": {"b": 1, "g": 1, "r": 1},
        "intensity": 9, "pos": {"x": 9, "y": 9}})"),
                                   nullptr),
                 json::type_error);
    EXPECT_EQ(light.Serialize(nullptr), before);
}
