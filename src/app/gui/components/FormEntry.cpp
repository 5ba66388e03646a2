/*
 * Chaining setters for a form row: each stores its argument in the matching field and returns the
 * row, so calls such as SetControl(...).SetRange(0, 1) can follow Add.
 */
#include "app/gui/components/FormEntry.h"

namespace Corvantis::GUI::Components {

FormEntry& FormEntry::SetControl(ControlKind kind)
{
    control = kind;
    return *this;
}

FormEntry& FormEntry::SetDisabled(bool isDisabled)
{
    disabled = isDisabled;
    return *this;
}

FormEntry& FormEntry::SetRange(float low, float high)
{
    min = low;
    max = high;
    return *this;
}

FormEntry& FormEntry::SetRequiresRestart(bool restart)
{
    requiresRestart = restart;
    return *this;
}

FormEntry& FormEntry::SetOnChange(std::function<void()> callback)
{
    onChange = std::move(callback);
    return *this;
}

FormEntry& FormEntry::SetOptions(std::vector<std::string> texts)
{
    options = std::move(texts);
    // A later SetControl replaces the Combo kind set here.
    control = ControlKind::Combo;
    return *this;
}

} // namespace Corvantis::GUI::Components
