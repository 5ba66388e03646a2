#include "editor/About.h"

namespace Corvantis::GUI {

void About::Draw()
{
    BeginWindow(Title, &open, 0);
    EndWindow(Title);
}

} // namespace Corvantis::GUI
