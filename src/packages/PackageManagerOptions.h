#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"
#include "packages/RepositoriesTableView.h"

namespace Corvantis::GUI {

// The package manager's settings window: the package repositories of the editor
// settings, added, edited and removed in a table; each change is saved at once.
// A running refresh of the package database keeps the list it started with.
class PackageManagerOptions : public Window {
public:
    static constexpr const char* Title = ICON_CI_SETTINGS_GEAR " Package Manager Settings";

    PackageManagerOptions() : Window(false) {}

    void Draw() override;

    RepositoriesTableView repositories;
};

} // namespace Corvantis::GUI
