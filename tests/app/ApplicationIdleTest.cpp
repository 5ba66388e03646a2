#include "app/Application.h"
#include "app/FrameScheduler.h"
#include "app/Input.h"
#include "app/Utils.h"
#include "app/config/EngineConfig.h"
#include "app/gui/GuiManager.h"
#include "app/gui/SaveWorkspaceDialog.h"
#include "app/gui/dock/DockHost.h"
#include "editor/Log.h"
#include "editor/ProjectBrowser.h"
#include "editor/Workspaces.h"
#include "render/ModelLoader.h"
#include "render/components/ModelRenderer.h"
#include "scene/Entity.h"
#include "scene/ecs/ComponentRegistry.h"
#include "support/DrawnText.h"
#include "support/PhysicsBodies.h"
#include "support/PresentedFrames.h"
#include "support/PrivateDisplay.h"
#include "support/ProjectFolder.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>
#include <spdlog/sinks/sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

using namespace std::chrono_literals;

namespace {

// Frames a settling editor may draw before it must have come to rest.
constexpr int MostSettlingFrames = 60;
// Only keeps a broken wake from hanging the test: every wait below ends on what
// the editor draws, long before this.
constexpr auto Patience = 60s;

// Holds the thread that logs a line containing a text, inside the logging call,
// until released: a worker stopped at a known point of its work. Added to the
// default logger as its last sink, so that the editor's own sinks have the line
// (and asked for the frame that shows it) before the thread is held. It stays in
// the logger, letting every line through once released, which its end does.
class HeldLine : public spdlog::sinks::sink {
public:
    static std::shared_ptr<HeldLine> Add(std::string text)
    {
        auto held = std::shared_ptr<HeldLine>(new HeldLine(std::move(text)));
        spdlog::default_logger()->sinks().push_back(held);
        return held;
    }
    ~HeldLine() override { Release(); }

    void log(const spdlog::details::log_msg& message) override
    {
        if (std::string_view(message.payload.data(), message.payload.size()).find(text) == std::string_view::npos)
            return;
        std::unique_lock lock(mutex);
        holding = true;
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
        holding = false;
    }
    void flush() override {}
    void set_pattern(const std::string&) override {}
    void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

    // Waits until a thread is held; false after the timeout.
    bool WaitHeld(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [this] { return holding; });
    }
    void Release()
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    }

private:
    explicit HeldLine(std::string text) : text(std::move(text)) {}

    const std::string text;
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool released = false;
};

