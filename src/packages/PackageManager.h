#pragma once

#include "app/Utils.h"
#include "app/gui/Icons.h"
#include "app/gui/Window.h"
#include "app/gui/components/PaneDivision.h"
#include "packages/PackageDatabase.h"
#include "packages/PackageManagerListView.h"
#include "packages/PackageManagerOptions.h"
#include "packages/PackageManagerTab.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Corvantis::GUI {

// The package manager: refreshes or deletes the local package database, lists
// and searches the indexed packages, shows a package's README and lets the user
// mark packages for installation. Lives for the whole run; its database's worker
// is stopped and joined when the editor closes.
class PackageManager : public Window {
public:
    static constexpr const char* Title = ICON_CI_PACKAGE " Package Manager";
    static constexpr const char* OpenLinkPopup = "Open Link?##PackageManagerOpenLink";
    static constexpr float BottomBarHeight = 22.0f;
    static constexpr std::size_t SearchBufferSize = 256;

    PackageManager();

    // Draws the window and, while both are open, its options window.
    void Draw() override;

    // The label followed by the tab's number ("##PackageManagerList1").
    static std::string makeWidgetId(const std::string& label, PackageManagerTab tab);

    // Which packages of a search the "Installed" tab lists (true) or the
    // "Available" tab (false): those the open project's packages file names.
    static bool IsInstalled(const Packages::Package& package, const std::vector<std::string>& projectPackages);

    PackageManagerOptions options;
    Packages::PackageDatabase database;
    // The link waiting for the user's answer in the "Open Link?" popup.
    std::string pendingLink;
    // Lists the database's package list in the "All" tab.
    PackageManagerListView listView;
    // The search text, shared by the tabs and kept for the run.
    char searchBuffer[SearchBufferSize] = {};
    // The division between the list and the details: the window's own, shared by
    // its tabs and kept for the run; no other layout moves with it.
    Components::PaneDivision division;
    // Opens a confirmed README link (the desktop's handler; tests replace it).
    std::function<void(const std::string&)> openLink = Utils::OpenURL;

private:
    // The README of the package shown, kept while the file stays the same.
    struct Readme {
        std::filesystem::path file;
        std::optional<std::filesystem::file_time_type> stamp;
        bool present = false;
        std::string text;
    };

    static void placeFirstTime();
    void drawPanes(PackageManagerTab tab, float bottomBarHeight);
    void drawLeftPane();
    void drawRightPane();
    void drawPackageList(PackageManagerTab tab, ImVec2 size);
    void drawReadme(const std::filesystem::path& folder);
    void drawLinkConfirmation();
    void drawBottomBar(float height);
    void drawProgressBar(const Packages::PackageDatabase::Status& status);
    void drawApply(float width);
    // A README link: web links wait for the user's answer, others are refused.
    void onLink(const std::string& link);
    const Readme& readme(const std::filesystem::path& folder);

    // The tab whose panes are being drawn.
    PackageManagerTab drawnTab = PackageManagerTab::All;
    bool openLinkRequested = false;
    Readme shownReadme;
};

} // namespace Corvantis::GUI
