#pragma once

#include <imgui.h>

#include <cstddef>
#include <string>

namespace Corvantis::GUI::Components {

// A text field with an edit buffer of a fixed size over a string: the buffer is
// filled from the string every frame (cut to capacity - 1 bytes on a character
// boundary), and the string takes the buffer's text only when the user edited it,
// so a longer stored text changes only through an edit. A size with a height
// above 0 draws a multi-line box. Returns true when the user edited the text, or,
// with ImGuiInputTextFlags_EnterReturnsTrue, when Enter was pressed in it.
bool BoundedTextField(const char* label, std::string& value, std::size_t capacity, ImGuiInputTextFlags flags = 0,
                      ImVec2 size = ImVec2(0.0f, 0.0f));

} // namespace Corvantis::GUI::Components
