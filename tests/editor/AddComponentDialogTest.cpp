/*
 * Tests the Add Component dialog through EditorPanes set up with a single entity, "Body". The
 * Dialog helper selects that row, clicks the inspector's Add Component button and runs two frames;
 * the tests then click categories and rows by their labels and read the dialog's state directly.
 * Adding goes through the component registry: a second copy of a component is refused with an
 * error line, and a component's missing dependencies are added before it. Stars write favourites
 * to settings.json at once. A search lists matches from every category, and Enter adds the first
 * one. Categories are listed in name order below the fixed ones.
 */
#include "editor/AddComponentDialog.h"

#include "app/config/EngineConfig.h"
#include "editor/Details.h"
#include "scene/Entity.h"
#include "scene/ecs/ComponentRegistry.h"
#include "simulation/components/Rigidbody2D.h"
#include "support/DrawnText.h"
#include "support/EditorPanes.h"
#include "support/LogCapture.h"
#include "support/NeedsBody.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using Corvantis::ECS::ComponentInfo;
using Corvantis::ECS::ComponentRegistry;
using Corvantis::GUI::AddComponentDialog;
using Corvantis::GUI::Details;
using Names = std::vector<std::string>;

namespace {

// The label has to match the button's text exactly, icon glyph included, for the click to find it.
constexpr const char* AddLabel = ICON_CI_ADD " Add Component";

// Keeps the order of the infos, so comparing the result also checks the dialog's listing order.
Names names(const std::vector<ComponentInfo*>& infos)
{
    Names result;
    for (const ComponentInfo* info : infos)
        result.push_back(info->name);
    return result;
}

// The inspector on one entity with the dialog opened through its button.
struct Dialog {
    // Selecting the row first makes the inspector show Body, so its Add Component button acts on
    // that entity.
    Dialog()
    {
        panes.ClickRow("Body");
        open();
    }

    // Two frames after the click, so the dialog window and its rows exist for the clicks and
    // lookups that follow.
    void open()
    {
        EXPECT_TRUE(panes.Click(Details::Title, AddLabel));
        panes.Frames(2);
    }

    // False when no item with that label is found in the dialog window.
    bool click(const std::string& label) { return panes.Click(AddComponentDialog::Title, label); }
    AddComponentDialog& dialog() { return panes.details.addComponentDialog; }
    // Counts components by name, so a refused repeat shows as a count of 1 rather than 2.
    std::size_t count(const std::string& type) const
    {
        return static_cast<std::size_t>(std::count_if(entity->components.begin(), entity->components.end(),
                                                      [&](const auto& c) { return c->name == type; }));
    }

    // Declared before entity, whose initializer calls panes.Find; the reverse order would look up
    // in panes that are not built yet.
    EditorPanes panes{{"Body"}};
    std::shared_ptr<Entity> entity = panes.Find("Body");
};

} // namespace

TEST(AddComponentDialog, AddsThroughTheRegistryAndARepeatIsRefusedWithItsLogLine)
{
    Dialog d;
    ASSERT_TRUE(d.dialog().open);
    EXPECT_EQ(d.dialog().selectedCategory, "Favourites");
    // Favourites is the category chosen on first opening, and here it lists nothing.
    EXPECT_TRUE(d.dialog().ListedComponents().empty());

    ASSERT_TRUE(d.click("Physics"));
    ASSERT_TRUE(d.click("Rigidbody 2D"));
    // Picking a component closes the dialog in the same click.
    EXPECT_FALSE(d.dialog().open);
    EXPECT_EQ(d.count("Rigidbody 2D"), 1u);
    ASSERT_NE(d.entity->GetComponent<Corvantis::ECS::Rigidbody2D>(), nullptr);
    // The registry gives the added component a non-empty id.
    EXPECT_FALSE(d.entity->GetComponent<Corvantis::ECS::Rigidbody2D>()->id.empty());
    d.panes.Frames(1);
    EXPECT_TRUE(d.panes.gui.FindItem(Details::Title, "Rigidbody 2D")) << "its header is in the inspector";

    // The capture starts after the first add, so only lines from the refused repeat can match.
    LogCapture log;
    d.open();
    EXPECT_EQ(d.dialog().selectedCategory, "Physics") << "the category is kept";
    ASSERT_TRUE(d.click("Rigidbody 2D"));
    EXPECT_TRUE(log.Contains("Can not add Rigidbody 2D, component already exists", LogCapture::Error));
    EXPECT_EQ(d.count("Rigidbody 2D"), 1u);
    // A refused add still closes the dialog.
    EXPECT_FALSE(d.dialog().open);
}

TEST(AddComponentDialog, MissingDependenciesAreAddedFirstAndShownAsRequired)
{
    // Registers the test component in the "Testing" category; it must come before the DrawnText
    // and the Dialog, so that the category shows up when the dialog opens.
    NeedsBody::Register();
    DrawnText text(AddComponentDialog::Title);
    Dialog d;
    ASSERT_TRUE(d.click("Testing"));
    d.panes.Frames(1);
    EXPECT_EQ(names(d.dialog().ListedComponents()), (Names{"Needs Body"}));
    EXPECT_TRUE(text.Contains("Holds on to a body"));
    EXPECT_TRUE(text.Contains("Requires:"));
    EXPECT_TRUE(text.Contains("Rigidbody 2D"));

    LogCapture log;
    ASSERT_TRUE(d.click("Needs Body"));
    EXPECT_TRUE(log.Contains("Automatically add Rigidbody 2D component as Needs Body depends on it"));
    // At least four components: the entity's two earlier ones, then the dependency, then the
    // chosen one.
    ASSERT_GE(d.entity->components.size(), 4u);
    EXPECT_EQ(d.entity->components[2]->name, "Rigidbody 2D");
    // The dependency is placed before the component that needs it, at index 2 and 3 of the
    // entity's list.
    EXPECT_EQ(d.entity->components[3]->name, "Needs Body");
}

