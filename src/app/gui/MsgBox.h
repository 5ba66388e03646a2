#pragma once

#include "app/gui/CustomDialog.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Corvantis::GUI {

// The editor's modal message box: a title, a message and one of four button sets.
class MsgBox : public CustomDialog {
public:
    enum Buttons : std::int32_t { Ok = 0, OkCancel = 1, YesNo = 2, YesNoCancel = 3 };

    // What the buttons answer: 0 OK, 1 Cancel, 2 Yes, 3 No.
    struct Result {
        std::int32_t value = 0;
    };
    static constexpr std::int32_t ResultOk = 0;
    static constexpr std::int32_t ResultCancel = 1;
    static constexpr std::int32_t ResultYes = 2;
    static constexpr std::int32_t ResultNo = 3;

    MsgBox(const std::string& title, const std::string& message, Buttons buttons);

    // Queues and opens a box; a queued dialog of the same title is replaced. The
    // callback runs on the frame the user presses a button; it may be empty, and
    // does not run when the box is closed with its close button.
    static void ShowMsgBox(const std::string& title, const std::string& message, Buttons buttons,
                           std::function<void(Result*)> callback);

    void Draw() override;
    std::string GetTitle() override { return title; }

    std::string title;
    std::string message;
    Buttons buttons;

private:
    // The action of a button: answers, then closes the box.
    std::function<void()> answerWith(bool accepted, std::int32_t value);
    void drawButtons();
};

} // namespace Corvantis::GUI
