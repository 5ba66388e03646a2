// The GUI library's vector operators, before its headers come in.
#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif

#include "editor/Animation.h"
#include "app/Application.h"
#include "app/Utils.h"
#include "app/gui/FileDialog.h"
#include "app/gui/nodes/Context.h"
#include "scene/Entity.h"
#include "scene/assets/Registry.h"
#include "simulation/components/AnimationPlayer.h"
#include "support/DrawnText.h"
#include "support/FileDialogInput.h"
#include "support/FileWrites.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/ProjectFolder.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace fs = std::filesystem;
using Corvantis::Animation::AnimationDriver;
using Corvantis::Animation::AnimationSequence;
using Corvantis::GUI::Animation;
using Corvantis::Project::Assets::Registry;
using nlohmann::json;

namespace {

// A fixed uuid written into the driver file, so a later test can check that the driver file still
// carries it after being rewritten.
const std::string DriverId = "3f1d2c4b-5a69-4788-9a0b-1c2d3e4f5a6b";
// The combo's popup window, where the sequence selector's entries are looked for.
const std::string ComboPopup = "##Combo_00";

class AnimationWindowTest : public testing::Test {
protected:
    // The node editor context exists only between SetUp and TearDown; the window's node drawing
    // needs it.
    void SetUp() override
    {
        Corvantis::GUI::Nodes::Context::Create();
        window.open = true;
    }
    void TearDown() override { Corvantis::GUI::Nodes::Context::Destroy(); }

    // A sequence file in "assets" with the duration.
    fs::path writeSequence(const std::string& name, float duration)
    {
        // The sequence is named after the file; Save writes it and must succeed before the path is
        // returned.
        AnimationSequence sequence(project / ("assets/" + name + ".animseq"), name);
        sequence.duration = duration;
        EXPECT_TRUE(sequence.Save());
        return sequence.GetFilePath();
    }

    // The driver "assets/hero.animdvr" listing the sequences, "walk" current.
    std::unique_ptr<AnimationDriver> openDriver(const std::vector<std::string>& sequences)
    {
        // Each sequence name maps to "assets/<name>.animseq"; "walk" is made current even when it
        // is not listed, which the new-driver test relies on.
        json listed = json::object();
        for (const std::string& name : sequences)
            listed[name] = "assets/" + name + ".animseq";
        const json document = {{"type", "Corvantis::Animation::Driver"},
                               {"version", 1},
                               {"uuid", DriverId},
                               {"name", "Hero"},
                               {"sequences", listed},
                               {"currentSequence", "walk"}};
        TempDir::WriteFile(driverFile, document.dump(2));
        return AnimationDriver::Open(driverFile);
    }

    // walk lasts 1 s and run 3 s; three frames let the nodes and their pins be placed before pin
    // positions are read.
    void handOverHero()
    {
        writeSequence("walk", 1.0f);
        writeSequence("run", 3.0f);
        window.SetDriver(openDriver({"walk", "run"}));
        ASSERT_NE(window.driver, nullptr);
        gui.Frames(3, draw);
    }

    Corvantis::GUI::Nodes::Editor& editor() const { return Corvantis::GUI::Nodes::Context::Current()->editor; }
    // Only valid once the pin was drawn; the optional is read without a check.
    ImVec2 pin(int id) const { return *editor().GetPinPosition(id); }
    // On failure the miss is recorded and an empty rect is returned, so the caller can go on.
    ImRect item(const std::string& label, const std::string& in = Animation::Title) const
    {
        const auto found = gui.FindItem(in, label);
        EXPECT_TRUE(found) << label;
        return found.value_or(ImRect());
    }
    // One more frame after the click, so its effect is drawn before the checks.
    void click(const std::string& label, const std::string& in = Animation::Title)
    {
        ASSERT_TRUE(gui.ClickItem(in, label, draw)) << label;
        gui.Frame(draw);
    }
    // Types into the duration field, left of its step buttons.
    void typeDuration(const char* text)
    {
        const ImRect minus = item("-");
        // The input field lies left of the step buttons, so a point 20 px left of "-" is inside
        // it; one frame then gives it the keyboard before the text is replaced, and the last frame
        // applies it.
        gui.Click(minus.Min.x - 20.0f, minus.GetCenter().y, draw);
        gui.Frame(draw);
        gui.ReplaceText(text, draw);
        gui.Frame(draw);
    }

