/*
 * Builds a modal message box on NativeWindow and Dear ImGui. Run creates a small window, sizes it
 * to the text through fitWindow in onCreate, pauses the owner's input and runs the modal loop
 * until answer holds a value. Answers come from a clicked button in draw, from Enter or Escape in
 * onKey, or from the loop's predicate when the window closes, a stop is requested or the display
 * is lost. When no window can be made, the default answer is printed to standard error and
 * returned at once.
 */
#include "app/platform/NativeMessageBox.h"

#include "app/Gettext.h"
#include "app/platform/NativeWindow.h"
#include "app/platform/ShutdownSignals.h"
#include "app/platform/XConnectionLoss.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <utility>

namespace Corvantis::Platform {

namespace {
// Layout sizes in pixels; StripHeight is 26 + 2 × 11 = 48, the height of the grey button strip
// along the bottom.
constexpr float Padding = 16.0f;
constexpr float IconSize = 32.0f;
constexpr float IconGap = 14.0f;
constexpr float MaxTextWidth = 420.0f;
constexpr float MinWindowWidth = 280.0f;
constexpr float ButtonWidth = 88.0f;
constexpr float ButtonHeight = 26.0f;
constexpr float ButtonGap = 8.0f;
constexpr float StripPadding = 11.0f;
constexpr float StripHeight = ButtonHeight + 2.0f * StripPadding;

// Information to Question (0 to 3) have a drawing; None and any other value leave the text at the
// left margin.
bool hasIcon(MessageBoxIcon icon)
{
    const int kind = static_cast<int>(icon);
    return kind >= 0 && kind <= 3;
}

// Untranslated, for the standard error line written when no window could be made.
const char* englishName(MessageBoxResult result)
{
    switch (result) {
    case MessageBoxResult::Ok: return "OK";
    case MessageBoxResult::Cancel: return "Cancel";
    case MessageBoxResult::Yes: return "Yes";
    case MessageBoxResult::No: return "No";
    default: return "Other";
    }
}

// Translated labels; Ok and any answer without its own label read OK.
const char* buttonLabel(MessageBoxResult result)
{
    switch (result) {
    case MessageBoxResult::Cancel: return Corvantis::gettext("Cancel");
    case MessageBoxResult::Yes: return Corvantis::gettext("Yes");
    case MessageBoxResult::No: return Corvantis::gettext("No");
    default: return Corvantis::gettext("OK");
    }
}

// While a box is up its owner takes no input, and the owner's GUI callbacks cannot
// feed the box's GUI context (the current one while the box runs).
class OwnerInputPause {
public:
    // Each glfwSet*Callback returns the callback it replaces, which is stored so the destructor
    // can put it back; meanwhile the owner reacts to nothing. A null owner pauses nothing.
    explicit OwnerInputPause(GLFWwindow* owner) : owner(owner)
    {
        if (owner == nullptr)
            return;
        key = glfwSetKeyCallback(owner, nullptr);
        character = glfwSetCharCallback(owner, nullptr);
        button = glfwSetMouseButtonCallback(owner, nullptr);
        scroll = glfwSetScrollCallback(owner, nullptr);
        cursor = glfwSetCursorPosCallback(owner, nullptr);
        enter = glfwSetCursorEnterCallback(owner, nullptr);
        focus = glfwSetWindowFocusCallback(owner, nullptr);
    }
    // Runs as Run returns, after window.Destroy, so the owner's handlers come back only once the
    // box is gone.
    ~OwnerInputPause()
    {
        if (owner == nullptr)
            return;
        glfwSetKeyCallback(owner, key);
        glfwSetCharCallback(owner, character);
        glfwSetMouseButtonCallback(owner, button);
        glfwSetScrollCallback(owner, scroll);
        glfwSetCursorPosCallback(owner, cursor);
        glfwSetCursorEnterCallback(owner, enter);
        glfwSetWindowFocusCallback(owner, focus);
    }
    OwnerInputPause(const OwnerInputPause&) = delete;
    OwnerInputPause& operator=(const OwnerInputPause&) = delete;

private:
    GLFWwindow* owner;
    GLFWkeyfun key = nullptr;
    GLFWcharfun character = nullptr;
    GLFWmousebuttonfun button = nullptr;
    GLFWscrollfun scroll = nullptr;
    GLFWcursorposfun cursor = nullptr;
    GLFWcursorenterfun enter = nullptr;
    GLFWwindowfocusfun focus = nullptr;
};
} // namespace

NativeMessageBox::NativeMessageBox(std::string text, std::string caption, MessageBoxIcon icon,
                                   MessageBoxButtons buttons)
    : text(std::move(text)), caption(std::move(caption)), icon(icon), buttons(buttons)
{
}

// Unknown button sets offer OK alone; the last answer is the cautious one, so for a lone OK it is
// OK too.
std::vector<MessageBoxResult> NativeMessageBox::Answers(MessageBoxButtons buttons)
{
    switch (buttons) {
    case MessageBoxButtons::OkCancel: return {MessageBoxResult::Ok, MessageBoxResult::Cancel};
    case MessageBoxButtons::YesNo: return {MessageBoxResult::Yes, MessageBoxResult::No};
    default: return {MessageBoxResult::Ok};
    }
}

MessageBoxResult NativeMessageBox::DefaultAnswer(MessageBoxButtons buttons) { return Answers(buttons).front(); }

MessageBoxResult NativeMessageBox::CancelAnswer(MessageBoxButtons buttons) { return Answers(buttons).back(); }

MessageBoxResult NativeMessageBox::Run(const NativeWindow* owner)
{
    // Clearing the answer lets the same box be run again.
    answer.reset();
    // This starting size is replaced in onCreate, once the box's GUI context and font exist to
    // measure the text.
    NativeWindow window(caption, static_cast<int>(MinWindowWidth), 120);
    window.acceptsInput = true;
    window.onCreate = [this, &window, owner] { fitWindow(window, owner); };
    window.onPaint = [this] { draw(); };
    window.onKeyPress = [this](int key) { onKey(key); };
    // Create(false) asks for a decorated window, still hidden; when any step of it fails, the
    // default answer is given without a window.
    if (!window.Create(false))
        return answerWithoutWindow();

    // Taken only once the window exists, so a box that falls back to standard error leaves the
    // owner's callbacks untouched.
    OwnerInputPause pause(owner != nullptr ? owner->GetHandle() : nullptr);
    window.Show(true);
    window.RunModalLoop([this, &window] {
        // Closing the window, the editor being asked to stop, or its display lost
        // (after which no answer can come), is the cautious answer.
        if (!answer && (window.ShouldClose() || ShutdownSignals::StopRequested() || XConnectionLoss::Lost()))
            answer = CancelAnswer(buttons);
        return answer.has_value();
    });
    window.Destroy();
    return *answer;
}

MessageBoxResult NativeMessageBox::answerWithoutWindow() const
{
    // With caption "Editor", text "No display" and the Ok set this prints "Editor: No display
    // [OK]"; an empty caption drops the "Editor: " prefix.
    const MessageBoxResult result = DefaultAnswer(buttons);
    if (caption.empty())
        std::fprintf(stderr, "%s [%s]\n", text.c_str(), englishName(result));
    else
        std::fprintf(stderr, "%s: %s [%s]\n", caption.c_str(), text.c_str(), englishName(result));
    return result;
}

// Runs from onCreate with the box's contexts current, so Fonts[0] is the font NativeWindow loaded
// for it.
void NativeMessageBox::fitWindow(NativeWindow& window, const NativeWindow* owner)
{
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    // A wrap width of 0 measures the text on one line; its height is then measured wrapped at the
    // chosen width.
    const float natural = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text.c_str()).x;
    textWidth = std::ceil(std::min(natural, MaxTextWidth));
    const float textHeight = font->CalcTextSizeA(font->FontSize, FLT_MAX, textWidth, text.c_str()).y;