TEST(AddComponentDialog, StarsKeepFavouritesInTheSettingsAtOnce)
{
    Dialog d;
    ASSERT_TRUE(d.click("Physics"));
    const auto stars = [&] {
        // Every row's star, in name order like the rows.
        return d.panes.gui.FindItems(AddComponentDialog::Title, ICON_CI_STAR_EMPTY "##Favourite");
    };
    const Names all = names(d.dialog().ListedComponents());
    // A row's position in the full Physics listing; a name that is not listed gives the list's
    // size, and the at() call in star then throws.
    const auto index = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(all.begin(), all.end(), name) - all.begin());
    };
    const auto star = [&](const std::string& name) {
        const ImRect rect = stars().at(index(name));
        d.panes.gui.Click(rect.GetCenter().x, rect.GetCenter().y, d.panes.frame);
    };
    // Reads settings.json from disk on every call, so a match shows that the star was written at
    // once and not only kept in memory.
    const auto saved = [&] {
        const auto json = nlohmann::json::parse(TempDir::ReadFile(d.panes.settings / "settings.json"));
        return json["favouriteComponents"].get<Names>();
    };

    // A starred row's star is no longer an empty one: the lower row goes first.
    star("Rigidbody 2D");
    // The Physics rows are Box Collider 2D, Circle Collider 2D and Rigidbody 2D. After Rigidbody
    // 2D at index 2 lost its empty star, Box Collider 2D is still index 0 among the empty stars.
    star("Box Collider 2D");
    // Favourites are saved in the order they were starred.
    EXPECT_EQ(saved(), (Names{"Rigidbody 2D", "Box Collider 2D"}));
    ASSERT_TRUE(d.click("Favourites"));
    EXPECT_EQ(names(d.dialog().ListedComponents()), (Names{"Rigidbody 2D", "Box Collider 2D"}));

    d.panes.Frames(1);
    const auto full = d.panes.gui.FindItems(AddComponentDialog::Title, ICON_CI_STAR_FULL "##Favourite");
    ASSERT_EQ(full.size(), 2u);
    // The full stars follow the Favourites listing, so full[0] is Rigidbody 2D, and clicking it
    // takes that component out of the file and out of the list.
    d.panes.gui.Click(full[0].GetCenter().x, full[0].GetCenter().y, d.panes.frame);
    EXPECT_EQ(saved(), (Names{"Box Collider 2D"}));
    EXPECT_EQ(names(d.dialog().ListedComponents()), (Names{"Box Collider 2D"}));
}

TEST(AddComponentDialog, SearchListsMatchesOfEveryCategoryAndEnterAddsTheFirst)
{
    Dialog d;
    // An unknown category lists nothing, so whatever is listed next can only come from the search.
    d.dialog().selectedCategory = "No such category";
    EXPECT_TRUE(d.dialog().ListedComponents().empty());

    // The search field has the keyboard when the dialog opens.
    d.panes.gui.TypeText("COLLIDER");
    d.panes.Frames(2);
    // The upper-case query still matches both colliders, across categories and in name order.
    EXPECT_EQ(names(d.dialog().ListedComponents()), (Names{"Box Collider 2D", "Circle Collider 2D"}));
    // Enter adds only the first listed match, Box Collider 2D, and closes the dialog.
    d.panes.gui.PressKey(GLFW_KEY_ENTER, d.panes.frame);
    EXPECT_EQ(d.count("Box Collider 2D"), 1u);
    EXPECT_EQ(d.count("Circle Collider 2D"), 0u);
    EXPECT_FALSE(d.dialog().open);

    d.open();
    EXPECT_TRUE(d.dialog().search.empty()) << "a new opening starts without a search";
}

TEST(AddComponentDialog, ListsCategoriesOfTheRegistryInNameOrder)
{
    Dialog d;
    const auto& index = ComponentRegistry::Get().componentsByCategory;
    ASSERT_FALSE(index.empty());
    std::vector<float> tops;
    // Favourites and All come first; a missing entry gives a top of 0, which would make the order
    // check below fail.
    for (const char* fixed : {"Favourites", "All"})
        tops.push_back(d.panes.gui.FindItem(AddComponentDialog::Title, fixed).value_or(ImRect()).Min.y);
    Names tags;
    for (const auto& [tag, infos] : index)
        tags.push_back(tag);
    // Sorted by name, so the y positions collected next must rise in the same order.
    std::sort(tags.begin(), tags.end());
    for (const std::string& tag : tags) {
        const auto item = d.panes.gui.FindItem(AddComponentDialog::Title, tag);
        ASSERT_TRUE(item) << tag;
        tops.push_back(item->Min.y);
    }
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
    // Rules out all the entries sharing one y, which would also pass is_sorted.
    EXPECT_GT(tops.back(), tops.front());

    ASSERT_TRUE(d.click("Physics"));
    EXPECT_EQ(names(d.dialog().ListedComponents()), (Names{"Box Collider 2D", "Circle Collider 2D", "Rigidbody 2D"}));
}
