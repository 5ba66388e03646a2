// The editor's idle frame on the sample project (RunFrame without the buffer swap:
// timing, physics, the scene drawn into the views' framebuffer, the whole docked
// interface built, rendered and its events polled), against the GUI library's own
// loop drawing the same windows at the same places with the same contents and the
// same backends, in a GUI context of its own on the same GL context. Both run in
// turns, each ended by glFinish so neither leaves GL work to the other, and both
// are measured as CPU time: of the main thread, and of the whole process, which
// with a software GL includes the rasteriser threads.
#include "app/Application.h"
#include "app/GuiLogSink.h"
#include "app/gui/GuiManager.h"
#include "editor/EditView.h"
#include "editor/EditorUI.h"
#include "editor/EditorViews.h"
#include "editor/Log.h"
#include "render/ShaderCache.h"
#include "support/SampleProject.h"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <benchmark/benchmark.h>
#include <glad/gl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <string>

namespace {

double cpuMicroseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// CPU time of the main thread and of the whole process, summed over the frames.
struct CpuTime {
    double thread = 0.0;
    double process = 0.0;
};

// Runs the frame and adds the CPU time it took, GL work included.
template <typename Frame>
void measure(CpuTime& sum, Frame&& frame)
{
    const double thread = cpuMicroseconds(CLOCK_THREAD_CPUTIME_ID);
    const double process = cpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID);
    frame();
    glFinish();
    sum.thread += cpuMicroseconds(CLOCK_THREAD_CPUTIME_ID) - thread;
    sum.process += cpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID) - process;
}

// Where the editor's windows were in its last frame, by name.
std::map<std::string, ImRect> windowRects()
{
    std::map<std::string, ImRect> rects;
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (window->Active)
            rects[window->Name] = window->Rect();
    return rects;
}

// The editor's windows as the GUI library alone draws them: the menu bar with its
// menus and status strip, the views window with its tabs, image, bar and status
// line, and the log with the same lines, each with the library's own title bar
// where the dock host draws its tab strips.
class LibraryFrame {
public:
    LibraryFrame(GLFWwindow* window, std::map<std::string, ImRect> placed, ImTextureID image)
        : editorContext(ImGui::GetCurrentContext()), rects(std::move(placed)), image(image)
    {
        ImFontAtlas* fonts = ImGui::GetIO().Fonts;
        const ImGuiStyle style = ImGui::GetStyle();
        context = ImGui::CreateContext(fonts);
        ImGui::SetCurrentContext(context);
        ImGui::GetStyle() = style;
        ImGui::GetIO().IniFilename = nullptr;
        ImGui_ImplGlfw_InitForOpenGL(window, false);
        ImGui_ImplOpenGL3_Init("#version 430");
        ImGui::SetCurrentContext(editorContext);
    }
    ~LibraryFrame()
    {
        ImGui::SetCurrentContext(context);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext(context);
        ImGui::SetCurrentContext(editorContext);
    }
    LibraryFrame(const LibraryFrame&) = delete;
    LibraryFrame& operator=(const LibraryFrame&) = delete;

    void Run()
    {
        ImGui::SetCurrentContext(context);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        ImGui::NewFrame();
        menuBar();
        views();
        log();
        ImGui::Render();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glfwPollEvents();
        ImGui::SetCurrentContext(editorContext);
    }

private:
    bool begin(const char* name, ImGuiWindowFlags flags = 0)
    {
        const ImRect rect = rects[name];
        ImGui::SetNextWindowPos(rect.Min, ImGuiCond_Always);
        ImGui::SetNextWindowSize(rect.GetSize(), ImGuiCond_Always);
        return ImGui::Begin(name, nullptr, flags);
    }

