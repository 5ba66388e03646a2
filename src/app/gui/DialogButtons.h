#pragma once

#include <functional>

namespace Corvantis::GUI {

// Right-aligned rows of one to three buttons at the bottom of a dialog. The
// setting "alternativeButtonOrder" reverses the order of the buttons; it is read at
// every draw, so a changed setting shows on the next frame.
class DialogButtons {
public:
    using Action = std::function<void()>;

    // A clicked button runs its action at once, before the next button is drawn.
    static void One(const char* label, const Action& action);
    static void Two(const char* label1, const Action& action1, const char* label2, const Action& action2);
    static void Three(const char* label1, const Action& action1, const char* label2, const Action& action2,
                      const char* label3, const Action& action3);

    // The standard rows, with translated labels.
    static void Ok(const Action& onOk);
    static void OkCancel(const Action& onOk, const Action& onCancel);
    static void YesNo(const Action& onYes, const Action& onNo);
    static void YesNoCancel(const Action& onYes, const Action& onNo, const Action& onCancel);

    static bool UseAlternativeOrder();

private:
    struct Button {
        const char* label;
        const Action* action;
    };
    static void row(Button* buttons, int count);
};

} // namespace Corvantis::GUI
