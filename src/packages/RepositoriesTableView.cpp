/*
 * Fills in the generic table view for repositories: rows show the cleaned name and the URL with
 * credentials redacted, the form edits copies of a repository's fields in buffers, and Save
 * validates them before writing a new or edited entry into rows. Removal asks first and erases by
 * name. Each change calls save, which records in saveFailed whether the settings file was written.
 */
#include "packages/RepositoriesTableView.h"

#include "app/config/EngineConfig.h"
#include "app/git/RemoteText.h"
#include "packages/PackageDatabase.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

namespace Corvantis::GUI {

RepositoriesTableView::RepositoriesTableView()
    : TableView(nullptr, {Components::ColumnSpec("Name"), Components::ColumnSpec("URL")},
                "PackageManagerRepositoryTable", "Edit Repository", "Remove Repository")
{
}

std::vector<std::string> RepositoriesTableView::getRowCells(const Repository& repository)
{
    return {Git::RemoteText::Clean(repository.name),
            Git::RemoteText::RedactCredentials(Git::RemoteText::Clean(repository.gitUrl))};
}

void RepositoriesTableView::beginEdit(const Repository& repository)
{
    nameBuffer = repository.name;
    urlBuffer = repository.gitUrl;
    depthValue = repository.depth;
}

std::string RepositoriesTableView::Validate(const Repository* editing) const
{
    if (!Packages::PackageDatabase::IsSafeName(nameBuffer))
        return "The name must be a plain folder name (not empty, no \"/\", not \".\" or \"..\").";
    // The edited entry is skipped by address, so saving it under its own name passes; renaming B
    // to A while A exists is refused.
    for (const Repository& other : *rows) {
        if (&other != editing && other.name == nameBuffer)
            return "Another repository has this name.";
    }
    if (urlBuffer.empty())
        return "The Git URL must not be empty.";
    return {};
}

bool RepositoriesTableView::drawEditForm(Repository* repository)
{
    ImGui::InputText("Name", &nameBuffer);
    ImGui::InputText("Git URL", &urlBuffer);
    ImGui::InputInt("depth", &depthValue, 1, 100);
    // Clamped so a negative depth becomes 0.
    depthValue = std::max(depthValue, 0);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("History depth of the clone; 0 for all of it. Kept, but every clone takes the whole "
                          "history for now.");
    if (!formError.empty())
        ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "%s", formError.c_str());

    // Returning true ends the form; Cancel does so without touching rows.
    if (ImGui::Button("Cancel"))
        return true;
    ImGui::SameLine();
    if (!ImGui::Button("Save"))
        return false;
    // Validated only on Save, so the message shown is from the last attempt.
    formError = Validate(repository);
    if (!formError.empty())
        return false;
    Repository edited{nameBuffer, urlBuffer, depthValue};
    if (repository != nullptr)
        *repository = std::move(edited);
    else
        rows->push_back(std::move(edited));
    save();
    return true;
}

void RepositoriesTableView::resetEditForm()
{
    nameBuffer.clear();
    urlBuffer.clear();
    depthValue = 0;
    formError.clear();
}

int RepositoriesTableView::drawRemoveConfirmation(Repository& repository)
{
    ImGui::Text("Are you sure you want to delete %s", Git::RemoteText::Clean(repository.name).c_str());
    if (ImGui::Button("Yes")) {
        // Copied because repository refers into rows and dies when its entry is erased; names are
        // unique by Validate, so one entry goes.
        const std::string name = repository.name;
        std::erase_if(*rows, [&name](const Repository& row) { return row.name == name; });
        save();
        // Returns 0 after removing, 1 on No, and 2 while no answer is given.
        return 0;
    }
    ImGui::SameLine();
    if (ImGui::Button("No"))
        return 1;
    return 2;
}

void RepositoriesTableView::save() { saveFailed = !EngineConfig::Get().Save(); }

} // namespace Corvantis::GUI
