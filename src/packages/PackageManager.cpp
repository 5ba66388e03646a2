/*
 * Draws the package manager window: a tab bar whose tabs each split the space into a
 * search-and-list pane and a details pane, above a bottom bar of database actions, progress and
 * Apply. The "All" tab draws the shared list view, while "Installed" and "Available" filter the
 * database's search index by the names in the open project's packages file. The details pane
 * copies the selected package under the database mutex, flips its mark and shows its README, which
 * is read again only when the file's path, presence or write time changes. A README link waits in
 * pendingLink until the user confirms it in a modal popup.
 */
#include "packages/PackageManager.h"

#include "app/Application.h"
#include "app/Utils.h"
#include "app/config/EngineConfig.h"
#include "app/git/RemoteText.h"
#include "app/gui/components/IndeterminateProgressBar.h"
#include "app/gui/markdown/MarkdownRenderer.h"
#include "app/platform/FileReader.h"
#include "scene/project/Project.h"

#include <imgui.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <utility>

namespace fs = std::filesystem;

namespace Corvantis::GUI {

namespace {

// A README is a page of text; anything far larger is not one.
constexpr std::size_t MaxReadmeBytes = 4 << 20;

// Pairs a tab's text with the tab it selects; Tabs holds them in the order the tab bar shows them.
struct TabLabel {
    const char* label;
    PackageManagerTab tab;
};
constexpr std::array<TabLabel, 3> Tabs{{
    {"All", PackageManagerTab::All},
    {"Installed", PackageManagerTab::Installed},
    {"Available", PackageManagerTab::Available},
}};

bool isWebLink(const std::string& link)
{
    const std::string lower = Utils::ToLower(link);
    return lower.starts_with("http://") || lower.starts_with("https://");
}

// Names of the packages the open project's packages file lists; none without a project.
std::vector<std::string> projectPackageNames()
{
    std::vector<std::string> names;
    if (const auto project = Application::Get().GetProject()) {
        for (const Project::Package& package : project->packages.packages)
            names.push_back(package.name);
    }
    return names;
}

// Applies to the last item drawn; AllowWhenDisabled lets the tooltip explain a disabled button, as
// the bottom bar uses it.
void tooltipWhenHovered(const char* text)
{
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", text);
}

} // namespace

// Window(false) starts the window closed; the list view is given the address of the database's
// package list and draws that list directly.
PackageManager::PackageManager() : Window(false), listView(&database.packageList) {}

// Each tab gets its own widget id, e.g. "##PackageManagerSearch2" for Available, while all of them
// edit the same searchBuffer.
std::string PackageManager::makeWidgetId(const std::string& label, PackageManagerTab tab)
{
    return label + std::to_string(static_cast<int>(tab));
}

bool PackageManager::IsInstalled(const Packages::Package& package, const std::vector<std::string>& projectPackages)
{
    return std::find(projectPackages.begin(), projectPackages.end(), package.name) != projectPackages.end();
}

// EndWindow runs whether or not BeginWindow succeeded, and the bottom bar is drawn outside the tab
// bar, so it stays the same whichever tab is chosen.
void PackageManager::Draw()
{
    placeFirstTime();
    if (BeginWindow(Title, &open,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse)) {
        if (ImGui::BeginTabBar("PackageManagerTabs")) {
            for (const TabLabel& tab : Tabs) {
                if (ImGui::BeginTabItem(tab.label)) {
                    drawPanes(tab.tab, BottomBarHeight);
                    ImGui::EndTabItem();
                }
            }
            ImGui::EndTabBar();
        }
        drawBottomBar(BottomBarHeight);
    }
    EndWindow(Title);
    // The options window is drawn only while both flags are set, so closing the manager hides it
    // without clearing options.open.
    if (open && options.open)
        options.Draw();
}

void PackageManager::placeFirstTime()
{
    // 1080 x 720, or less where the main window is smaller, centred in it.
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Example: a 1000 x 600 work area gives 900 x 540, since 90% of each side is below 1080 x 720.
    const ImVec2 size(std::min(1080.0f, viewport->WorkSize.x * 0.9f), std::min(720.0f, viewport->WorkSize.y * 0.9f));
    ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
    // The pivot (0.5, 0.5) puts the window's centre, not its corner, on the work area's centre.
    ImGui::SetNextWindowPos(viewport->GetWorkCenter(), ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
}

void PackageManager::drawPanes(PackageManagerTab tab, float bottomBarHeight)
{
    // Stored so the pane callbacks, which take no arguments, know which tab they draw.
    drawnTab = tab;
    // Leaves room for the bottom bar plus one item spacing: 600 available, a 22 bar and 4 spacing
    // give 574.
    const float height = ImGui::GetContentRegionAvail().y - bottomBarHeight - ImGui::GetStyle().ItemSpacing.y;
    division.Draw(
        "PackageManager", std::max(height, Components::PaneDivision::MinPaneWidth), [this] { drawLeftPane(); },
        [this] { drawRightPane(); });
}

void PackageManager::drawLeftPane()
{
    const ImVec2 available = ImGui::GetContentRegionAvail();
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputTextWithHint(makeWidgetId("##PackageManagerSearch", drawnTab).c_str(), ICON_CI_SEARCH " Search",
                             searchBuffer, SearchBufferSize);
    // Subtracts the search field's row; the list keeps at least one pixel of height so a cramped
    // pane still gets a usable size.
    const float used = ImGui::GetFrameHeight() + ImGui::GetStyle().ItemSpacing.y;
    drawPackageList(drawnTab, ImVec2(available.x, std::max(available.y - used, 1.0f)));
}

void PackageManager::drawPackageList(PackageManagerTab tab, ImVec2 size)
{
    // Held for the whole list draw, so the package list and index cannot change while they are
    // read.
    std::lock_guard lock(database.databaseMutex);
    if (tab == PackageManagerTab::All) {
        // Every package, whatever the search: this is where packages are picked and marked.
        listView.SetLabel(makeWidgetId("##PackageManagerList", PackageManagerTab::All), size);
        listView.Draw();
        return;
    }

    const std::vector<std::string> installed = projectPackageNames();
    std::vector<const Packages::Package*> shown;
    for (const Packages::Package* package : database.index.Search(searchBuffer)) {
        // Installed keeps the hits the project lists and Available the rest: comparing the two
        // booleans picks the side.
        if (IsInstalled(*package, installed) == (tab == PackageManagerTab::Installed))
            shown.push_back(package);
    }
    if (!ImGui::BeginListBox(makeWidgetId("##PackageManagerList", tab).c_str(), size))
        return;
    // The clipper yields only the visible rows, so a long result costs only what is on screen.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(shown.size()));
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const Packages::Package& package = *shown[static_cast<std::size_t>(row)];
            ImGui::PushID(package.name.c_str());
            ImGui::Text("%s - %s", package.name.c_str(), package.repo.c_str());
            // Only the first author is shown here, unlike the All tab; with no authors an empty
            // line keeps the row height.
            ImGui::TextDisabled("%s", package.authors.empty() ? "" : package.authors.front().c_str());
            ImGui::PopID();
            ImGui::Separator();
        }
    }
    ImGui::EndListBox();
}

