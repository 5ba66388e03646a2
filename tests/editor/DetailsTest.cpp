/*
 * Drives the Details pane through EditorPanes with one selected entity. It checks reordering
 * components by dragging headers, removal behind a confirmation question, the displayed name, how
 * zero rotation is formatted, the Model Renderer and Tilemap inspectors, and that a removed light
 * leaves the scene's light list. Inspected builds the entity, selects it by clicking its hierarchy
 * row and draws two frames, so the pane exists before a test reads it. Its remove helper finds all
 * Remove buttons in the pane by label, clicks the chosen one and answers the question popup.
 */
#include "editor/Details.h"

#include "render/components/Light2D.h"
#include "render/components/ModelRenderer.h"
#include "render/components/Tilemap.h"
#include "scene/Entity.h"
#include "scene/Scene.h"
#include "scene/ecs/ComponentRegistry.h"
#include "support/DrawnText.h"
#include "support/EditorPanes.h"
#include "support/LogCapture.h"
#include "support/NeedsBody.h"

#include <gtest/gtest.h>

using Corvantis::GUI::Details;
using Names = std::vector<std::string>;

namespace {

// The Remove button's full label as drawn, with the trash icon in front.
constexpr const char* RemoveLabel = ICON_CI_TRASH " Remove";

Names componentNames(const Entity& entity)
{
    Names names;
    // In the entity's own order, which the headers follow and which dragging changes.
    for (const auto& component : entity.components)
        names.push_back(component->name);
    return names;
}

// The panes with one entity selected that carries a transform, a material
// renderer and whatever components are named here, added through the registry.
struct Inspected {
    explicit Inspected(const Names& extra)
    {
        for (const std::string& name : extra)
            entity->AddComponent(Corvantis::ECS::ComponentRegistry::Get().Create(name, name + " id"));
        panes.ClickRow("Body");
        panes.Frames(2);
    }

    // Presses the Remove button of the i-th removable component and answers the question.
    void remove(std::size_t i, const char* answer)
    {
        // Buttons come in pane order. The transform has none, so index 0 belongs to the first
        // component after it.
        const std::vector<ImRect> buttons = panes.gui.FindItems(Details::Title, RemoveLabel);
        ASSERT_GT(buttons.size(), i);
        // Clicked at the button's centre. The two frames that follow let the question popup open
        // before it is answered.
        panes.gui.Click(buttons[i].GetCenter().x, buttons[i].GetCenter().y, panes.frame);
        panes.Frames(2);
        ASSERT_TRUE(panes.Click("Remove Component", answer));
        panes.Frames(1);
    }

    // Declared before entity, so panes is built first; entity is looked up in it by name.
    EditorPanes panes{{"Body"}};
    std::shared_ptr<Entity> entity = panes.Find("Body");
};

} // namespace