    void menuBar()
    {
        if (!ImGui::BeginMainMenuBar())
            return;
        for (const char* menu : {"File", "Entity", "Settings", "Window", "Help"})
            if (ImGui::BeginMenu(menu))
                ImGui::EndMenu();
        ImGui::SetCursorPosX(ImGui::GetWindowWidth() - 470.0f);
        ImGui::TextUnformatted("Default");
        ImGui::TextColored(ImVec4(0.7f, 0.9f, 1.0f, 1.0f), "S");
        ImGui::Button("Play", ImVec2(80.0f, 0.0f));
        ImGui::BeginDisabled();
        ImGui::Button("Pause", ImVec2(80.0f, 0.0f));
        ImGui::Button("Step", ImVec2(80.0f, 0.0f));
        ImGui::EndDisabled();
        ImGui::Text("FPS: %d | (%.2f ms)", 60, 16.67);
        ImGui::EndMainMenuBar();
    }

    void views()
    {
        if (begin(EditorViewsTitle,
                  ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse) &&
            ImGui::BeginTabBar("Views")) {
            if (ImGui::BeginTabItem("Edit")) {
                const ImVec2 corner = ImGui::GetCursorScreenPos();
                const ImVec2 size = ImGui::GetContentRegionAvail();
                ImGui::GetWindowDrawList()->AddImage(image, corner, ImVec2(corner.x + size.x, corner.y + size.y),
                                                     ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
                editBar(size.x);
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Game"))
                ImGui::EndTabItem();
            ImGui::EndTabBar();
            statusLine();
        }
        ImGui::End();
    }

    void editBar(float width)
    {
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 4.0f));
        ImGui::PushStyleColor(ImGuiCol_ChildBg, 0x64000000u);
        if (ImGui::BeginChild("EditViewTopBar", ImVec2(width, 30.0f), true, ImGuiWindowFlags_NoScrollbar)) {
            ImGui::RadioButton("World", true);
            ImGui::SameLine();
            ImGui::RadioButton("Local", false);
            ImGui::SameLine();
            static const char* modes[] = {"Lit", "Unlit", "Wireframe"};
            static const char* cameras[] = {"Orthographic", "Perspective", "Top", "Bottom", "Left", "Right"};
            ImGui::SetNextItemWidth(95.0f);
            ImGui::Combo("Render Mode", &renderMode, modes, 3);
            ImGui::SameLine();
            ImGui::SetNextItemWidth(110.0f);
            ImGui::Combo("Camera", &cameraMode, cameras, 6);
        }
        ImGui::EndChild();
        ImGui::PopStyleColor();
        ImGui::PopStyleVar();
    }

    void statusLine()
    {
        const ImVec2 pos = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        ImGui::SetCursorScreenPos(ImVec2(pos.x, pos.y + size.y - 30.0f));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 4.0f));
        ImGui::PushStyleColor(ImGuiCol_ChildBg, 0x64000000u);
        if (ImGui::BeginChild("EditorBottomStatusBar", ImVec2(size.x, 30.0f), true, ImGuiWindowFlags_NoScrollbar)) {
            ImGui::SetCursorPos(ImVec2(4.0f, 4.0f));
            ImGui::Text("Cursor: (X: %.1f, Y: %.1f ) (%.1f) | Play State: %s | Editor Mode: %s | Scene: %s", 0.0, 0.0,
                        0.0, "Stopped", "Edit", "Main");
        }
        ImGui::EndChild();
        ImGui::PopStyleColor();
        ImGui::PopStyleVar();
    }

    void log()
    {
        if (begin(Corvantis::GUI::Log::EngineLogTitle)) {
            if (ImGui::BeginChild("CommandLineScrollingRegion", ImVec2(0.0f, -ImGui::GetFrameHeightWithSpacing()))) {
                const auto& sink = Application::Get().guiLogSink;
                ImGuiListClipper clipper;
                clipper.Begin(static_cast<int>(sink->GetCount()));
                while (clipper.Step()) {
                    const auto first = static_cast<std::size_t>(clipper.DisplayStart);
                    const auto count = static_cast<std::size_t>(clipper.DisplayEnd - clipper.DisplayStart);
                    for (const LogEntry& record : sink->GetEntries(first, count))
                        ImGui::TextUnformatted(record.text.c_str());
                }
            }
            ImGui::EndChild();
            ImGui::Separator();
            ImGui::Button("Options");
        }
        ImGui::End();
    }

    ImGuiContext* editorContext;
    ImGuiContext* context = nullptr;
    std::map<std::string, ImRect> rects;
    ImTextureID image;
    int renderMode = 1;
    int cameraMode = 0;
};

