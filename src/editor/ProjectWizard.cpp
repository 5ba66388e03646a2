#include "editor/ProjectWizard.h"

namespace Corvantis::GUI {

void ProjectWizard::Draw()
{
    if (BeginModal(Title, &open,
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoScrollbar))
        EndModal(Title);
}

} // namespace Corvantis::GUI
