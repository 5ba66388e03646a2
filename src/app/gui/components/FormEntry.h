#pragma once

#include <glm/glm.hpp>

#include <cfloat>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace Corvantis::GUI::Components {

// Which control a form row draws for its value. A kind the value's type does not
// support draws that type's default (the first kind listed for it):
//   int:       Drag, Slider, Input, Combo (of FormEntry::options)
//   float:     Drag, Slider, Input
//   glm::vec4: Drag (four drags), Slider, Input, ColorEdit, ColorPicker,
//              AxisVec3 (x, y, z behind axis chips), AxisVec2 (x, y)
//   string:    Drag (one-line text), Multiline, FilePath, FolderPath (text with
//              "Browse..." picking a file or a folder)
// Booleans are always a checkbox and custom rows always call their function.
// The numbers are stable: callers may store them.
enum class ControlKind : int {
    Drag = 0,
    Slider = 1,
    Input = 3,
    ColorEdit = 4,
    ColorPicker = 5,
    AxisVec3 = 6,
    AxisVec2 = 7,
    Multiline = 8,
    Combo = 9,
    FilePath = 10,
    FolderPath = 11,
};

// A row whose right column the caller draws itself.
using CustomControl = std::function<void()>;

// The value a row edits, not owned: the caller keeps it alive while the form is
// drawn (and, for file rows, while their file dialog is open).
using FormValue = std::variant<bool*, int*, float*, glm::vec4*, std::string*, CustomControl*>;

// One row of a form: a label and a control editing a live value in place. Built
// with the constructor of the value's type and the chaining setters, or by
// setting the fields directly.
struct FormEntry {
    FormEntry(std::string label, bool* value) : label(std::move(label)), value(value) {}
    FormEntry(std::string label, int* value) : label(std::move(label)), value(value) {}
    FormEntry(std::string label, float* value) : label(std::move(label)), value(value) {}
    FormEntry(std::string label, glm::vec4* value) : label(std::move(label)), value(value) {}
    FormEntry(std::string label, std::string* value) : label(std::move(label)), value(value) {}
    FormEntry(std::string label, CustomControl* value) : label(std::move(label)), value(value) {}

    FormEntry& SetControl(ControlKind kind);
    FormEntry& SetDisabled(bool isDisabled);
    FormEntry& SetRange(float low, float high);
    FormEntry& SetRequiresRestart(bool restart);
    FormEntry& SetOnChange(std::function<void()> callback);
    // Also makes the row a combo; the value is the index of the chosen option.
    FormEntry& SetOptions(std::vector<std::string> texts);

    // Shown in the label column; also the base of the control's id.
    std::string label;
    FormValue value;
    ControlKind control = ControlKind::Drag;
    // Disables the control only; the label stays as it is.
    bool disabled = false;
    // Shows the "Requires restart" marker under the label.
    bool requiresRestart = false;
    // Bounds of drags and sliders (0 and 0: a drag without bounds). Integer rows
    // truncate these and the steps toward zero.
    float min = 0.0f;
    float max = 0.0f;
    // printf-style display format; empty takes the type's own ("%d", "%.3f").
    std::string format;
    // Steps of input fields; a step of 0 shows no step buttons.
    float step = 0.0f;
    float stepFast = 0.0f;
    float speed = 1.0f;
    // Width of vector and colour-picker controls; negative takes all the width.
    float width = -FLT_MIN;
    // Title and extension filter of the dialog that "Browse..." opens.
    std::string dialogTitle;
    std::string dialogFilter;
    std::vector<std::string> options;
    // Called after the user changed the value through the control. Not called
    // for a checkbox toggled by its label, nor for a path chosen in a file dialog.
    std::function<void()> onChange;
};

} // namespace Corvantis::GUI::Components
