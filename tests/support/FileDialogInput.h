#pragma once

#include "support/ImGuiHeadless.h"

#include <functional>

// Answers the shared file dialog that is open (drawn by body): types the name
// into its file-name field and presses Enter, as a user confirms a choice.
void TypeFileName(ImGuiHeadless& gui, const char* name, const std::function<void()>& body);