TEST(Details, DraggingAHeaderReordersTheRemovableComponents)
{
    // The dragged component takes the target's index and those between shift by one. For example,
    // Box Collider 2D (index 3) onto Material Renderer (index 1) gives Transform, Box Collider 2D,
    // Material Renderer, Rigidbody 2D.
    const struct {
        const char* from;
        const char* to;
        Names order;
    } cases[] = {
        {"Material Renderer", "Box Collider 2D", {"Transform", "Rigidbody 2D", "Box Collider 2D", "Material Renderer"}},
        {"Box Collider 2D", "Material Renderer", {"Transform", "Box Collider 2D", "Material Renderer", "Rigidbody 2D"}},
        {"Rigidbody 2D", "Box Collider 2D", {"Transform", "Material Renderer", "Box Collider 2D", "Rigidbody 2D"}},
        // The transform stays first: it is neither dragged nor dropped on.
        {"Rigidbody 2D", "Transform", {"Transform", "Material Renderer", "Rigidbody 2D", "Box Collider 2D"}},
        {"Transform", "Box Collider 2D", {"Transform", "Material Renderer", "Rigidbody 2D", "Box Collider 2D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " onto " + c.to);
        // A fresh entity for each case, so each drag starts from Transform, Material Renderer,
        // Rigidbody 2D, Box Collider 2D.
        Inspected inspected({"Rigidbody 2D", "Box Collider 2D"});
        ASSERT_TRUE(inspected.panes.DragHeader(c.from, c.to));
        inspected.panes.Frames(1);
        EXPECT_EQ(componentNames(*inspected.entity), c.order);
    }
}

TEST(Details, RemoveAsksFirstAndKeepsComponentsOthersDependOn)
{
    // Makes "Needs Body" known to the registry before Inspected creates it by name.
    NeedsBody::Register();
    Inspected inspected({"Needs Body"});
    // The dependency came first; the transform has no Remove button.
    ASSERT_EQ(componentNames(*inspected.entity),
              (Names{"Transform", "Material Renderer", "Rigidbody 2D", "Needs Body"}));
    EXPECT_EQ(inspected.panes.gui.FindItems(Details::Title, RemoveLabel).size(), 3u);

    // Cancel keeps all four components.
    inspected.remove(0, "Cancel");
    EXPECT_EQ(componentNames(*inspected.entity).size(), 4u);

    LogCapture log;
    // Index 1 is Rigidbody 2D, which Needs Body depends on. The removal is refused and logged, and
    // the question still closes.
    inspected.remove(1, "Confirm");
    EXPECT_TRUE(
        log.Contains("Could not remove Rigidbody 2D because its a dependency of Needs Body", LogCapture::Error));
    EXPECT_EQ(componentNames(*inspected.entity).size(), 4u);
    EXPECT_FALSE(inspected.panes.gui.FindItem("Remove Component", "Confirm")) << "the question closed";

    // Index 2 is Needs Body. Once it is gone, Rigidbody 2D moves to index 1 and can be removed.
    inspected.remove(2, "Confirm");
    inspected.remove(1, "Confirm");
    EXPECT_EQ(componentNames(*inspected.entity), (Names{"Transform", "Material Renderer"}));
}

TEST(Details, ShowsTheNameAsWrittenAndReopensOnTheNextSelection)
{
    DrawnText text(Details::Title);
    // A name holding % and %s must show literally, not be read as a printf-style format.
    EditorPanes panes({"100% %s Crate"});
    ASSERT_TRUE(panes.ClickRow("100% %s Crate"));
    EXPECT_TRUE(text.Contains("100% %s Crate"));

    // #CLOSE is the ID of ImGui's window close button. Closing clears details.open, and selecting
    // the row again sets it.
    ASSERT_TRUE(panes.Click(Details::Title, "#CLOSE"));
    panes.Frames(1);
    EXPECT_FALSE(panes.details.open);
    EXPECT_FALSE(panes.gui.FindWindow(Details::Title)->Active);
    ASSERT_TRUE(panes.ClickRow("100% %s Crate"));
    EXPECT_TRUE(panes.details.open);
    EXPECT_TRUE(panes.gui.FindItem(Details::Title, "Transform"));
}

TEST(Details, AnUnrotatedEntityReadsZeroNotMinusZero)
{
    DrawnText text(Details::Title);
    // No rotation is set, so the rotation field must read 0.000 and not the -0.000 a negative zero
    // would format to.
    Inspected inspected({});
    ASSERT_TRUE(text.Contains("0.000"));
    EXPECT_FALSE(text.Contains("-0.000")) << text.Text();
}

TEST(Details, ModelRendererAndTilemapShowTheirInspectors)
{
    DrawnText text(Details::Title);
    Inspected inspected({"Model Renderer", "Tilemap"});
    auto* model = inspected.entity->GetComponent<Corvantis::ECS::ModelRenderer>();
    auto* tilemap = inspected.entity->GetComponent<Corvantis::ECS::Tilemap>();
    model->file = "models/ship.obj";
    // A 4 by 3 grid of 16 px cells, with all 12 cells holding tile 2.
    tilemap->Deserialize({{"gridSize", {{"x", 4}, {"y", 3}}},
                          {"cellSize", {{"x", 16}, {"y", 16}}},
                          {"tileIndices", std::vector<int>(12, 2)}},
                         inspected.entity.get());
    inspected.panes.Frames(2);
    EXPECT_TRUE(text.Contains("Model: models/ship.obj"));
    EXPECT_TRUE(text.Contains("No tile set provided"));

    // A wider grid keeps the cells that still fit and leaves the new ones empty.
    const std::string index = std::to_string(inspected.entity->siblingIndex);
    // Widening from 4 to 6 columns keeps row 0's old tiles at indices 0 to 3 and fills the new
    // cells 4 and 5 with -1. The row count stays 3.
    ASSERT_TRUE(inspected.panes.gui.TypeIntoItem(Details::Title, "##SizeX" + index, "6", inspected.panes.frame));
    EXPECT_EQ(tilemap->grid.columns, 6u);
    EXPECT_EQ(tilemap->grid.rows, 3u);
    EXPECT_EQ(tilemap->grid.tileIndices[0], 2);
    EXPECT_EQ(tilemap->grid.tileIndices[5], -1);
    ASSERT_TRUE(inspected.panes.gui.TypeIntoItem(Details::Title, "##CellX" + index, "24", inspected.panes.frame));
    EXPECT_EQ(tilemap->grid.cellWidth, 24u);
}

TEST(Details, ARemovedLightNoLongerLightsTheScene)
{
    Inspected inspected({});
    // Added both as a component and to the scene's light list. The test's own reference is then
    // dropped.
    auto light = std::make_shared<Corvantis::ECS::Light2D>();
    inspected.entity->AddComponent(light);
    inspected.panes.scene->AddLight(light);
    light.reset();
    inspected.panes.Frames(2);
    ASSERT_EQ(inspected.panes.scene->GetLights().size(), 1u);

    // The second Remove button, under the light (the first is the material renderer's).
    inspected.remove(1, "Confirm");
    EXPECT_EQ(inspected.entity->GetComponent<Corvantis::ECS::Light2D>(), nullptr);
    EXPECT_TRUE(inspected.panes.scene->GetLights().empty());
}