void PackageManager::drawRightPane()
{
    // The selected package is copied under the lock, so the rest of the pane draws without holding
    // it.
    std::optional<Packages::Package> shown;
    {
        std::lock_guard lock(database.databaseMutex);
        if (const Packages::Package* selected = listView.GetSelected())
            shown = *selected;
    }
    if (!shown) {
        ImGui::TextUnformatted("No selected package");
        drawLinkConfirmation();
        return;
    }

    // The mark is set to the opposite of the copy's on the package selected when the lock is taken
    // again; if nothing is selected then, the click does nothing.
    if (ImGui::Button(shown->marked ? "Unmark" : "Mark to Install")) {
        std::lock_guard lock(database.databaseMutex);
        if (Packages::Package* selected = listView.GetSelected())
            selected->marked = !shown->marked;
    }
    ImGui::TextUnformatted(shown->name.c_str());
    drawReadme(shown->folder);
    drawLinkConfirmation();
}

const PackageManager::Readme& PackageManager::readme(const fs::path& folder)
{
    const fs::path file = folder / "README.md";
    std::error_code error;
    // symlink_status looks at a link itself, so a link named README.md counts as present and then
    // goes to the reader, which refuses links; an error other than not-found also counts as
    // present.
    const bool present = fs::symlink_status(file, error).type() != fs::file_type::not_found;
    std::optional<fs::file_time_type> stamp;
    if (present) {
        // A failed time read leaves stamp empty, so the cache keeps matching while the time stays
        // unreadable.
        const fs::file_time_type time = fs::last_write_time(file, error);
        if (!error)
            stamp = time;
    }
    // Same path, presence and write time: the cached text is returned, so the file is not read
    // every frame.
    if (file == shownReadme.file && present == shownReadme.present && stamp == shownReadme.stamp)
        return shownReadme;

    // Reset before reading, so a failed read leaves empty text, cached until the file changes; the
    // warning is thus logged once per change.
    shownReadme = Readme{file, stamp, present, {}};
    if (present) {
        using Platform::FileReader;
        std::string text;
        const FileReader::Outcome read = FileReader().Read(file, FileReader::Links::Refuse, text, MaxReadmeBytes);
        if (read == FileReader::Outcome::Read)
            shownReadme.text = Git::RemoteText::Clean(text, true);
        else
            spdlog::warn("Cannot show {}: {}", Git::RemoteText::Clean(file.string()), FileReader::Describe(read));
    }
    return shownReadme;
}