// The editor's real frame loop on its real main window, with an open project whose
// scene holds one falling body, and a watch on what the X server is shown. The
// window has an X server of its own: on a shared one, the windows of tests running
// beside it cover it (what it presents there is never shown), take its focus and
// move the pointer over it, and each of those wakes the loop. The project browser
// stays closed: its pictures arrive from threads of their own.
class ApplicationIdle : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Ok());
        ASSERT_TRUE(Corvantis::EngineConfig::Get().Load(nullptr));
        application.InitLogging();
        application.CreateDefaultScene();
        body = PhysicsBodies::Box({0.0f, 5.0f}, {1.0f, 1.0f});
        application.sceneManager.GetActiveScene()->AddEntity(body);
        GuiManager::Get().projectBrowser.open = false;
        ASSERT_TRUE(application.CreateMainWindow());
        application.InitUI();
        frames = std::make_unique<PresentedFrames>(display.Name(), glfwGetX11Window(application.GetWindow()));
        ASSERT_TRUE(frames->Ok());
    }

    void TearDown() override
    {
        frames.reset();
        application.ShutdownUI();
        application.DestroyMainWindow();
    }

    // Draws the frames that are due, as the loop does, until none is; returns how
    // many, or -1 when the editor did not come to rest.
    int drawWhileDue()
    {
        int drawn = 0;
        while (application.IsFrameDue()) {
            if (++drawn > MostSettlingFrames)
                return -1;
            application.RunFrame();
        }
        return drawn;
    }

    // WaitForFrame, given up after Patience: a loop that nothing wakes would wait
    // for ever. True when a frame came due.
    bool waitForFrame()
    {
        GLFWwindow* window = application.GetWindow();
        std::mutex mutex;
        std::condition_variable answered;
        bool returned = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (answered.wait_for(lock, Patience, [&] { return returned; }))
                return;
            // Ends the wait as a request to close the window would.
            glfwSetWindowShouldClose(window, GLFW_TRUE);
            glfwPostEmptyEvent();
        });
        const bool due = application.WaitForFrame();
        {
            std::lock_guard lock(mutex);
            returned = true;
        }
        answered.notify_all();
        watchdog.join();
        glfwSetWindowShouldClose(window, GLFW_FALSE);
        return due;
    }

    // Whether the GUI window of that name was drawn, and shown, in the last frame.
    static bool drawn(const std::string& name)
    {
        const ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
        return window != nullptr && window->Active && !window->Hidden;
    }

    // Puts the pointer at a point of the editor's window by real X input.
    bool movePointer(ImVec2 point) const
    {
        int x = 0, y = 0;
        glfwGetWindowPos(application.GetWindow(), &x, &y);
        return PrivateDisplay::Xdotool({"mousemove", std::to_string(x + static_cast<int>(point.x)),
                                        std::to_string(y + static_cast<int>(point.y))});
    }

    // Draws until the editor is at rest with every event the X server made of its
    // own requests so far (the window's mapping, exposure, properties) handled, so
    // that nothing of its own making can wake it later; returns the frames drawn,
    // or -1 when it did not come to rest.
    int settle()
    {
        int drawn = 0;
        for (int pass = 0; pass < MostSettlingFrames; ++pass) {
            XSync(glfwGetX11Display(), False);
            glfwPollEvents();
            const int frames = drawWhileDue();
            if (frames <= 0)
                return frames < 0 ? -1 : drawn;
            drawn += frames;
        }
        return -1;
    }

    // First: the window and everything else that talks to the X server use it.
    PrivateDisplay display;
    SettingsFolder settings;
    ProjectFolder project;
    Application& application = Application::Get();
    std::shared_ptr<Entity> body;
    // Made before the window is first drawn: it hooks the window's drawing.
    DrawnText logText{Corvantis::GUI::Log::EngineLogTitle};
    std::unique_ptr<PresentedFrames> frames;
};

} // namespace

// Once the new interface has settled, the loop waits and presents nothing: only a
// log line written on another thread wakes it, and the frame drawn then shows it.
TEST_F(ApplicationIdle, AnIdleEditorPresentsNothingUntilALogLineArrives)
{
    ASSERT_GT(settle(), 0) << "a new interface draws its first frames";
    ASSERT_FALSE(application.IsFrameDue());

    const std::string line = "A line from a worker thread";
    std::atomic<int> presentedMeanwhile{-1};
    std::thread worker([&] {
        presentedMeanwhile = frames->CountFor(1000ms);
        spdlog::info(line);
    });
    EXPECT_TRUE(application.WaitForFrame());
    // The wait ended only after the second of watching, on the line.
    EXPECT_EQ(presentedMeanwhile.load(), 0);
    worker.join();

    frames->Reset();
    EXPECT_GT(drawWhileDue(), 0);
    EXPECT_TRUE(logText.Contains(line)) << logText.Text();
    EXPECT_EQ(frames->WaitFor(1, Patience), 1) << "the frame with the line was presented";
    EXPECT_FALSE(application.IsFrameDue());
}

// The pointer moved over the window by the X server (as a user's mouse would) ends
// the wait; the frames after it are drawn and presented, and then it rests again.
TEST_F(ApplicationIdle, AnInputWakesTheLoopForTheFramesThatSettleIt)
{
    ASSERT_GT(settle(), 0);
    int x = 0, y = 0;
    glfwGetWindowPos(application.GetWindow(), &x, &y);
    std::atomic<bool> moved = false;
    std::thread user([&] {
        moved = PrivateDisplay::Xdotool({"mousemove", std::to_string(x + 321), std::to_string(y + 234)});
    });
    EXPECT_TRUE(application.WaitForFrame());
    user.join();
    ASSERT_TRUE(moved);

    frames->Reset();
    EXPECT_GE(drawWhileDue(), Corvantis::FrameScheduler::SettleFrames);
    EXPECT_GE(frames->WaitFor(1, Patience), 1);
    EXPECT_FALSE(application.IsFrameDue());
    // What woke it: the editor has the pointer where it was put.
    EXPECT_EQ(Input::Get().GetMouseX(), 321.0);
    EXPECT_EQ(Input::Get().GetMouseY(), 234.0);
}

