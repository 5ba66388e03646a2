#include "editor/Preferences.h"

#include "app/Gettext.h"

namespace Corvantis::GUI {

std::string Preferences::Title() { return std::string("\uEB51 ") + Corvantis::gettext("Preferences"); }

void Preferences::Draw()
{
    const std::string title = Title();
    BeginWindow(title, &open);
    EndWindow(title);
}

} // namespace Corvantis::GUI
