#pragma once

#include "app/gui/components/FormEntry.h"

#include <glm/glm.hpp>

#include <string>

namespace Corvantis::GUI::Components {

// Draws the control of a form row for one value type, as the row's control kind
// asks (see ControlKind), under the given widget id, and edits the value in
// place. Draw returns true when the user changed the value in this frame. Only
// the four specialisations below exist. The float controls never store a number
// that is not finite (1e39 typed into a field): the value keeps its old content.
template <typename T>
struct ControlRenderer;

template <>
struct ControlRenderer<int> {
    // Default format "%d". A combo shows "Select..." while the value is no option's index.
    static bool Draw(const std::string& id, int* value, const FormEntry& entry);
};

template <>
struct ControlRenderer<float> {
    // Default format "%.3f".
    static bool Draw(const std::string& id, float* value, const FormEntry& entry);
};

template <>
struct ControlRenderer<glm::vec4> {
    // Components get the ids id + "x", "y", "z", "w"; the axis kinds leave the
    // components they do not show untouched.
    static bool Draw(const std::string& id, glm::vec4* value, const FormEntry& entry);
};

template <>
struct ControlRenderer<std::string> {
    // File and folder rows register their dialog with the GUI manager under id +
    // "FileDialog" every frame; a path chosen there is written into the string
    // when the dialog closes, later than this call, and is not reported as a change.
    static bool Draw(const std::string& id, std::string* value, const FormEntry& entry);
};

} // namespace Corvantis::GUI::Components
