#include "scene/ecs/ComponentRegistry.h"
#include "render/components/Light2D.h"
#include "render/components/MaterialRenderer.h"
#include "render/components/ModelRenderer.h"
#include "render/components/Tilemap.h"
#include "scene/ecs/Transform.h"
#include "simulation/components/AnimationPlayer.h"
#include "simulation/components/AudioPlayer.h"
#include "simulation/components/BoxCollider2D.h"
#include "simulation/components/CircleCollider2D.h"
#include "simulation/components/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

using Corvantis::ECS::AnimationPlayer;
using Corvantis::ECS::AudioPlayer;
using Corvantis::ECS::BoxCollider2D;
using Corvantis::ECS::CircleCollider2D;
using Corvantis::ECS::ComponentFactory;
using Corvantis::ECS::ComponentInfo;
using Corvantis::ECS::ComponentRegistry;
using Corvantis::ECS::Light2D;
using Corvantis::ECS::MaterialRenderer;
using Corvantis::ECS::ModelRenderer;
using Corvantis::ECS::Rigidbody2D;
using Corvantis::ECS::Tilemap;
using Corvantis::ECS::Transform;

namespace {
using Names = std::vector<std::string>;

struct Expected {
    Names categories;
    bool removable;
    bool allowMultiple;
    std::type_index type;
};

const std::map<std::string, Expected>& expectedTypes()
{
    static const std::map<std::string, Expected> types = {
        {"Transform", {{"General"}, false, false, typeid(Transform)}},
        {"Material Renderer", {{"General"}, true, false, typeid(MaterialRenderer)}},
        {"Model Renderer", {{"Rendering", "3D"}, true, false, typeid(ModelRenderer)}},
        {"Tilemap", {{"Rendering", "Graphics"}, true, true, typeid(Tilemap)}},
        {"Light2D", {{"Lighting"}, true, false, typeid(Light2D)}},
        {"Rigidbody 2D", {{"Physics", "2D"}, true, false, typeid(Rigidbody2D)}},
        {"Box Collider 2D", {{"Physics", "2D", "Collider"}, true, false, typeid(BoxCollider2D)}},
        {"Circle Collider 2D", {{"Physics", "2D", "Collider"}, true, false, typeid(CircleCollider2D)}},
        {"Audio Player", {{"General", "Audio"}, true, false, typeid(AudioPlayer)}},
        {"Animation Player", {{"Animation"}, true, false, typeid(AnimationPlayer)}},
    };
    return types;
}

Names sortedNames(const std::vector<ComponentInfo*>& records)
{
    Names names;
    for (const auto* record : records)
        names.push_back(record->name);
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

// Every test unit including the component headers registered the types again;
// the registry still holds one record per type, each making its own type.
TEST(ComponentRegistry, HoldsTheTenTypesWithWorkingFactories)
{
    auto& registry = ComponentRegistry::Get();
    const auto all = registry.GetAll();
    ASSERT_EQ(all.size(), expectedTypes().size());

    for (const ComponentInfo* record : all) {
        SCOPED_TRACE(record->name);
        const auto expected = expectedTypes().find(record->name);
        ASSERT_NE(expected, expectedTypes().end());
        EXPECT_EQ(record->categories, expected->second.categories);
        EXPECT_TRUE(record->dependencies.empty());

        const auto component = registry.Create(record->name, "3f1c2b7e-0000-4000-8000-000000000001");
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(std::type_index(typeid(*component)), expected->second.type);
        EXPECT_EQ(component->name, record->name);
        EXPECT_EQ(component->description, record->description);
        EXPECT_EQ(component->id, "3f1c2b7e-0000-4000-8000-000000000001");
        EXPECT_EQ(component->removable, expected->second.removable);
        EXPECT_EQ(component->allowMultiple, expected->second.allowMultiple);
    }
}

TEST(ComponentRegistry, CategoryIndexListsEveryTypeUnderEachOfItsTags)
{
    auto& registry = ComponentRegistry::Get();
    registry.BuildCategoryIndex();
    registry.BuildCategoryIndex(); // rebuilding must not add duplicates

    const std::map<std::string, Names> expected = {
        {"General", {"Audio Player", "Material Renderer", "Transform"}},
        {"Rendering", {"Model Renderer", "Tilemap"}},
        {"3D", {"Model Renderer"}},
        {"Graphics", {"Tilemap"}},
        {"Lighting", {"Light2D"}},
        {"Physics", {"Box Collider 2D", "Circle Collider 2D", "Rigidbody 2D"}},
        {"2D", {"Box Collider 2D", "Circle Collider 2D", "Rigidbody 2D"}},
        {"Collider", {"Box Collider 2D", "Circle Collider 2D"}},
        {"Audio", {"Audio Player"}},
        {"Animation", {"Animation Player"}},
    };
    std::map<std::string, Names> actual;
    for (const auto& [tag, records] : registry.componentsByCategory)
        actual[tag] = sortedNames(records);
    EXPECT_EQ(actual, expected);
}

TEST(ComponentRegistry, UnknownNamesYieldNothingAndInsertNothing)
{
    auto& registry = ComponentRegistry::Get();
    for (const std::string name : {"Box Collider", "Rigid Body", "transform", ""}) {
        EXPECT_EQ(registry.Find(name), nullptr) << name;
        EXPECT_EQ(registry.Create(name, "id"), nullptr) << name;
        registry.SetFavourite(name, true);
    }
    EXPECT_EQ(registry.GetAll().size(), 10u);
    EXPECT_TRUE(registry.favourites.empty());
}

TEST(ComponentRegistry, RegisteringAgainReplacesTheRecordInPlace)
{
    auto& registry = ComponentRegistry::Get();
    ComponentInfo* before = registry.Find("Light2D");
    ASSERT_NE(before, nullptr);
    registry.SetFavourite("Light2D", true);

    registry.Register<Light2D>("Light2D", "changed", {"Transform"}, {"Lighting"});
    EXPECT_EQ(registry.Find("Light2D"), before);
    EXPECT_EQ(before->description, "changed");
    EXPECT_EQ(before->dependencies, Names{"Transform"});
    EXPECT_EQ(registry.favourites.front()->description, "changed");
    EXPECT_EQ(registry.GetAll().size(), 10u);
}

TEST(ComponentRegistry, FavouritesKeepOrderAndRemoveEveryEntryOfAType)
{
    auto& registry = ComponentRegistry::Get();
    registry.SetFavourite("Tilemap", true);
    registry.SetFavourite("Transform", true);
    registry.SetFavourite("Tilemap", true); // a settings list may name a type twice
    registry.SetFavourite("Light2D", false); // not a favourite: nothing happens
    EXPECT_EQ((Names{registry.favourites[0]->name, registry.favourites[1]->name, registry.favourites[2]->name}),
              (Names{"Tilemap", "Transform", "Tilemap"}));

    registry.SetFavourite("Tilemap", false);
    ASSERT_EQ(registry.favourites.size(), 1u);
    EXPECT_EQ(registry.favourites[0]->name, "Transform");
}

TEST(ComponentFactory, CopiesTheIdUncheckedIntoDistinctComponents)
{
    ComponentFactory<Transform> factory;
    const auto first = factory.Create("same");
    const auto second = factory.Create("same");
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->id, "same");
    EXPECT_EQ(second->id, "same");
    EXPECT_EQ(factory.Create("")->id, "");
}
