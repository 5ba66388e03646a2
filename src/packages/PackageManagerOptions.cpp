#include "packages/PackageManagerOptions.h"

#include "app/config/EngineConfig.h"

namespace Corvantis::GUI {

void PackageManagerOptions::Draw()
{
    if (BeginWindow(Title, &open, 0)) {
        repositories.rows = &EngineConfig::GetData().repos;
        repositories.Draw();
        if (repositories.saveFailed)
            ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f),
                               "The settings file could not be written; the change is lost when the editor closes. "
                               "See the log.");
    }
    EndWindow(Title);
}

} // namespace Corvantis::GUI
