#include "editor/WelcomeScreen.h"

namespace Corvantis::GUI {

void WelcomeScreen::Draw()
{
    if (BeginModal(Title, &open, 0))
        EndModal(Title);
}

} // namespace Corvantis::GUI
