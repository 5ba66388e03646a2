#pragma once

#include "app/config/Repository.h"
#include "app/gui/components/TableView.h"

#include <string>
#include <vector>

namespace Corvantis::GUI {

// The table of the package repositories in the editor settings ("Name" and
// "URL"), with the form that adds and edits them and the question before one
// is removed. Every change is saved to the settings file at once.
class RepositoriesTableView : public Components::TableView<Repository> {
public:
    // Bound to no list yet: the settings are loaded after the windows are made,
    // so the owner binds rows to the settings' list before each draw.
    RepositoriesTableView();

    // Why the form's values cannot be saved for the repository being edited
    // (null: a new one), or empty when they can: the name must be a plain folder
    // name used by no other repository, and the URL must not be empty.
    std::string Validate(const Repository* editing) const;

    // The form's fields. Texts of any length: a long URL (one carrying a token)
    // comes back from the form whole.
    std::string nameBuffer;
    std::string urlBuffer;
    int depthValue = 0;
    // The last save of the settings file failed (the list in memory has the change).
    bool saveFailed = false;

protected:
    std::vector<std::string> getRowCells(const Repository& repository) override;
    void beginEdit(const Repository& repository) override;
    bool drawEditForm(Repository* repository) override;
    void resetEditForm() override;
    int drawRemoveConfirmation(Repository& repository) override;

private:
    void save();

    // Why the last "Save" was refused; shown in the form.
    std::string formError;
};

} // namespace Corvantis::GUI
