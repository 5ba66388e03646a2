#pragma once

#include <initializer_list>

namespace Corvantis::GUI::Components {

// The rows of the component inspectors, inside the table "TransformTable": a label
// column 65 pixels wide and a control column that stretches. Each row puts its
// label in the first column and starts its controls 5 pixels into the second.
// Control ids end with the entity's sibling index, so that two entities' fields
// never share an id.

// Call ImGui::EndTable only when this returns true.
bool BeginInspectorTable();

// One axis chip (" X ", " Y ", " Z " in turn) per id, each followed on the same line
// by a drag field (speed 0.1, unbounded, "%.3f") editing values[axis]: 100 pixels
// wide, or as wide as the row's room allows in a narrow inspector.
// True when any field was edited this frame.
bool InspectorAxisRow(const char* label, std::initializer_list<const char*> ids, float* values, int siblingIndex);

// The " X " chip and a slider over [min, max] filling the rest of the row.
bool InspectorSliderRow(const char* label, const char* id, float& value, float min, float max, int siblingIndex);

// Integer fields: a chip per id (" X ", " Y " in turn), each followed by a 100-pixel
// drag (speed 1, "%d") kept within [min, max], also against typed values.
bool InspectorIntAxisRow(const char* label, std::initializer_list<const char*> ids, int* values, int min, int max,
                         int siblingIndex);

// The chip of axis (0 " X ", 1 " Y ", 2 " Z ") and one drag filling the rest of the
// row, kept within [min, max] (also against typed values): a float one ("%.3f")
// or an integer one ("%d", speed 1).
bool InspectorDragRow(const char* label, int axis, const char* id, float& value, float speed, float min, float max,
                      int siblingIndex);
bool InspectorDragRow(const char* label, int axis, const char* id, int& value, int min, int max, int siblingIndex);

} // namespace Corvantis::GUI::Components