// A step while paused draws the stepped frame (the body falls by one physics step)
// and the frame that turns it back into Paused; then nothing more. While playing,
// every frame is due.
TEST_F(ApplicationIdle, APlayStepDrawsItsFramesAndPlayDrawsEveryFrame)
{
    application.playState = Paused;
    ASSERT_GT(settle(), 0);
    const float before = body->GetPosition().y;

    application.playState = SingleStep; // what the Step button does
    frames->Reset();
    EXPECT_EQ(drawWhileDue(), 2);
    EXPECT_EQ(application.playState, Paused);
    EXPECT_LT(body->GetPosition().y, before) << "the physics stepped";
    EXPECT_GE(frames->WaitFor(1, Patience), 1);

    application.playState = Playing;
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_TRUE(application.IsFrameDue()) << frame;
        application.RunFrame();
    }
    application.playState = Stopped;
    EXPECT_GE(drawWhileDue(), 0);
    EXPECT_FALSE(application.IsFrameDue());
}

// A model import that ends while the loop waits wakes it: the frame drawn then
// takes the model into the entity's mesh, and the "Loaded model" line shows, with
// no input at all.
TEST_F(ApplicationIdle, AModelImportEndingWhileTheLoopWaitsIsTakenUpAndShown)
{
    const auto model = project / "assets/triangle.obj";
    TempDir::WriteFile(model, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    auto entity = std::make_shared<Entity>("Gem", true);
    entity->AddComponent(Corvantis::ECS::ComponentRegistry::Get().Create("Model Renderer", Utils::GenerateUUID()));
    application.sceneManager.GetActiveScene()->AddEntity(entity);
    auto& renderer = *entity->GetComponent<Corvantis::ECS::ModelRenderer>();
    ASSERT_GT(settle(), 0);

    // The import is asked for, and its worker held at its first line, before the
    // import itself: the loop comes to rest with the import under way.
    const auto held = HeldLine::Add("Importing model");
    ASSERT_TRUE(renderer.LoadModel(entity.get(), model.string()));
    ASSERT_TRUE(held->WaitHeld(Patience));
    ASSERT_GE(settle(), 0);
    ASSERT_TRUE(logText.Contains("Importing model")) << logText.Text();
    ASSERT_TRUE(renderer.IsImporting());
    ASSERT_FALSE(application.IsFrameDue());

    std::thread worker([&] { held->Release(); });
    const bool woken = waitForFrame();
    // Joined before anything can end the test.
    worker.join();
    ASSERT_TRUE(woken) << "the finished import did not wake the loop";
    ASSERT_TRUE(Corvantis::Graphics::ModelLoader::Get().WaitIdle(Patience));

    frames->Reset();
    EXPECT_GT(drawWhileDue(), 0);
    EXPECT_FALSE(renderer.IsImporting());
    EXPECT_EQ(entity->mesh.indices.size(), 3u) << "the model's one triangle replaced the quad";
    EXPECT_TRUE(logText.Contains("Loaded model " + model.string())) << logText.Text();
    EXPECT_GE(frames->WaitFor(1, Patience), 1);
    EXPECT_FALSE(application.IsFrameDue());
}

// The project browser's tooltip of an entry shows once the pointer, put there by
// real X input, has rested on the entry long enough: no further input is given,
// the loop wakes by itself when the tooltip is due and presents it.
TEST_F(ApplicationIdle, TheBrowserTooltipShowsWhileThePointerRestsOnAnEntry)
{
    const std::string name = "a-note-with-a-long-name.txt";
    TempDir::WriteFile(project / "assets" / name, "a note");
    Corvantis::GUI::ProjectBrowser& browser = GuiManager::Get().projectBrowser;
    browser.open = true;
    // Its modal window would keep the pointer from hovering anything else.
    GuiManager::Get().welcomeScreen.open = false;
    // The tooltip of an entry without a label: the file name, one line.
    const auto tooltipShown = [&name] {
        const ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
        if (!drawn("##Tooltip_00"))
            return false;
        const ImVec2 text = ImGui::CalcTextSize(name.c_str());
        return std::abs(tooltip->ContentSize.x - text.x) < 1.0f && std::abs(tooltip->ContentSize.y - text.y) < 1.0f;
    };
    ASSERT_GT(settle(), 0);
    // The browser shares a dock with the logs: its tab is clicked when another is shown.
    if (!drawn(Corvantis::GUI::ProjectBrowser::Title)) {
        const std::optional<ImRect> tab =
            Corvantis::GUI::DockHost::Get().TabRect(Corvantis::GUI::ProjectBrowser::Title);
        ASSERT_TRUE(tab);
        ASSERT_TRUE(movePointer(tab->GetCenter()));
        ASSERT_TRUE(PrivateDisplay::Xdotool({"click", "1"}));
        while (!drawn(Corvantis::GUI::ProjectBrowser::Title)) {
            ASSERT_TRUE(waitForFrame());
            application.RunFrame();
        }
    }
    // Its icons come from the loader's thread; whatever they wake is over first.
    while (browser.loader.DocumentIcon().texture == 0) {
        ASSERT_TRUE(waitForFrame());
        application.RunFrame();
    }
    ASSERT_GE(settle(), 0);
    ASSERT_FALSE(drawn("##Tooltip_00"));

    // The first tile, the only entry, where the listing's child window begins.
    const std::string listing = std::string(Corvantis::GUI::ProjectBrowser::Title) + "/AssetListTiles";
    std::optional<ImVec2> tile;
    for (const ImGuiWindow* window : GImGui->Windows)
        if (window->Active && std::string_view(window->Name).starts_with(listing))
            tile = ImVec2(window->ContentRegionRect.Min.x + browser.tileSize / 2.0f,
                          window->ContentRegionRect.Min.y + browser.tileSize / 2.0f);
    ASSERT_TRUE(tile);
    ASSERT_TRUE(movePointer(*tile));

    while (!tooltipShown()) {
        ASSERT_TRUE(waitForFrame()) << "nothing woke the loop while the pointer rested on the entry";
        frames->Reset();
        application.RunFrame();
    }
    EXPECT_GE(frames->WaitFor(1, Patience), 1) << "the frame with the tooltip was presented";
    EXPECT_EQ(Input::Get().GetMouseX(), static_cast<double>(static_cast<int>(tile->x)))
        << "the pointer rested where it was put";
    EXPECT_EQ(Input::Get().GetMouseY(), static_cast<double>(static_cast<int>(tile->y)));
}

// A monitor change that finds the layout changed and unsaved asks whether to save
// it. The windowing library calls it on the loop's thread, from its wait for
// events, as here between two waits; the prompt shows without any input.
TEST_F(ApplicationIdle, AMonitorChangeShowsItsPromptToAnEditorAtRest)
{
    const DrawnText prompt{Corvantis::GUI::SaveWorkspaceDialog("").GetTitle()};
    // No other modal window to wait behind.
    GuiManager::Get().welcomeScreen.open = false;
    ASSERT_GT(settle(), 0);
    Corvantis::EngineConfig::GetData().appearance.automaticWorkspaceSwitching = true;
    // A layout change the library flagged as unsaved.
    ImGui::GetIO().WantSaveIniSettings = true;

    Workspaces::onMonitorChanged(nullptr, GLFW_CONNECTED);
    ASSERT_TRUE(waitForFrame()) << "the prompt did not wake the loop";
    frames->Reset();
    EXPECT_GT(drawWhileDue(), 0);
    EXPECT_TRUE(prompt.Contains("Would you like to save these changes?")) << prompt.Text();
    EXPECT_TRUE(drawn(Corvantis::GUI::SaveWorkspaceDialog("").GetTitle()));
    EXPECT_GE(frames->WaitFor(1, Patience), 1);
    EXPECT_FALSE(application.IsFrameDue());
}