void PackageManager::drawReadme(const fs::path& folder)
{
    const Readme& shown = readme(folder);
    // Only a missing file shows this message; one that could not be read renders as an empty page.
    if (!shown.present) {
        ImGui::TextUnformatted("No README provided");
        return;
    }
    MarkdownDocument document;
    document.text = shown.text;
    // Relative paths in the README resolve against the package folder.
    document.options.basePath = folder;
    document.options.maxImageWidth = 200;
    document.options.maxImageHeight = -1;
    document.options.onLink = [this](std::string link) { onLink(link); };
    RenderMarkdown(document);
}

void PackageManager::onLink(const std::string& link)
{
    if (!isWebLink(link)) {
        spdlog::warn("Not opening {}: links in a package's README open only for http and https",
                     Git::RemoteText::Clean(link));
        return;
    }
    // Only recorded here; the popup is opened by the drawLinkConfirmation call that follows
    // drawReadme.
    pendingLink = link;
    openLinkRequested = true;
}

void PackageManager::drawLinkConfirmation()
{
    // The request is consumed, so OpenPopup runs once per link; the modal then stays up until Yes
    // or No closes it.
    if (openLinkRequested) {
        ImGui::OpenPopup(OpenLinkPopup);
        openLinkRequested = false;
    }
    if (!ImGui::BeginPopupModal(OpenLinkPopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    ImGui::TextUnformatted("Open this link?");
    ImGui::TextUnformatted(Git::RemoteText::Clean(pendingLink).c_str());
    if (ImGui::Button("Yes")) {
        // With openLink empty, Yes only closes the popup.
        if (openLink)
            openLink(pendingLink);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("No"))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void PackageManager::drawBottomBar(float height)
{
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::BeginChild("PackageManagerBottomBar", ImVec2(width, height), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    // Read once, so the disabled buttons, their tooltips and the progress bar agree within the
    // frame.
    const Packages::PackageDatabase::Status status = database.GetStatus();

    // Both database actions are disabled while an operation runs; Options stays usable.
    ImGui::BeginDisabled(status.busy);
    if (ImGui::Button("Refresh Local Database"))
        database.StartRefresh(EngineConfig::GetData().repos);
    if (status.busy)
        tooltipWhenHovered("A database operation is running.");
    ImGui::SameLine();
    if (ImGui::Button("Delete Local Database"))
        database.deleteLocalDatabase();
    if (status.busy)
        tooltipWhenHovered("A database operation is running.");
    ImGui::EndDisabled();

    ImGui::SameLine();
    if (ImGui::Button("Options"))
        options.open = !options.open;
    ImGui::SameLine();
    drawProgressBar(status);
    drawApply(width);
    ImGui::EndChild();
}

void PackageManager::drawProgressBar(const Packages::PackageDatabase::Status& status)
{
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, ImGui::GetStyleColorVec4(ImGuiCol_Button));
    const ImVec2 size(200.0f, 0.0f);
    // Busy or cloning shows an indeterminate bar with the status text; otherwise the database's
    // progress value fills it.
    if (status.busy || status.cloning)
        Components::IndeterminateProgressBar(status.text.c_str(), size);
    else
        ImGui::ProgressBar(database.progress, size, status.text.c_str());
    ImGui::PopStyleColor();
}

void PackageManager::drawApply(float width)
{
    // Places Apply 50 pixels from the bar's right edge.
    ImGui::SameLine(width - 50.0f);
    ImGui::BeginDisabled(!listView.changed);
    ImGui::Button("Apply");
    ImGui::EndDisabled();
    tooltipWhenHovered("Installing the marked packages is not available yet: Apply changes nothing.");
}

} // namespace Corvantis::GUI
