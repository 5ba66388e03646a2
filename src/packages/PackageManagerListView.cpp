/*
 * Draws one row of the All tab's list after the part drawn by the base list view: name and
 * repository, then every author beneath, starting at the name's x.
 */
#include "packages/PackageManagerListView.h"

#include <imgui.h>

namespace Corvantis::GUI {

std::string PackageManagerListView::JoinAuthors(const std::vector<std::string>& authors)
{
    std::string joined;
    for (const std::string& author : authors) {
        // The separator goes before each author but the first: {"A", "B"} gives "A, B".
        if (!joined.empty())
            joined += ", ";
        joined += author;
    }
    return joined;
}

void PackageManagerListView::drawItem(const Packages::Package& package, bool)
{
    ImGui::SameLine();
    // The authors stand under the name, clear of the checkbox.
    const float textX = ImGui::GetCursorPosX();
    ImGui::Text("%s - %s", package.name.c_str(), package.repo.c_str());
    ImGui::SetCursorPosX(textX);
    ImGui::TextDisabled("%s", JoinAuthors(package.authors).c_str());
}

} // namespace Corvantis::GUI
