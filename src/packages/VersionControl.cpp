#include "packages/VersionControl.h"

namespace Corvantis::GUI {

void VersionControl::Draw()
{
    BeginWindow(Title, &open, 0);
    EndWindow(Title);
}

} // namespace Corvantis::GUI