    // project comes before driverFile, which is a path inside it.
    ProjectFolder project;
    fs::path driverFile = project / "assets/hero.animdvr";
    ImGuiHeadless gui{1400.0f, 900.0f};
    DrawnText drawn{Animation::Title};
    Animation window;
    // Pinning the window to the origin makes screen positions the same on every frame and in every
    // test.
    std::function<void()> draw = [this] {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        window.Draw();
    };
};

} // namespace

TEST_F(AnimationWindowTest, WithoutADriverShowsTheEmptyPanesAndTheNotice)
{
    gui.Frames(3, draw);
    for (const char* text : {"Node View", "No nodes created.", "Preview", "Inspector", "Timeline",
                             "No animation driver found, select a entity with an animator component with a driver"})
        EXPECT_TRUE(drawn.Contains(text)) << text;
    EXPECT_FALSE(gui.FindItem(Animation::Title, "##SequenceSelector"));
}

TEST_F(AnimationWindowTest, HandOverTakesTheDriverOfTheEntitysFirstAnimationPlayer)
{
    writeSequence("walk", 1.0f);
    openDriver({"walk"});
    Entity hero("Hero", Utils::GenerateUUID(), false);
    auto player = std::make_shared<Corvantis::ECS::AnimationPlayer>();
    ASSERT_TRUE(player->LoadDriver(driverFile));
    const AnimationDriver* driver = player->driver.get();
    hero.AddComponent(player);

    // The driver is moved out of the player: the window then holds the same object, and the player
    // keeps only its path.
    EXPECT_TRUE(window.TakeDriverFrom(hero));
    EXPECT_EQ(window.driver.get(), driver);
    EXPECT_EQ(player->driver, nullptr);
    EXPECT_EQ(player->driverPath, driverFile);
    ASSERT_TRUE(window.currentSequence) << "the driver's current sequence is chosen";
    EXPECT_EQ(window.currentSequence->name, "walk");

    // Picking it again hands nothing over; an entity without a player neither.
    EXPECT_FALSE(window.TakeDriverFrom(hero));
    Entity plain("Plain", Utils::GenerateUUID(), false);
    EXPECT_FALSE(window.TakeDriverFrom(plain));
    EXPECT_EQ(window.driver.get(), driver);
}

TEST_F(AnimationWindowTest, EachSequenceGetsANodeWithItsPinsAndTheListOffersThemAll)
{
    handOverHero();
    // Nodes follow name order, so run gets id 1 and walk gets id 2.
    ASSERT_EQ(window.nodes.size(), 2u);
    EXPECT_EQ(window.nodes[0].id, 1);
    EXPECT_EQ(window.nodes[0].title, "run");
    EXPECT_EQ(window.nodes[1].id, 2);
    EXPECT_EQ(window.nodes[1].title, "walk");
    // Pin ids 2 to 5 belong to the two nodes. Dragging from 3 to 4 gives link {1, 1, 2} below, so
    // 3 is on node 1 (run) and 4 on node 2 (walk).
    for (int pinId : {2, 3, 4, 5})
        EXPECT_TRUE(editor().GetPinPosition(pinId)) << pinId;
    // walk is current with a 1 s duration, and the playhead starts at 0.
    EXPECT_TRUE(drawn.Contains("Playback Time: 0.00 / 1.00"));

    click("##SequenceSelector");
    EXPECT_TRUE(gui.FindItem(ComboPopup, "run"));
    EXPECT_TRUE(gui.FindItem(ComboPopup, "walk"));
    click("run", ComboPopup);
    ASSERT_TRUE(window.currentSequence);
    EXPECT_EQ(window.currentSequence->name, "run");
    EXPECT_FLOAT_EQ(window.currentSequence->duration, 3.0f);
}

