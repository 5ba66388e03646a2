/*
 * Shows a modal message box through the GUI manager's dialog queue: ShowMsgBox builds the box,
 * queues it in place of any dialog of the same title and opens it, Draw shows the text and
 * buttons, and each button answers through the queue entry's callback before closing the box.
 */
#include "app/gui/MsgBox.h"

#include "app/gui/DialogButtons.h"
#include "app/gui/GuiManager.h"

#include <cfloat>
#include <memory>
#include <utility>

namespace Corvantis::GUI {

MsgBox::MsgBox(const std::string& title, const std::string& message, Buttons buttons)
    : title(title), message(message), buttons(buttons)
{
}

void MsgBox::ShowMsgBox(const std::string& title, const std::string& message, Buttons buttons,
                        std::function<void(Result*)> callback)
{
    auto box = std::make_shared<MsgBox>(title, message, buttons);
    // The accepted flag is dropped: callers tell the buttons apart by the result value alone.
    DialogCallback wrapper = [callback = std::move(callback)](bool, void* result) {
        if (callback)
            callback(static_cast<Result*>(result));
    };
    GuiManager& manager = GuiManager::Get();
    const DialogEntry entry =
        manager.AddDialog(box, std::move(wrapper), true, ImGuiWindowFlags_NoCollapse, ImVec2(200.0f, 60.0f));
    manager.OpenDialog(entry.title);
}

void MsgBox::Draw()
{
    // The queue entry's minimum size (200 by 60 from ShowMsgBox) when the box has one;
    // auto-resizing then fits the message without shrinking below it.
    const ImVec2 minSize = entry != nullptr ? entry->minSize : ImVec2(0.0f, 0.0f);
    ImGui::SetNextWindowSizeConstraints(minSize, ImVec2(FLT_MAX, FLT_MAX));
    if (!BeginModal(title, &open, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    ImGui::TextUnformatted(message.c_str());
    drawButtons();
    EndModal(title);
}

void MsgBox::drawButtons()
{
    switch (buttons) {
    case Ok: DialogButtons::Ok(answerWith(true, ResultOk)); break;
    case OkCancel: DialogButtons::OkCancel(answerWith(true, ResultOk), answerWith(false, ResultCancel)); break;
    case YesNo: DialogButtons::YesNo(answerWith(true, ResultYes), answerWith(true, ResultNo)); break;
    case YesNoCancel:
        DialogButtons::YesNoCancel(answerWith(true, ResultYes), answerWith(true, ResultNo),
                                   answerWith(false, ResultCancel));
        break;
    }
}

std::function<void()> MsgBox::answerWith(bool accepted, std::int32_t value)
{
    return [this, accepted, value] {
        // Lives only during the answer, so a callback must copy the value it wants to keep.
        Result result{value};
        answer(accepted, &result);
        CloseModal(&open);
    };
}

} // namespace Corvantis::GUI
