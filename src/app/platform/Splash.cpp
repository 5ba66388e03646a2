/*
 * Keeps the splash's status text, window and picture in one process-wide state reached through
 * state(), so that the static actions the window calls all share it. Show hooks OnCreate and
 * OnPaint into the window where it has no actions of its own and clears the window and picture
 * when the window is destroyed. SetStatus always keeps the text and repaints through the
 * remembered window only while there is one.
 */
#include "app/platform/Splash.h"

#include "app/Utils.h"
#include "app/platform/NativeWindow.h"

#include <glad/gl.h>
#include <imgui.h>

#include <cstdint>

using Corvantis::Platform::MessageBoxButtons;
using Corvantis::Platform::MessageBoxIcon;

namespace {
struct SplashState {
    std::string statusText;
    NativeWindow* window = nullptr;
    // Lives in the splash window's OpenGL context; forgotten when that window goes.
    unsigned int picture = 0;
};

// A function-local static: made on the first call, whatever the order in which the process's other
// statics start.
SplashState& state()
{
    static SplashState splash;
    return splash;
}
} // namespace

bool Splash::Show(NativeWindow& window)
{
    if (!window.onCreate)
        window.onCreate = OnCreate;
    if (!window.onPaint)
        window.onPaint = OnPaint;
    // Set before Create, so that actions run while the window is being made already find it.
    state().window = &window;
    // Unlike the creation and paint actions, a destroy action the caller set is replaced here.
    window.onDestroy = [] {
        state().window = nullptr;
        state().picture = 0;
    };
    // On failure nothing is left pointing at a window that does not exist, so SetStatus then only
    // keeps the text.
    if (!window.Create(true)) {
        state().window = nullptr;
        return false;
    }
    window.Show(true);
    return true;
}

void Splash::OnCreate()
{
    state().picture = Utils::LoadTextureFromFile(ImagePath);
    // Zero is the failed load; OnPaint then skips the picture and draws only the label.
    if (state().picture == 0) {
        NativeWindow::ShowMessageBox(state().window, "Error loading image", "Error", MessageBoxIcon::Error,
                                     MessageBoxButtons::Ok);
        return;
    }
    // Stretched over the window, the picture's edges must not blend with the opposite ones.
    glBindTexture(GL_TEXTURE_2D, state().picture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Splash::OnPaint()
{
    ImDrawList* drawList = ImGui::GetBackgroundDrawList();
    // The picture is stretched to this, whatever its own size.
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    // The texture's first row is the picture's last (it is loaded flipped for GL).
    if (state().picture != 0)
        drawList->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(state().picture)), ImVec2(0, 0),
                           size, ImVec2(0, 1), ImVec2(1, 0));

    // A fixed place, not scaled with the window: the box runs from (450, 390) to (650, 413).
    const ImVec2 labelMin(LabelX, LabelY);
    const ImVec2 labelMax(LabelX + LabelWidth, LabelY + LabelHeight);
    drawList->AddRectFilled(labelMin, labelMax, IM_COL32(240, 240, 240, 255));
    ImFont* font = ImGui::GetFont();
    const ImVec4 clip(labelMin.x, labelMin.y, labelMax.x, labelMax.y);
    // Two pixels in from the left and centred in height: with a 13-pixel font the text's top is at
    // 390 + (23 - 13) / 2 = 395. The clip rectangle cuts text wider than the 200-pixel box.
    drawList->AddText(font, font->FontSize,
                      ImVec2(labelMin.x + 2.0f, labelMin.y + (LabelHeight - font->FontSize) * 0.5f),
                      IM_COL32(0, 0, 0, 255), state().statusText.c_str(), nullptr, 0.0f, &clip);
}

void Splash::SetStatus(const std::string& text)
{
    state().statusText = text;
    // Repaints at once rather than waiting for the window's next paint.
    if (state().window != nullptr)
        state().window->Paint();
}

const std::string& Splash::GetStatus() { return state().statusText; }