    const float iconWidth = hasIcon(icon) ? IconSize + IconGap : 0.0f;
    const auto count = static_cast<float>(Answers(buttons).size());
    const float buttonsWidth = count * ButtonWidth + (count - 1.0f) * ButtonGap;
    const float contentHeight = std::max(hasIcon(icon) ? IconSize : 0.0f, textHeight);
    // With an icon, two buttons and text 500 wide: textWidth 420, icon 46, buttons 2 × 88 + 8 =
    // 184, width max(466, 184, 248) + 32 = 498; the 248 keeps every box at least 280 wide.
    const float boxWidth =
        std::max({iconWidth + textWidth, buttonsWidth, MinWindowWidth - 2.0f * Padding}) + 2.0f * Padding;
    const float boxHeight = 2.0f * Padding + contentHeight + StripHeight;

    window.SetOwner(owner);
    window.SetSize(static_cast<int>(std::ceil(boxWidth)), static_cast<int>(std::ceil(boxHeight)));
}

void NativeMessageBox::draw()
{
    const ImGuiIO& io = ImGui::GetIO();
    // One borderless ImGui window covers the whole display with zero padding, so positions below
    // are pixels from the box's top left.
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(255, 255, 255, 255));
    ImGui::Begin("##MessageBox", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);

    ImDrawList* drawList = ImGui::GetWindowDrawList();
    ImFont* font = ImGui::GetFont();
    const float textHeight = font->CalcTextSizeA(font->FontSize, FLT_MAX, textWidth, text.c_str()).y;
    float textX = Padding;
    float textY = Padding;
    if (hasIcon(icon)) {
        drawIcon(Padding, Padding);
        textX += IconSize + IconGap;
        // Short text is centred on the icon: text 20 high starts at 16 + (32 − 20) / 2 = 22; text
        // taller than the icon starts at the top.
        textY += std::max(0.0f, (IconSize - textHeight) * 0.5f);
    }
    drawList->AddText(font, font->FontSize, ImVec2(textX, textY), IM_COL32(0, 0, 0, 255), text.c_str(), nullptr,
                      textWidth);

    const float stripTop = io.DisplaySize.y - StripHeight;
    drawList->AddRectFilled(ImVec2(0.0f, stripTop), io.DisplaySize, IM_COL32(240, 240, 240, 255));

    const std::vector<MessageBoxResult> answers = Answers(buttons);
    const auto count = static_cast<float>(answers.size());
    // The buttons end Padding from the right edge: in the 498-wide box, two buttons start at 498 −
    // 16 − 184 = 298.
    ImGui::SetCursorPos(
        ImVec2(io.DisplaySize.x - Padding - count * ButtonWidth - (count - 1.0f) * ButtonGap, stripTop + StripPadding));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (i > 0)
            ImGui::SameLine(0.0f, ButtonGap);
        // The first button, the one Enter chooses, gets a 1-pixel coloured border, popped again
        // before the next button.
        const bool isDefault = i == 0;
        if (isDefault) {
            ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
            ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(0, 120, 215, 255));
        }
        // An answer already given is kept, so a later click changes nothing.
        if (ImGui::Button(buttonLabel(answers[i]), ImVec2(ButtonWidth, ButtonHeight)) && !answer)
            answer = answers[i];
        if (isDefault) {
            ImGui::PopStyleColor();
            ImGui::PopStyleVar();
        }
    }

    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
}

