#include "scene/ecs/Transform.h"
#include "scene/Entity.h"
#include "support/ImGuiHeadless.h"

#include <gtest/gtest.h>

#include <cmath>

using Corvantis::ECS::Transform;

TEST(Transform, NewTransformStoresItsDefaults)
{
    Transform transform;
    const nlohmann::json expected = nlohmann::json::parse(R"({
        "pos": {"x": 0.0, "y": 0.0, "z": 0.0},
        "rot": {"w": 0.0, "x": 0.0, "y": 0.0, "z": 0.0},
        "scale": {"x": 1.0, "y": 1.0, "z": 1.0}})");
    EXPECT_EQ(transform.Serialize(nullptr), expected);
    EXPECT_FALSE(transform.removable);
    EXPECT_TRUE(transform.dirty);
}

TEST(Transform, StoredFormRoundTripsExactly)
{
    Transform original;
    original.position = {0.1f, -1234.5678f, 3.4028235e38f};
    original.rotation.x = 0.7071068f;
    original.rotation.y = -1e-8f;
    original.rotation.z = 1.0f / 3.0f;
    original.rotation.w = 0.7071067f;
    original.scale = {1e-30f, 2.5f, -7.0f};

    // Through text, as an entity file stores it.
    const std::string text = original.Serialize(nullptr).dump(4);
    Transform restored;
    restored.dirty = false;
    restored.Deserialize(nlohmann::json::parse(text), nullptr);

    EXPECT_EQ(restored.position, original.position);
    EXPECT_EQ(restored.rotation.x, original.rotation.x);
    EXPECT_EQ(restored.rotation.y, original.rotation.y);
    EXPECT_EQ(restored.rotation.z, original.rotation.z);
    EXPECT_EQ(restored.rotation.w, original.rotation.w);
    EXPECT_EQ(restored.scale, original.scale);
    EXPECT_FALSE(restored.dirty); // the matrix waits for OnLoad
}

TEST(Transform, ReadsIntegersAndBooleansAsNumbers)
{
    Transform transform;
    transform.Deserialize(nlohmann::json::parse(R"({
        "pos": {"x": 2, "y": -3, "z": true},
        "rot": {"w": 1, "x": 0, "y": 0, "z": 0},
        "scale": {"x": 4, "y": 5, "z": false}})"),
                          nullptr);
    EXPECT_EQ(transform.position, glm::vec3(2.0f, -3.0f, 1.0f));
    EXPECT_EQ(transform.rotation.w, 1.0f);
    EXPECT_EQ(transform.scale, glm::vec3(4.0f, 5.0f, 0.0f));
}

TEST(Transform, MissingScaleFailsAfterPositionAndRotationWereRead)
{
    Transform transform;
    try {
        transform.Deserialize(nlohmann::json::parse(R"({
            "pos": {"x": 1, "y": 2, "z": 3},
            "rot": {"w": 1, "x": 0, "y": 0, "z": 0}})"),
                              nullptr);
        FAIL() << "a transform without scale was accepted";
    } catch (const nlohmann::json::type_error& error) {
        EXPECT_NE(std::string(error.what()).find("type must be number, but is null"), std::string::npos);
    }
    EXPECT_EQ(transform.position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(transform.rotation.w, 1.0f);
    EXPECT_EQ(transform.scale, glm::vec3(1.0f));
}

TEST(Transform, OnLoadComputesTheModelMatrix)
{
    Entity entity("Loaded", false);
    auto transform = std::make_shared<Transform>();
    transform->position = {4.0f, 5.0f, 6.0f};
    entity.AddComponent(transform);
    transform->OnLoad(&entity);
    EXPECT_EQ(transform->model[3], glm::vec4(4.0f, 5.0f, 6.0f, 1.0f));
    EXPECT_FALSE(transform->dirty);
}

// Typing 90 into the X field of the Rotation row turns the entity about X and
// the field shows 90 again from the quaternion in the next frame.
TEST(TransformInspector, EditingRotationSetsTheQuaternion)
{
    ImGuiHeadless gui;
    Entity entity("Inspected", true);
    entity.siblingIndex = 7;
    auto* transform = entity.GetComponent<Transform>();
    ASSERT_NE(transform, nullptr);
    transform->dirty = false;
    const auto inspector = [&] {
        ImGui::Begin("Details");
        transform->DrawInspector(&entity);
        ImGui::End();
    };
    gui.Frames(2, inspector);
    ASSERT_TRUE(gui.FindItem("Details", "##PosX7"));
    ASSERT_TRUE(gui.FindItem("Details", "##ScaZ7"));

    ASSERT_TRUE(gui.TypeIntoItem("Details", "##RotX7", "90", inspector));

    EXPECT_NEAR(transform->rotation.x, 0.7071f, 1e-4f);
    EXPECT_NEAR(transform->rotation.y, 0.0f, 1e-6f);
    EXPECT_NEAR(transform->rotation.z, 0.0f, 1e-6f);
    EXPECT_NEAR(transform->rotation.w, 0.7071f, 1e-4f);
    EXPECT_TRUE(transform->dirty);
    EXPECT_NEAR(entity.GetRotation().x, 90.0f, 1e-3f);
}

// 1e39 lies beyond a float: the field would turn infinite, and the scene could
// no longer be saved. The old value stays instead.
TEST(TransformInspector, NumbersThatAreNotFiniteLeaveTheOldValue)
{
    ImGuiHeadless gui;
    Entity entity("Inspected", true);
    entity.siblingIndex = 7;
    entity.SetPosition({1.0f, 2.0f, 3.0f});
    entity.SetRotation({0.0f, 0.0f, 30.0f});
    entity.SetScale({2.0f, 2.0f, 2.0f});
    auto* transform = entity.GetComponent<Transform>();
    const glm::quat rotation = transform->rotation;
    const auto inspector = [&] {
        ImGui::Begin("Details");
        transform->DrawInspector(&entity);
        ImGui::End();
    };
    gui.Frames(2, inspector);
    for (const char* id : {"##PosX7", "##RotY7", "##ScaZ7"}) {
        for (const char* text : {"1e39", "-1e39", "nan"}) {
            SCOPED_TRACE(std::string(id) + " " + text);
            ASSERT_TRUE(gui.TypeIntoItem("Details", id, text, inspector));
            EXPECT_EQ(transform->position, glm::vec3(1.0f, 2.0f, 3.0f));
            EXPECT_EQ(transform->rotation, rotation);
            EXPECT_EQ(transform->scale, glm::vec3(2.0f));
        }
    }
    // A finite value still goes in.
    ASSERT_TRUE(gui.TypeIntoItem("Details", "##PosX7", "3e38", inspector));
    EXPECT_EQ(transform->position.x, 3e38f);
}
