/*
 * Puts the GUI library's fixed-size text buffer over a std::string, copying the value in on each
 * call and back out only after an edit.
 */
#include "app/gui/components/BoundedTextField.h"

#include "app/Utf8.h"

#include <vector>

namespace Corvantis::GUI::Components {

bool BoundedTextField(const char* label, std::string& value, std::size_t capacity, ImGuiInputTextFlags flags,
                      ImVec2 size)
{
    if (capacity == 0)
        return false;
    std::vector<char> buffer(capacity, '\0');
    // Cutting to capacity - 1 bytes keeps the zeroed buffer's last byte as the terminator: a
    // capacity of 8 shows at most 7 bytes.
    const std::string_view shown = Utf8::Cut(value, capacity - 1);
    shown.copy(buffer.data(), shown.size());
    const bool multiline = size.y > 0.0f;
    const bool result = multiline ? ImGui::InputTextMultiline(label, buffer.data(), capacity, size, flags)
                                  : ImGui::InputText(label, buffer.data(), capacity, flags);
    const bool edited = (flags & ImGuiInputTextFlags_EnterReturnsTrue) ? ImGui::IsItemEdited() : result;
    if (edited)
        value = buffer.data();
    return result;
}

} // namespace Corvantis::GUI::Components