void NativeMessageBox::drawIcon(float x, float y) const
{
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const float radius = IconSize * 0.5f;
    const ImVec2 centre(x + radius, y + radius);
    const ImU32 white = IM_COL32(255, 255, 255, 255);

    // Each icon is drawn in a 32-pixel square with its top left at (x, y), built from filled
    // circles, a triangle, rectangles, lines or a glyph; None and other values draw nothing.
    switch (icon) {
    case MessageBoxIcon::Information:
        drawList->AddCircleFilled(centre, radius, IM_COL32(0, 120, 215, 255), 32);
        drawList->AddCircleFilled(ImVec2(centre.x, centre.y - 8.0f), 2.5f, white);
        drawList->AddRectFilled(ImVec2(centre.x - 2.0f, centre.y - 3.0f), ImVec2(centre.x + 2.0f, centre.y + 10.0f),
                                white);
        break;
    case MessageBoxIcon::Warning:
        drawList->AddTriangleFilled(ImVec2(centre.x, y + 1.0f), ImVec2(x + IconSize, y + IconSize - 2.0f),
                                    ImVec2(x, y + IconSize - 2.0f), IM_COL32(252, 200, 0, 255));
        drawList->AddRectFilled(ImVec2(centre.x - 2.0f, centre.y - 6.0f), ImVec2(centre.x + 2.0f, centre.y + 5.0f),
                                IM_COL32(0, 0, 0, 255));
        drawList->AddCircleFilled(ImVec2(centre.x, centre.y + 9.5f), 2.2f, IM_COL32(0, 0, 0, 255));
        break;
    case MessageBoxIcon::Error:
        drawList->AddCircleFilled(centre, radius, IM_COL32(232, 17, 35, 255), 32);
        drawList->AddLine(ImVec2(centre.x - 7.0f, centre.y - 7.0f), ImVec2(centre.x + 7.0f, centre.y + 7.0f), white,
                          3.0f);
        drawList->AddLine(ImVec2(centre.x + 7.0f, centre.y - 7.0f), ImVec2(centre.x - 7.0f, centre.y + 7.0f), white,
                          3.0f);
        break;
    case MessageBoxIcon::Question: {
        drawList->AddCircleFilled(centre, radius, IM_COL32(0, 120, 215, 255), 32);
        ImFont* font = ImGui::GetFont();
        // The question mark is drawn at 24 pixels and centred on the circle by its measured size.
        const float size = IconSize * 0.75f;
        const ImVec2 mark = font->CalcTextSizeA(size, FLT_MAX, 0.0f, "?");
        drawList->AddText(font, size, ImVec2(centre.x - mark.x * 0.5f, centre.y - mark.y * 0.5f), white, "?");
        break;
    }
    default: break;
    }
}

void NativeMessageBox::onKey(int key)
{
    // Only the first key counts; only presses arrive here, because NativeWindow's key callback
    // passes no releases or repeats.
    if (answer)
        return;
    if (key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER)
        answer = DefaultAnswer(buttons);
    else if (key == GLFW_KEY_ESCAPE)
        answer = CancelAnswer(buttons);
}

} // namespace Corvantis::Platform
