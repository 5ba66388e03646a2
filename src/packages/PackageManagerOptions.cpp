#include "packages/PackageManagerOptions.h"

namespace Corvantis::GUI {

void PackageManagerOptions::Draw()
{
    BeginWindow(Title, &open, 0);
    EndWindow(Title);
}

} // namespace Corvantis::GUI