TEST_F(AnimationWindowTest, LinksDrawnBetweenNodesHaveTheirOwnIdsAndDeleteRemovesOnlyOne)
{
    handOverHero();
    gui.Drag(pin(3), pin(4), draw);
    gui.Drag(pin(5), pin(2), draw);
    // Link ids count up from 1 in the order the links are drawn.
    EXPECT_EQ(window.links, (std::vector<Animation::Link>{{1, 1, 2}, {2, 2, 1}}));

    // Within one node, and a link that already exists, add nothing.
    gui.Drag(pin(3), pin(2), draw);
    gui.Drag(pin(4), pin(3), draw);
    EXPECT_EQ(window.links.size(), 2u);

    // Links leave their output pin level with it.
    const ImVec2 onFirstLink = pin(3) + ImVec2(14.0f, 0.0f);
    gui.Click(onFirstLink.x, onFirstLink.y, draw);
    gui.PressKey(GLFW_KEY_DELETE, draw);
    gui.Frame(draw);
    EXPECT_EQ(window.links, (std::vector<Animation::Link>{{2, 2, 1}}));

    gui.Drag(pin(3), pin(4), draw);
    // The new link takes id 3; the deleted link's id 1 is not used again.
    EXPECT_EQ(window.links, (std::vector<Animation::Link>{{2, 2, 1}, {3, 1, 2}}));
}

TEST_F(AnimationWindowTest, ANewDriverStartsTheNodeViewAfreshWithNewIds)
{
    handOverHero();
    gui.Drag(pin(3), pin(4), draw);
    ASSERT_EQ(window.links.size(), 1u);

    writeSequence("jump", 0.5f);
    window.SetDriver(openDriver({"jump"}));
    gui.Frames(2, draw);
    ASSERT_EQ(window.nodes.size(), 1u);
    // Node ids keep counting from the earlier driver's 1 and 2; the links are cleared.
    EXPECT_EQ(window.nodes[0].id, 3);
    EXPECT_EQ(window.nodes[0].title, "jump");
    EXPECT_TRUE(window.links.empty());
    // The driver file always names "walk" as current, and this driver only lists jump.
    EXPECT_FALSE(window.currentSequence) << "the new driver's current sequence is not among its files";
}

TEST_F(AnimationWindowTest, RulerCountsInWholeStepsOnePastTheDuration)
{
    // Keeps only the labelled ticks.
    const auto labels = [](const std::vector<Animation::RulerTick>& ticks) {
        std::vector<std::string> texts;
        for (const auto& tick : ticks)
            if (!tick.label.empty())
                texts.push_back(tick.label);
        return texts;
    };
    // At zoom 1 a second is 100 px. A 3 s sequence ends at 300, and one more step gives 400.
    const auto seconds = Animation::RulerTicks(3.0f, 1.0f, 2.0f, 0.0f, 1000.0f);
    EXPECT_EQ(seconds,
              (std::vector<Animation::RulerTick>{{0, "0s"}, {100, "1s"}, {200, "2s"}, {300, "3s"}, {400, "4s"}}));

    // At zoom 2 a tick every 20 pixels, and every half second labelled.
    const auto fine = Animation::RulerTicks(3.0f, 2.0f, 2.0f, 0.0f, 1000.0f);
    // At zoom 2 a tick falls every 20 px (a tenth of a second), and 3 s is 600 px. Ticks from 0 to
    // 620 in steps of 20 make 32.
    ASSERT_EQ(fine.size(), 32u);
    EXPECT_FLOAT_EQ(fine[1].x, 20.0f);
    EXPECT_FLOAT_EQ(fine[31].x, 620.0f);
    EXPECT_EQ(labels(fine),
              (std::vector<std::string>{"0ms", "500ms", "1000ms", "1500ms", "2000ms", "2500ms", "3000ms"}));
    const auto long_ = Animation::RulerTicks(12.0f, 2.0f, 2.0f, 0.0f, 3000.0f);
    // 12 s labelled every half second from 0 gives 24 + 1 = 25 labels.
    EXPECT_EQ(labels(long_).size(), 25u) << "no half second goes missing";

    // Only the ticks in view are made, so an hour-long sequence costs a screenful.
    const auto hour = Animation::RulerTicks(3600.0f, 1.0f, 2.0f, 150.0f, 360.0f);
    // With the view from 150 to 360, the ticks made are 100 to 400: one step on each side of the
    // view, none beyond.
    EXPECT_EQ(hour, (std::vector<Animation::RulerTick>{{100, "1s"}, {200, "2s"}, {300, "3s"}, {400, "4s"}}));
    // A negative duration makes no ticks.
    EXPECT_TRUE(Animation::RulerTicks(-1.0f, 1.0f, 2.0f, 0.0f, 1000.0f).empty());
}

