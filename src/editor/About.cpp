/*
 * Draws the About window every frame: the logo is loaded at most once, when a GL context is
 * current, and then a tab bar shows the engine's name, logo, contributors and commit on one tab
 * and the licence list on the other. The contributor list is a function-local static, built on
 * first use and shared by every call.
 */
#include "editor/About.h"

#include "app/Application.h"
#include "app/Fonts.h"
#include "app/Gettext.h"
#include "app/Utils.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cstdint>

namespace Corvantis::GUI {

namespace {

// Text in a heading font of the current context, or the current font without one.
void heading(int level, const char* text)
{
    ImFont* font = Fonts::Get().HeadingFont(level);
    // HeadingFont may return null, so the push and the pop are both conditional, which keeps the
    // font stack balanced.
    if (font != nullptr)
        ImGui::PushFont(font);
    ImGui::TextUnformatted(text);
    if (font != nullptr)
        ImGui::PopFont();
}

} // namespace

const std::vector<std::string>& About::Contributors()
{
    // Built once, on the first call, and returned by reference afterwards.
    static const std::vector<std::string> names = {"The Corvantis Engine editor team"};
    return names;
}

void About::Draw()
{
    // Room for the logo, the contributors and the commit without scrolling.
    SetFirstUseSize(ImVec2(760.0f, 580.0f));
    if (BeginWindow(Title, &open, 0)) {
        loadLogo();
        if (ImGui::BeginTabBar("AboutTabs")) {
            if (ImGui::BeginTabItem("About")) {
                drawAboutTab();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("3rd Party Licenses")) {
                drawLicensesTab();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    // EndWindow is called whether or not BeginWindow returned true.
    EndWindow(Title);
}

void About::loadLogo()
{
    if (logoTried || glfwGetCurrentContext() == nullptr)
        return;
    // Set before the load, so a failed load that leaves the texture at 0 is not retried every
    // frame.
    logoTried = true;
    logoTexture = Utils::LoadTextureFromFile(LogoFile);
}

void About::drawAboutTab()
{
    heading(1, "Corvantis Engine");
    ImGui::TextUnformatted(Corvantis::gettext("A lightweight 2D game engine"));
    // A texture of 0 means no logo; the Dummy reserves the same 200x200 space so the text below
    // stays in place. The UVs (0,1) to (1,0) flip the image vertically.
    if (logoTexture != 0)
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(logoTexture)), ImVec2(200.0f, 200.0f),
                     ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
    else
        ImGui::Dummy(ImVec2(200.0f, 200.0f));
    heading(3, "Contributors:");
    for (const std::string& name : Contributors())
        ImGui::TextUnformatted(name.c_str());
    ImGui::Text("Commit: %s", Application::Get().commitId.c_str());
}

void About::drawLicensesTab()
{
    ImGui::TextUnformatted("Corvantis Engine would not be possible without the following libraries:");
    licensesSplitter.Draw();
}

} // namespace Corvantis::GUI