// The editor started on a copy of the sample project with its scene "Main", in a
// 1280 x 720 main window.
class Editor {
public:
    Editor()
    {
        Application& app = Application::Get();
        ok = sample.Ok();
        const std::string main = sample.MainScene() ? sample.MainScene()->GetUUID() : std::string();
        app.Init();
        app.sceneManager.SetActiveScene(main);
        GuiManager::Get().welcomeScreen.open = false;
        ok = ok && app.CreateMainWindow();
        if (!ok)
            return;
        glfwSetWindowSize(app.GetWindow(), 1280, 720);
        glfwSwapInterval(0);
        app.InitUI();
        for (int i = 0; i < 10; ++i)
            app.RunFrame();
    }
    ~Editor()
    {
        Application& app = Application::Get();
        if (app.GetWindow() == nullptr)
            return;
        app.ShutdownUI();
        app.DestroyMainWindow();
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    bool ok = false;

private:
    SampleProject sample;
};

} // namespace

// Runs both loops in turns and reports their CPU times and ratios. `beforeFrame`
// runs ahead of each editor frame, unmeasured.
template <typename BeforeFrame>
void editorAgainstLibrary(benchmark::State& state, BeforeFrame&& beforeFrame)
{
    Editor editor;
    if (!editor.ok) {
        state.SkipWithError("the editor could not start on the sample (no display?)");
        return;
    }
    // Without its programs the scene draws nothing, and the figures would flatter it.
    if (!Corvantis::Graphics::ShaderCache::Get(Corvantis::Graphics::ShaderFiles::DefaultLit)->IsLinked()) {
        state.SkipWithError("the scene's programs did not build: run from the build folder, with res/ beside it");
        return;
    }
    Application& app = Application::Get();
    const auto texture = static_cast<std::uintptr_t>(app.sceneFramebuffer->GetTexture());
    LibraryFrame library(app.GetWindow(), windowRects(), reinterpret_cast<ImTextureID>(texture));
    CpuTime editorTime;
    CpuTime libraryTime;
    for (auto _ : state) {
        beforeFrame();
        measure(editorTime, [&] { app.DrawFrame(); });
        measure(libraryTime, [&] { library.Run(); });
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["editor_thread_us"] = editorTime.thread / frames;
    state.counters["library_thread_us"] = libraryTime.thread / frames;
    state.counters["thread_ratio"] = editorTime.thread / libraryTime.thread;
    state.counters["editor_process_us"] = editorTime.process / frames;
    state.counters["library_process_us"] = libraryTime.process / frames;
    state.counters["process_ratio"] = editorTime.process / libraryTime.process;
}

static void IdleEditorFrameAgainstTheLibraryAlone(benchmark::State& state)
{
    editorAgainstLibrary(state, [] {});
}
// A fixed number of frames: the timer of the library measures the main thread only,
// which here waits for the rasteriser most of the time.
BENCHMARK(IdleEditorFrameAgainstTheLibraryAlone)->Unit(benchmark::kMillisecond)->Iterations(150);

// Not a goal, for comparison: every frame the camera moves a little, so the scene
// is drawn into the views' framebuffer every frame, as while panning or playing.
static void MovingCameraFrameAgainstTheLibraryAlone(benchmark::State& state)
{
    float step = 0.01f;
    editorAgainstLibrary(state, [&step] {
        Application::Get().GetCamera().pan.x += step;
        step = -step;
    });
}
BENCHMARK(MovingCameraFrameAgainstTheLibraryAlone)->Unit(benchmark::kMillisecond)->Iterations(150);