TEST_F(AnimationWindowTest, PlayheadFollowsThePointerOnTheRulerWithinTheSequence)
{
    handOverHero();
    const ImRect ruler = item("##Ruler");
    // The ruler is as wide as the sequence: 1 s at 100 px a second.
    EXPECT_FLOAT_EQ(ruler.GetWidth(), 100.0f) << "one second at zoom 1";
    const ImVec2 start(ruler.Min.x + 20.0f, ruler.GetCenter().y);
    // The drag ends 50 px into the ruler, which at 100 px a second is 0.5 s.
    gui.Drag(start, start + ImVec2(30.0f, 0.0f), draw);
    EXPECT_NEAR(window.playbackTime, 0.5f, 1e-4f);
    EXPECT_FALSE(window.playing);
    gui.Frames(2, draw);
    EXPECT_NEAR(window.playbackTime, 0.5f, 1e-4f) << "a stopped playhead stays where it was put";

    // Past the right end, and off the ruler downward, the time is held at the 1 s duration; left
    // of the start it is held at 0.
    gui.Drag(start, start + ImVec2(400.0f, 50.0f), draw);
    EXPECT_FLOAT_EQ(window.playbackTime, 1.0f);
    gui.Drag(start, start - ImVec2(200.0f, 0.0f), draw);
    EXPECT_FLOAT_EQ(window.playbackTime, 0.0f);
    EXPECT_FLOAT_EQ(Animation::TimeAt(250.0f, 50.0f, 3.0f, 2.0f), 1.0f);
}

