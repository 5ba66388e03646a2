#pragma once

#include <optional>
#include <string>
#include <vector>

class NativeWindow;

namespace Corvantis::Platform {

// The icon beside the text. Values outside the list show no icon.
enum class MessageBoxIcon : int { Information = 0, Warning = 1, Error = 2, Question = 3, None = 4 };

// The buttons offered. Values outside the list offer OK alone.
enum class MessageBoxButtons : int { Ok = 0, OkCancel = 1, YesNo = 2 };

// The answer. Other is given for an answer that is none of the four.
enum class MessageBoxResult : int { Ok = 0, Cancel = 1, Yes = 2, No = 3, Other = 4 };

// A modal message box in a window of its own (NativeWindow), used before the editor's
// main window exists. Enter answers with the first (default) button; Escape and the
// window's close button answer Cancel or No (OK when OK is the only button).
class NativeMessageBox {
public:
    NativeMessageBox(std::string text, std::string caption, MessageBoxIcon icon, MessageBoxButtons buttons);

    // Shows the box above the owner (when there is one) and waits for the answer.
    MessageBoxResult Run(const NativeWindow* owner);

    // The buttons' answers, left to right; the first is the default.
    static std::vector<MessageBoxResult> Answers(MessageBoxButtons buttons);
    static MessageBoxResult DefaultAnswer(MessageBoxButtons buttons);
    static MessageBoxResult CancelAnswer(MessageBoxButtons buttons);

private:
    MessageBoxResult answerWithoutWindow() const;
    void fitWindow(NativeWindow& window, const NativeWindow* owner);
    void draw();
    void drawIcon(float x, float y) const;
    void onKey(int key);

    std::string text;
    std::string caption;
    MessageBoxIcon icon;
    MessageBoxButtons buttons;
    float textWidth = 0.0f;
    std::optional<MessageBoxResult> answer;
};

} // namespace Corvantis::Platform
