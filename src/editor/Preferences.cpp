#include "editor/Preferences.h"

#include "app/Gettext.h"
#include "app/gui/Icons.h"

namespace Corvantis::GUI {

std::string Preferences::Title() { return std::string(ICON_CI_SETTINGS_GEAR " ") + Corvantis::gettext("Preferences"); }

void Preferences::Draw()
{
    const std::string title = Title();
    BeginWindow(title, &open);
    EndWindow(title);
}

} // namespace Corvantis::GUI