TEST_F(AnimationWindowTest, PreviewPlaybackAdvancesByTheFrameTimeAndStopsAtTheEnd)
{
    handOverHero();
    // Playback advances by this delta on each frame.
    Application::Get().timing.deltaTime = 0.25;
    click(ICON_CI_PLAY " Play");
    std::vector<float> times{window.playbackTime};
    for (int frame = 0; frame < 4; ++frame) {
        gui.Frame(draw);
        times.push_back(window.playbackTime);
    }
    // The click's own frames already advanced twice: 0.25 + 0.25 = 0.5. Then come 0.75 and 1.0,
    // and at the end playback stops and stays at 1.0.
    EXPECT_EQ(times, (std::vector<float>{0.5f, 0.75f, 1.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(window.playing);

    // Play again starts over; Stop goes back to the start.
    click(ICON_CI_PLAY " Play");
    EXPECT_TRUE(window.playing);
    // Playing from 0 again, the click's frames take it to at most 0.5.
    EXPECT_LE(window.playbackTime, 0.5f);
    click(ICON_CI_ERROR " Stop");
    EXPECT_FALSE(window.playing);
    EXPECT_FLOAT_EQ(window.playbackTime, 0.0f);

    float time = 0.9f;
    bool playing = true;
    // 0.9 + 0.2 passes the 1.0 duration; with the last argument true, time goes back to 0 and
    // playing stays on.
    Animation::AdvancePlayback(time, playing, 0.2f, 1.0f, true);
    EXPECT_FLOAT_EQ(time, 0.0f);
    EXPECT_TRUE(playing) << "a looping sequence starts over";
}

TEST_F(AnimationWindowTest, DurationIsNeverNegativeAndIsSavedWithTheSequence)
{
    handOverHero();
    const fs::path walk = project / "assets/walk.animseq";
    typeDuration("-3");
    // -3 is held at 0 and written to the sequence file right away.
    EXPECT_FLOAT_EQ(window.currentSequence->duration, 0.0f);
    EXPECT_EQ(json::parse(TempDir::ReadFile(walk))["duration"], 0.0);

    typeDuration("2.5");
    EXPECT_EQ(json::parse(TempDir::ReadFile(walk))["duration"], 2.5);
    // The driver's own sequence object gets the new duration too, which is why choosing it again
    // keeps 2.5.
    EXPECT_FLOAT_EQ(window.driver->sequences.at("walk")->duration, 2.5f);
    // Chosen again from the list, it keeps what was saved.
    click("##SequenceSelector");
    click("walk", ComboPopup);
    EXPECT_FLOAT_EQ(window.currentSequence->duration, 2.5f);
}

TEST_F(AnimationWindowTest, CreateAnimationWritesTheSequenceAndListsItInTheSameDriver)
{
    handOverHero();
    click("##SequenceSelector");
    click(ICON_CI_ADD "Create Animation", ComboPopup);
    gui.Frame(draw);
    ASSERT_TRUE(Corvantis::GUI::FileDialog::Get().IsOpened(Animation::CreateDialogKey));
    // The dialog adds the .animseq extension to the typed name.
    TypeFileName(gui, "assets/jump", draw);
    gui.Frames(2, draw);

    const fs::path jump = project / "assets/jump.animseq";
    ASSERT_TRUE(fs::exists(jump));
    const json sequence = json::parse(TempDir::ReadFile(jump));
    EXPECT_EQ(sequence["offset"], json::array({0.0, 0.0}));
    EXPECT_EQ(sequence["sprite"], "");
    // The new sequence gets a uuid, and that uuid is registered.
    ASSERT_NE(Registry::FindByUUID(sequence["uuid"].get<std::string>()), nullptr);

    const json driver = json::parse(TempDir::ReadFile(driverFile));
    EXPECT_EQ(driver["sequences"]["jump"], "assets/jump.animseq");
    EXPECT_EQ(driver["uuid"], DriverId) << "the driver keeps its identity";
    EXPECT_EQ(driver["name"], "Hero");
    EXPECT_EQ(driver["currentSequence"], "walk");
    ASSERT_TRUE(window.currentSequence);
    // The current sequence is named with its extension, while its node is titled without it.
    EXPECT_EQ(window.currentSequence->name, "jump.animseq");
    EXPECT_EQ(window.nodes.back().title, "jump");

    // Choosing an existing file asks first.
    click("##SequenceSelector");
    click(ICON_CI_ADD "Create Animation", ComboPopup);
    gui.Frame(draw);
    // Read before the overwrite prompt, to show that answering nothing leaves the file as it was.
    const std::string walkBefore = TempDir::ReadFile(project / "assets/walk.animseq");
    TypeFileName(gui, "assets/walk", draw);
    EXPECT_TRUE(gui.FindItem("Replace File##FileDialogOverwrite", "No"));
    EXPECT_EQ(TempDir::ReadFile(project / "assets/walk.animseq"), walkBefore);
}

TEST_F(AnimationWindowTest, IdleFramesLeaveTheRegistryFileAlone)
{
    handOverHero();
    const fs::path registry = project.RegistryFile();
    ASSERT_NE(Registry::FindByUUID(window.driver->sequences.at("walk")->uuid), nullptr);
    // The registry's write time is set an hour back, so any rewrite during the frames below would
    // show as a changed time.
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(registry, earlier);
    const std::string content = TempDir::ReadFile(registry);

    gui.Frames(100, draw);
    click("##SequenceSelector");
    gui.PressKey(GLFW_KEY_ESCAPE, draw);
    gui.Frames(5, draw);
    EXPECT_EQ(fs::last_write_time(registry), earlier);
    EXPECT_EQ(TempDir::ReadFile(registry), content);
}

// A sequence of the older form outside the project is read each time the list is
// rebuilt, but neither upgraded nor registered: the window writes no file.
TEST_F(AnimationWindowTest, RebuildingTheListWritesNeitherOutsideSequencesNorTheRegistry)
{
    TempDir outside;
    // The older form has no uuid and no duration; the check at the end shows the file is left in
    // that form.
    const std::string older = "{\n  \"offset\": [\n    0.0,\n    0.0\n  ],\n  \"speed\": 1.0,\n  \"sprite\": \"\"\n}";
    TempDir::WriteFile(outside / "fly.animseq", older);
    writeSequence("walk", 1.0f);
    auto driver = openDriver({"walk"});
    ASSERT_NE(driver, nullptr);
    // Added to the driver's data directly, so the driver file itself never lists it.
    driver->data.sequences["fly"] = (outside / "fly.animseq").string();
    window.SetDriver(std::move(driver));
    gui.Frames(3, draw);
    const fs::path registry = project.RegistryFile();
    const std::string content = TempDir::ReadFile(registry);
    // Watching starts after the first frames, so only writes made while the list is rebuilt are
    // counted.
    FileWrites writes(project.Path());
    ASSERT_TRUE(writes.Ok());

    // Each opening of the selector rebuilds the list and reads the outside file again.
    for (int opened = 0; opened < 3; ++opened) {
        click("##SequenceSelector");
        const auto& listed = window.sequenceList;
        EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const auto& sequence) {
            return sequence->name == "fly";
        })) << "the outside sequence is listed";
        gui.PressKey(GLFW_KEY_ESCAPE, draw);
        gui.Frames(2, draw);
    }
    EXPECT_EQ(writes.Count(".assetreg"), 0u);
    EXPECT_EQ(TempDir::ReadFile(registry), content);
    EXPECT_EQ(TempDir::ReadFile(outside / "fly.animseq"), older);
}

TEST_F(AnimationWindowTest, SplitterResizesTheNodeSectionWithinItsLimits)
{
    gui.Frames(3, draw);
    // The bar below the node section; the one between the panes on the right
    // lies in a child window.
    const auto bar = [this] { return gui.FindItem(Animation::Title, "##Splitter", false).value().GetCenter(); };
    gui.Drag(bar(), bar() + ImVec2(0.0f, 60.0f), draw);
    // The drag moves the bar 60 px down, so the section grows from 300 to 360.
    EXPECT_FLOAT_EQ(window.topSectionHeight, 360.0f);

    const float available = gui.FindWindow(Animation::Title)->ContentRegionRect.GetHeight();
    gui.Drag(bar(), bar() + ImVec2(0.0f, 2000.0f), draw);
    // A drag far down is held so that 100 px of the content height stays for the timeline.
    EXPECT_NEAR(window.topSectionHeight, available - 100.0f, 1.0f) << "the timeline keeps its 100 pixels";
    gui.Drag(bar(), ImVec2(300.0f, 0.0f), draw);
    // Dragging to the top of the screen holds the section at its 100 px minimum.
    EXPECT_FLOAT_EQ(window.topSectionHeight, 100.0f);
}
