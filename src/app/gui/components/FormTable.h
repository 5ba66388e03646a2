#pragma once

#include "app/gui/components/FormEntry.h"

#include <string>
#include <vector>

namespace Corvantis::GUI::Components {

// A form: a two-column table with each row's label right-aligned on the left and
// its control on the right, editing the rows' values in place. Usually built on
// the stack, filled and drawn in the same frame.
class FormTable {
public:
    // Appends a row; returns it so its setters can be chained.
    FormEntry& Add(FormEntry entry);

    // Draws every row inside the current window. The label column is measured
    // when it has no width yet or when recomputeWidth is set; a form kept across
    // frames keeps its first width unless asked. Clicking a label moves keyboard
    // focus to its control; on a checkbox row it also toggles the value (without
    // calling onChange). Rows get distinct control ids through their row number,
    // so two rows may share a label.
    void Draw(bool recomputeWidth = false);

    std::vector<FormEntry> entries;
    // Width of the label column: the widest label (or restart marker) plus the
    // frame padding; 0 until measured.
    float labelWidth = 0.0f;

private:
    void measureLabels();
    void drawLabel(FormEntry& entry, int rowNumber) const;
    static void drawControl(FormEntry& entry, const std::string& id);
};

} // namespace Corvantis::GUI::Components
