/*
 * Shows a project's folders in a dockable window, either as thumbnail tiles or as a two-column
 * table. Each Draw does the following in order: start the thumbnail loader once, follow project
 * switches, draw the toolbar, rescan the folder if needed, then draw the listing, the bottom bar,
 * any deferred double-click action, a registry refresh, and the creation popups. The scanned
 * entries are shared state. Listed() caches indices into them, keyed by listingVersion, the
 * lowercase filter and the three root checkboxes. Entries are classified lazily when first drawn.
 * Thumbnail requests collect in wanted while rows are drawn and go to the loader once per frame.
 * Clearing lastLoadedDirectory is how every action forces a rescan on the next frame.
 */
#include "editor/ProjectBrowser.h"

#include "app/Application.h"
#include "app/FrameScheduler.h"
#include "app/config/EngineConfig.h"
#include "app/gui/FileDialog.h"
#include "app/gui/GuiManager.h"
#include "app/gui/GuiSettling.h"
#include "app/gui/MsgBox.h"
#include "app/gui/ProjectBrowserFilePayload.h"
#include "app/gui/components/ColumnSpec.h"
#include "app/gui/components/IndeterminateProgressBar.h"
#include "editor/EditorUI.h"
#include "scene/SceneSerializer.h"
#include "scene/assets/Registry.h"
#include "scene/project/Project.h"

#include <imgui_internal.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace Corvantis::GUI {

namespace {

// The label card under a tile: two lines of text with this much padding around.
constexpr float CardPadding = 4.0f;
constexpr ImU32 CardFill = 0xAA443231;
constexpr float CardRounding = 6.0f;
constexpr float CardOutline = 1.8f;
// The drag preview is at most this large.
constexpr float MaxPreviewEdge = 128.0f;
const ImVec4 ProblemColour(0.95f, 0.35f, 0.3f, 1.0f);

// The integer texture handle is widened to uintptr_t first, so the cast to the pointer-typed
// ImTextureID does not truncate or sign-extend.
ImTextureID textureId(unsigned int texture)
{
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
}

// With a 13 px line height: 2 × 13 + 2 × 4 = 34 px.
float cardHeight() { return 2.0f * ImGui::GetTextLineHeight() + 2.0f * CardPadding; }

} // namespace

// Counts whole cells that fit. For example, width 500 with tile 96 and padding 8 gives a cell of
// 104, 500 / 104 = 4.8, so 4 columns. A zero or negative cell returns 1 instead of dividing, and a
// width narrower than one cell still yields 1.
int ProjectBrowser::TileColumns(float availableWidth, float tileSize, float tilePadding)
{
    const float cell = tileSize + tilePadding;
    if (cell <= 0.0f)
        return 1;
    return std::max(1, static_cast<int>(availableWidth / cell));
}

// Built anew on each call from the current mode, root and directory, so it never lags behind
// navigation.
BrowseLocation ProjectBrowser::Location() const { return {browseMode, projectRoot, currentDirectory}; }

// Scans the disk on each call instead of reusing entries.
void ProjectBrowser::scanDirectory(const std::function<void(const DirectoryEntry&)>& callback) const
{
    for (const DirectoryEntry& entry : Location().Scan())
        callback(entry);
}

void ProjectBrowser::Draw()
{
    // Not in the first two frames: making the loader's shared context would hold up
    // the interface's first frame and the scene's.
    Application& application = Application::Get();
    // The flag is set before Start, so a start that fails is not tried again on later frames.
    if (!loaderStartTried && application.GetWindow() != nullptr && !application.IsDrawingFirstFrame() &&
        !application.IsDrawingSceneFrame()) {
        loaderStartTried = true;
        loader.Start(application.GetWindow());
    }
    ImGui::SetNextWindowPos(ImVec2(256.0f, 128.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(720.0f, 380.0f), ImGuiCond_FirstUseEver);
    // EndWindow is paired with BeginWindow on this early return as on every other path.
    if (!BeginWindow(Title, &open, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        EndWindow(Title);
        return;
    }
    const std::shared_ptr<Project::Project> project = Application::Get().GetProject();
    // A different project resets navigation to its root, empties lastLoadedDirectory to force a
    // rescan, and drops cached classifications from the old project.
    if (project && project->root != projectRoot) {
        projectRoot = project->root;
        currentDirectory.clear();
        lastLoadedDirectory.clear();
        classifier.Clear();
    }
    drawToolbar();
    // The toolbar is drawn even without a project, so the mode and filter stay usable.
    if (!project) {
        ImGui::TextUnformatted(NoProjectText);
        EndWindow(Title);
        return;
    }
    assetsRoot = Location().RootFolder(BrowseRoot::Assets);
    dataRoot = Location().RootFolder(BrowseRoot::Data);
    sourceRoot = Location().RootFolder(BrowseRoot::Source);
    // Runs before the listing, which asks the loader for thumbnails this frame.
    loader.Update();

    // An empty currentDirectory means the root, so no ".." is offered there.
    if (!currentDirectory.empty() && ImGui::Button(".."))
        goUp();
    reloadIfNeeded();
    drawListing();
    drawBottomBar();
    // The action is moved out and the member cleared before it runs. The action can then queue
    // another without that one being erased. Running it after the rows are drawn means entering a
    // folder or opening a scene never happens while the listing is still being drawn.
    if (pendingAction) {
        const std::function<void()> action = std::move(pendingAction);
        pendingAction = nullptr;
        action();
    }
    // Requests made by this frame's actions are served here, at most once per frame.
    if (registryRefreshRequested)
        refreshRegistry();
    drawCreateDirectoryPopup();
    drawNewFileDialog();
    EndWindow(Title);
}

void ProjectBrowser::drawToolbar()
{
    // The combo's index is stored as browseMode.
    static const char* const modes[] = {ICON_CI_PROJECT " Project", ICON_CI_FOLDER " Files"};
    ImGui::SetNextItemWidth(100.0f);
    int mode = browseMode;
    // Changing the mode clears lastLoadedDirectory so the next reloadIfNeeded rescans.
    if (ImGui::Combo("##Mode", &mode, modes, IM_ARRAYSIZE(modes))) {
        browseMode = mode;
        lastLoadedDirectory.clear();
    }
    ImGui::SameLine();
    // Refresh rescans the folder and also rebuilds the asset registry.
    if (ImGui::Button(ICON_CI_REFRESH)) {
        lastLoadedDirectory.clear();
        registryRefreshRequested = true;
    }
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Refresh");
    if (!projectRoot.empty() && Application::Get().GetProject()) {
        ImGui::SameLine();
        // Shown relative to the project, so the root reads "/".
        const std::string shown = "/" + currentDirectory.generic_string();
        ImGui::TextUnformatted(shown.c_str());
    }
    if (browseMode == BrowseLocation::ProjectMode) {
        ImGui::SameLine();
        ImGui::TextUnformatted("Show: ");
        ImGui::SameLine();
        ImGui::Checkbox("Assets", &showAssets);
        ImGui::SameLine();
        ImGui::Checkbox("Data     ", &showData);
        ImGui::SameLine();
        ImGui::Checkbox("Source", &showSource);
    }
    constexpr float FilterWidth = 200.0f;
    ImGui::SameLine();
    // Right-aligns the filter when there is room; otherwise it stays right after the previous
    // item.
    const float right = ImGui::GetWindowContentRegionMax().x - FilterWidth;
    if (right > ImGui::GetCursorPosX())
        ImGui::SetCursorPosX(right);
    ImGui::SetNextItemWidth(FilterWidth);
    ImGui::InputTextWithHint("##Search", "Filter", searchBuffer.data(), searchBuffer.size());
}

void ProjectBrowser::reloadIfNeeded()
{
    const BrowseLocation location = Location();
    const std::string browsed = location.Browsed().string();
    // A folder change reloads at once. Otherwise the stamps are compared at most once per
    // ChangeCheckSeconds.
    bool reload = browsed != lastLoadedDirectory;
    const double now = ImGui::GetTime();
    if (!reload && now >= nextChangeCheck) {
        nextChangeCheck = now + ChangeCheckSeconds;
        reload = location.Stamps() != folderStamps;
    }
    // While no frame is drawn the folder is still looked at, and a change draws one
    // that lists it again.
    FrameScheduler::Get().CheckEvery(ChangeCheckSeconds, [this] {
        // Returning true asks for a frame. Zeroing nextChangeCheck makes that frame's stamp
        // comparison run at once instead of waiting out the interval.
        if (Location().Stamps() == folderStamps)
            return false;
        nextChangeCheck = 0.0;
        return true;
    });
    if (!reload)
        return;
    // Stamps first: whatever changes while the folder is read shows up again.
    folderStamps = location.Stamps();
    entries = location.Scan();
    // Bumping the version invalidates Listed()'s cached indices.
    ++listingVersion;
    lastLoadedDirectory = browsed;
    nextChangeCheck = now + ChangeCheckSeconds;

    // The mode prefix makes the same path in the other mode count as a new folder.
    const std::string folder = std::to_string(browseMode) + ":" + browsed;
    if (folder != listedFolder) {
        listedFolder = folder;
        // In a new folder the old row selection and queued thumbnails no longer apply, so both are
        // dropped; there is nothing to revalidate.
        selectedRow = -1;
        loader.Reset();
        return;
    }
    std::vector<std::string> images;
    for (const DirectoryEntry& entry : entries) {
        if (!entry.isFolder && fileKindOf(entry.entry.path().extension()) == FileKind::Image)
            images.push_back(entry.pathText);
    }
    // A rescan of the same folder hands the loader the image paths present now.
    loader.Revalidate(images);
}

bool ProjectBrowser::isShown(BrowseRoot root) const
{
    switch (root) {
    case BrowseRoot::Assets: return showAssets;
    case BrowseRoot::Data: return showData;
    case BrowseRoot::Source: return showSource;
    // Project-folder entries have no checkbox and are always shown.
    case BrowseRoot::ProjectFolder: break;
    }
    return true;
}

const std::vector<std::size_t>& ProjectBrowser::Listed()
{
    // Both sides are lowercase, so the filter ignores case; for example, "Tex" becomes "tex" and
    // matches a lowerName of "mytexture.png".
    const std::string search = Utils::ToLower(searchBuffer.data());
    const std::array<bool, 3> shown = {showAssets, showData, showSource};
    if (listedVersion == listingVersion && search == listedSearch && shown == listedShown)
        return listed;
    // Holds indices rather than copies, so classification done while drawing writes into entries
    // itself.
    listed.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DirectoryEntry& entry = entries[i];
        if (!isShown(entry.root))
            continue;
        if (!search.empty() && entry.lowerName.find(search) == std::string::npos)
            continue;
        listed.push_back(i);
    }
    listedVersion = listingVersion;
    listedSearch = search;
    listedShown = shown;
    return listed;
}

void ProjectBrowser::drawListing()
{
    // Leaves exactly the bottom bar's height below the scrolling child.
    const float barHeight = ImGui::GetFrameHeight() + ImGui::GetStyle().ItemSpacing.y;
    ImGui::BeginChild("AssetListTiles", ImVec2(0.0f, -barHeight), true);
    if (viewMode == 0)
        drawTiles();
    else
        drawList();
    drawBackgroundContextMenu();
    ImGui::EndChild();
    // Only tiles the clipper drew have added to wanted, so off-screen images are not requested.
    loader.Want(wanted);
    wanted.clear();
}

void ProjectBrowser::drawTiles()
{
    const std::vector<std::size_t>& shown = Listed();
    const int columns = TileColumns(ImGui::GetContentRegionAvail().x, tileSize, tilePadding);
    // Rounds up: 10 entries in 4 columns give (10 + 3) / 4 = 3 rows.
    const int rows = (static_cast<int>(shown.size()) + columns - 1) / columns;
    // The clipper needs one fixed row height: the tile, its card and the spacing.
    const float rowHeight = tileSize + cardHeight() + ImGui::GetStyle().ItemSpacing.y;
    const float startX = ImGui::GetCursorPosX();
    ImGuiListClipper clipper;
    clipper.Begin(rows, rowHeight);
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            for (int column = 0; column < columns; ++column) {
                // Row-major: row 2, column 1 with 4 columns is index 9; the last row may stop
                // early.
                const std::size_t index = static_cast<std::size_t>(row) * columns + column;
                if (index >= shown.size())
                    break;
                if (column > 0)
                    ImGui::SameLine(startX + column * (tileSize + tilePadding));
                drawTile(entries[shown[index]]);
            }
        }
    }
}

void ProjectBrowser::drawPicture(const ThumbnailLoader::Picture& picture, ImVec2 corner, float edge)
{
    // No texture, or a zero or negative size, draws nothing and avoids dividing by zero.
    if (picture.texture == 0 || picture.width <= 0 || picture.height <= 0)
        return;
    // Fits the longer side to edge, keeping the aspect ratio. For example, 200 × 100 in 96 gives
    // scale 0.48, so 96 × 48, centred with 24 px above and below.
    const float scale = edge / static_cast<float>(std::max(picture.width, picture.height));
    const ImVec2 size(picture.width * scale, picture.height * scale);
    const ImVec2 min(corner.x + (edge - size.x) * 0.5f, corner.y + (edge - size.y) * 0.5f);
    // The UVs run from (0,1) to (1,0), so the image is drawn flipped vertically.
    ImGui::GetWindowDrawList()->AddImage(textureId(picture.texture), min, ImVec2(min.x + size.x, min.y + size.y),
                                         ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
}

void ProjectBrowser::drawTile(DirectoryEntry& entry)
{
    // Only entries that reach the screen are classified, once each until a rescan replaces them.
    if (!entry.classified)
        processItem(entry);
    const ThumbnailLoader::Picture picture = pictureFor(entry);
    // The ID comes from the full path, so equal names from different roots in the merged listing
    // do not clash.
    ImGui::PushID(entry.pathText.c_str());
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    const ImVec2 size(tileSize, tileSize + cardHeight());
    // The invisible button is the tile's hit area; hover, press, drag and context menu all attach
    // to it.
    ImGui::InvisibleButton(entry.name.c_str(), size);
    const bool hovered = ImGui::IsItemHovered();
    const bool held = ImGui::IsItemActive();
    // Must follow the button directly, since these calls query the last item.
    drawItemBehaviours(entry, picture.texture);

    ImDrawList* drawList = ImGui::GetWindowDrawList();
    if (hovered || held) {
        drawList->AddRectFilled(corner, ImVec2(corner.x + size.x, corner.y + size.y),
                                ImGui::GetColorU32(held ? ImGuiCol_ButtonActive : ImGuiCol_ButtonHovered), 4.0f);
    }
    drawPicture(picture, corner, tileSize);

    const ImVec2 cardMin(corner.x, corner.y + tileSize);
    const ImVec2 cardMax(corner.x + tileSize, corner.y + size.y);
    drawList->AddRectFilled(cardMin, cardMax, CardFill, CardRounding);
    // The outline colour tells the root apart; a project-folder entry gets 0, a transparent
    // outline.
    drawList->AddRect(cardMin, cardMax, kindColour(entry.root), CardRounding, 0, CardOutline);
    const std::string& text = entry.DisplayName();
    const ImVec4 clip(cardMin.x, cardMin.y, cardMax.x, cardMax.y);
    // The wrap width and clip rectangle keep the two lines of text inside the card.
    drawList->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(cardMin.x + CardPadding, cardMin.y + CardPadding),
                      ImGui::GetColorU32(ImGuiCol_Text), text.data(), text.data() + text.size(),
                      tileSize - 2.0f * CardPadding, &clip);
    ImGui::PopID();
}

void ProjectBrowser::drawList()
{
    const std::vector<std::size_t>& shown = Listed();
    if (!ImGui::BeginTable("AssetListList", 2,
                           ImGuiTableFlags_ScrollY | ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg))
        return;
    // Keeps the header row visible while the table scrolls.
    ImGui::TableSetupScrollFreeze(0, 1);
    for (const Components::ColumnSpec& column : {Components::ColumnSpec("Name"), Components::ColumnSpec("Type")})
        ImGui::TableSetupColumn(column.name.c_str(), column.flags, column.width);
    ImGui::TableHeadersRow();
    ImGuiListClipper clipper;
    // With no row height given, the clipper measures the first row.
    clipper.Begin(static_cast<int>(shown.size()));
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            ImGui::TableNextRow();
            drawListRow(entries[shown[static_cast<std::size_t>(row)]], row);
        }
    }
    ImGui::EndTable();
}

void ProjectBrowser::drawListRow(DirectoryEntry& entry, int row)
{
    if (!entry.classified)
        processItem(entry);
    ImGui::PushID(entry.pathText.c_str());
    ImGui::TableNextColumn();
    const bool selected = row == selectedRow;
    if (ImGui::Selectable("##row", selected, ImGuiSelectableFlags_SpanAllColumns))
        selectedRow = selected ? -1 : row;
    // The list shows only generic icons and never calls pictureFor, so this view requests no
    // thumbnails.
    const ThumbnailLoader::Picture icon = entry.isFolder ? loader.DirectoryIcon() : loader.DocumentIcon();
    drawItemBehaviours(entry, icon.texture);
    ImGui::SameLine();
    if (icon.texture != 0) {
        const float edge = ImGui::GetTextLineHeight();
        ImGui::Image(textureId(icon.texture), ImVec2(edge, edge), ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
        ImGui::SameLine();
    }
    ImGui::TextUnformatted(entry.DisplayName().c_str());
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(entry.isFolder ? "Folder" : FileKindName(entry.fileKind));
    ImGui::PopID();
}

void ProjectBrowser::drawItemBehaviours(DirectoryEntry& entry, unsigned int texture)
{
    // Asked of the item before anything else is drawn after it.
    const bool hovered = ImGui::IsItemHovered();
    // Reads the hover time from the context, so the tooltip waits for the delay set in
    // GuiSettling.
    const bool tooltipDue = hovered && ImGui::GetCurrentContext()->HoveredIdTimer >= GuiSettling::TooltipDelay;
    if (hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
        handleDoubleClick(entry);
    drawDragSource(entry, texture);
    drawItemContextMenu(entry);
    // Suppressed while any drag is in progress.
    if (tooltipDue && ImGui::GetDragDropPayload() == nullptr)
        drawItemTooltip(entry);
}

void ProjectBrowser::drawItemTooltip(const DirectoryEntry& entry)
{
    ImGui::BeginTooltip();
    if (!entry.label.empty())
        ImGui::TextUnformatted(entry.label.c_str());
    ImGui::TextUnformatted(entry.name.c_str());
    ImGui::EndTooltip();
}

ImU32 ProjectBrowser::kindColour(BrowseRoot root)
{
    const auto& colours = EngineConfig::GetData().projectBrowser;
    switch (root) {
    // The setting is a wider integer; masking keeps its low 32 bits as the packed colour.
    case BrowseRoot::Assets: return static_cast<ImU32>(colours.colorAssets & 0xFFFFFFFF);
    case BrowseRoot::Data: return static_cast<ImU32>(colours.colorData & 0xFFFFFFFF);
    case BrowseRoot::Source: return static_cast<ImU32>(colours.colorSrc & 0xFFFFFFFF);
    case BrowseRoot::ProjectFolder: break;
    }
    return 0;
}

void ProjectBrowser::drawBottomBar()
{
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec4 chosen = ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    const std::pair<const char*, const char*> buttons[] = {{ICON_CI_LAYOUT, "Show as Tiles"},
                                                           {ICON_CI_LIST_FLAT, "Show as List"}};
    for (int mode = 0; mode < 2; ++mode) {
        if (mode > 0)
            ImGui::SameLine();
        const bool current = viewMode == mode;
        if (current)
            ImGui::PushStyleColor(ImGuiCol_Button, chosen);
        if (ImGui::Button(buttons[mode].first))
            viewMode = mode;
        if (current)
            ImGui::PopStyleColor();
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s", buttons[mode].second);
    }
    ImGui::PopStyleVar();
    const float sliderWidth = std::max(40.0f, (width - 22.0f) * 0.3f - ImGui::CalcTextSize("Padding").x);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(sliderWidth);
    ImGui::SliderFloat("Size", &tileSize, 16.0f, 512.0f, "%.3f");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(sliderWidth);
    ImGui::SliderFloat("Padding", &tilePadding, 0.0f, 128.0f, "%.3f");
    ImGui::SameLine();
    if (loader.IsLoading())
        Components::IndeterminateProgressBar("", ImVec2(-FLT_MIN, 0.0f));
    else
        ImGui::ProgressBar(0.0f, ImVec2(-FLT_MIN, 0.0f), "");
}

void ProjectBrowser::processItem(DirectoryEntry& entry)
{
    const EntryClassifier::Result result = classifier.Classify(entry);
    entry.fileKind = result.fileKind;
    entry.label = result.label;
    // Reset first, so an entry classified as Nothing ends with no action.
    entry.openAction = nullptr;
    switch (result.opening) {
    case EntryClassifier::Opening::Scene:
        // The uuid is copied into the lambda, so the action stays valid if the classifier's result
        // goes away.
        entry.openAction = [this, uuid = result.sceneUuid](const DirectoryEntry&) { openScene(uuid); };
        break;
    case EntryClassifier::Opening::ProjectSettings:
        entry.openAction = [this](const DirectoryEntry&) { openProjectSettings(); };
        break;
    case EntryClassifier::Opening::External:
        entry.openAction = [this](const DirectoryEntry& opened) { askToOpenExternally(opened.pathText); };
        break;
    case EntryClassifier::Opening::Nothing: break;
    }
    // Set last, so a classification that throws is tried again on the next draw.
    entry.classified = true;
}

// Folders get the folder icon. An image gets its thumbnail once ready. Until then it gets the
// document icon and is queued, unless the loader marked it failed, which keeps a broken image from
// being requested every frame.
ThumbnailLoader::Picture ProjectBrowser::pictureFor(const DirectoryEntry& entry)
{
    if (entry.isFolder)
        return loader.DirectoryIcon();
    if (fileKindOf(entry.entry.path().extension()) == FileKind::Image) {
        const ThumbnailLoader::Picture thumbnail = loader.Thumbnail(entry.pathText);
        if (thumbnail.texture != 0)
            return thumbnail;
        if (!loader.Failed(entry.pathText))
            wanted.push_back(entry.pathText);
    }
    return loader.DocumentIcon();
}

void ProjectBrowser::handleDoubleClick(const DirectoryEntry& entry)
{
    if (entry.isFolder) {
        // Captures the name by value; the pending action runs only after the listing is drawn.
        pendingAction = [this, name = entry.name] { enter(name); };
        return;
    }
    if (entry.openAction)
        pendingAction = [action = entry.openAction, copy = entry] { action(copy); };
}

void ProjectBrowser::enter(const std::string& folderName)
{
    // Clearing lastLoadedDirectory makes the next frame list the new folder.
    currentDirectory /= folderName;
    lastLoadedDirectory.clear();
}

void ProjectBrowser::goUp()
{
    fs::path folder = currentDirectory;
    // Drops a trailing separator first. For example, "a/b/" becomes "a/b", then "a"; "a" becomes
    // "", the root.
    if (!folder.has_filename())
        folder = folder.parent_path();
    currentDirectory = folder.parent_path();
    lastLoadedDirectory.clear();
}

void ProjectBrowser::openScene(const std::string& uuid)
{
    // The uuid is checked before it is used to build a scene path.
    if (!Utils::IsUUID(uuid)) {
        spdlog::error("Cannot open the scene: its document's \"uuid\" is not a UUID ('{}')", uuid);
        return;
    }
    Application& application = Application::Get();
    const std::shared_ptr<Project::Project> project = application.GetProject();
    if (!project)
        return;
    // The hierarchy selection is cleared before switching, so it does not refer to the scene being
    // left.
    application.editorUI->hierarchy.ClearSelection();
    // A scene that is already open is only activated. Otherwise it is loaded from disk and added,
    // and either failure stops before activation.
    if (application.sceneManager.GetScenes().count(uuid) == 0) {
        std::optional<Scene> loaded = project->serializer.LoadScene(SceneSerializer::GetScenePath(uuid));
        if (!loaded) {
            spdlog::error("The scene {} could not be opened", uuid);
            return;
        }
        auto scene = std::make_shared<Scene>(std::move(*loaded));
        if (!application.sceneManager.AddScene(scene)) {
            spdlog::error("Cannot open the scene '{}': an open scene has that name", scene->GetName());
            return;
        }
    }
    application.sceneManager.SetActiveScene(uuid);
}

void ProjectBrowser::openProjectSettings() { GuiManager::Get().projectSettings.open = true; }

void ProjectBrowser::askToOpenExternally(const std::string& path)
{
    // Files that need no confirmation open at once; others ask first.
    if (!BrowserFileActions::AsksBeforeOpening(path)) {
        openExternally(path);
        return;
    }
    const std::string name = fs::path(path).filename().string();
    MsgBox::ShowMsgBox("Open File",
                       "\"" + name + "\" is a program or a launcher: opening it may run it.\nOpen it anyway?",
                       MsgBox::YesNo, [this, path](MsgBox::Result* result) {
                           // A missing result counts as "No".
                           if (result != nullptr && result->value == MsgBox::ResultYes)
                               openExternally(path);
                       });
}

void ProjectBrowser::drawDragSource(const DirectoryEntry& entry, unsigned int texture)
{
    // Folders are not draggable; only files give a payload.
    if (entry.isFolder || !ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceAllowNullID))
        return;
    ProjectBrowserFilePayload{static_cast<std::int32_t>(entry.fileKind), entry.pathText}.SetAsDragPayload();
    if (texture != 0) {
        // The preview follows the tile size but is capped at MaxPreviewEdge.
        const float edge = std::min(tileSize, MaxPreviewEdge);
        ImGui::Image(textureId(texture), ImVec2(edge, edge), ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
    }
    ImGui::TextUnformatted(entry.DisplayName().c_str());
    ImGui::EndDragDropSource();
}

void ProjectBrowser::drawItemContextMenu(const DirectoryEntry& entry)
{
    // The full path in the popup ID gives each item its own menu.
    const std::string id = "ProjectBrowserItemContextMenu:" + entry.pathText;
    if (!ImGui::BeginPopupContextItem(id.c_str()))
        return;
    // New items go beside the clicked item, in its parent folder, and the item's path is recorded.
    drawCreateNewMenu(entry.entry.path().parent_path(), entry.pathText);
    if (ImGui::MenuItem("Delete"))
        askToDelete(entry);
    ImGui::EndPopup();
}

void ProjectBrowser::drawBackgroundContextMenu()
{
    // NoOpenOverItems leaves right-clicks on items to their own menu.
    if (!ImGui::BeginPopupContextWindow("ProjectBrowserContextMenu",
                                        ImGuiPopupFlags_MouseButtonRight | ImGuiPopupFlags_NoOpenOverItems))
        return;
    drawCreateNewMenu(defaultNewItemFolder(), std::string());
    if (ImGui::MenuItem("Refresh"))
        lastLoadedDirectory.clear();
    ImGui::EndPopup();
}

fs::path ProjectBrowser::defaultNewItemFolder() const
{
    const BrowseLocation location = Location();
    // The first root that is both shown and an existing directory is chosen; the error code keeps
    // a failed check from throwing.
    for (BrowseRoot root : location.Roots()) {
        std::error_code error;
        if (isShown(root) && fs::is_directory(location.FolderOf(root), error))
            return location.FolderOf(root);
    }
    // If none qualifies, the first root's folder is used whether or not it exists; Roots() must
    // not be empty here.
    return location.FolderOf(location.Roots().front());
}

void ProjectBrowser::drawCreateNewMenu(const fs::path& folder, const std::string& recordedPath)
{
    if (!ImGui::BeginMenu("Create New"))
        return;
    if (ImGui::MenuItem("Directory")) {
        // Only records the request. The popup and dialog open later in Draw, outside this menu.
        createDirectoryRequested = true;
        newItemPath = recordedPath;
        newItemFolder = folder;
        // Starts each new directory name with an empty buffer.
        newDirectoryName.fill('\0');
    }
    for (const BrowserFileActions::NewFileKind& kind : BrowserFileActions::NewFileKinds()) {
        if (ImGui::MenuItem(kind.menuLabel)) {
            newFileRequested = kind.kind;
            newItemPath = recordedPath;
            newItemFolder = folder;
        }
    }
    ImGui::EndMenu();
}

void ProjectBrowser::drawCreateDirectoryPopup()
{
    static constexpr const char* PopupTitle = "Create New Directory";
    // The one-shot request becomes the open state once, and the last error is cleared.
    if (createDirectoryRequested) {
        createDirectoryRequested = false;
        createDirectoryOpen = true;
        createDirectoryProblem.clear();
    }
    if (!BeginModal(PopupTitle, &createDirectoryOpen, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    std::error_code error;
    // Shown relative to the project; if that fails, the absolute folder is shown instead.
    const fs::path shownFolder = fs::relative(newItemFolder, projectRoot, error);
    ImGui::Text("In: %s", (error ? newItemFolder : shownFolder).generic_string().c_str());
    if (ImGui::IsWindowAppearing())
        ImGui::SetKeyboardFocusHere();
    const bool entered = ImGui::InputText("Directory Name", newDirectoryName.data(), newDirectoryName.size(),
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    if (!createDirectoryProblem.empty())
        ImGui::TextColored(ProblemColour, "%s", createDirectoryProblem.c_str());
    // Enter in the field works like the button. On failure the message stays and the modal stays
    // open for another try.
    if (ImGui::Button("Create") || entered) {
        const BrowserFileActions::Outcome outcome =
            BrowserFileActions::CreateFolder(newItemFolder, newDirectoryName.data());
        if (outcome.done) {
            lastLoadedDirectory.clear();
            CloseModal(&createDirectoryOpen);
        } else {
            createDirectoryProblem = outcome.message;
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel"))
        CloseModal(&createDirectoryOpen);
    EndModal(PopupTitle);
}

void ProjectBrowser::drawNewFileDialog()
{
    FileDialog& dialog = FileDialog::Get();
    // A request opens the save dialog once. fileDialogKind then tracks it until it closes.
    if (newFileRequested) {
        const BrowserFileActions::NewFileKind& kind = BrowserFileActions::Describe(*newFileRequested);
        FileDialog::Config config =
            GuiManager::Get().MakeFileDialogConfig(newItemFolder.string(), FileDialog::FlagModal);
        config.mode = FileDialog::Mode::SaveFile;
        dialog.Open(kind.dialogKey, kind.dialogTitle, kind.filter, config);
        fileDialogKind = *newFileRequested;
        newFileRequested.reset();
    }
    if (!fileDialogKind)
        return;
    const BrowserFileActions::NewFileKind& kind = BrowserFileActions::Describe(*fileDialogKind);
    if (!dialog.IsOpened(kind.dialogKey)) {
        // Another file dialog took its place.
        fileDialogKind.reset();
        return;
    }
    // Display returns false while the dialog is still open.
    if (!dialog.Display(kind.dialogKey, ImGuiWindowFlags_NoCollapse))
        return;
    // On success the folder is rescanned and the registry refreshed. A failure is shown in a
    // message box, and the dialog closes either way.
    if (dialog.IsOk()) {
        newItemPath = dialog.GetFilePathName();
        const BrowserFileActions::Outcome outcome = BrowserFileActions::CreateFile(kind.kind, newItemPath);
        if (outcome.done) {
            lastLoadedDirectory.clear();
            registryRefreshRequested = true;
        } else {
            MsgBox::ShowMsgBox(kind.dialogTitle, outcome.message, MsgBox::Ok, nullptr);
        }
    }
    dialog.Close();
    fileDialogKind.reset();
}

void ProjectBrowser::askToDelete(const DirectoryEntry& entry)
{
    // Path and name are copied, since the entry may be gone by the time the box is answered.
    const std::string path = entry.pathText;
    const std::string name = entry.name;
    const std::string what = entry.isFolder ? "the folder \"" + name + "\" and everything in it" : "\"" + name + "\"";
    MsgBox::ShowMsgBox("Delete", "Move " + what + " to the trash?", MsgBox::YesNo,
                       [this, path, name](MsgBox::Result* result) {
                           if (result == nullptr || result->value != MsgBox::ResultYes)
                               return;
                           const BrowserFileActions::Outcome outcome = BrowserFileActions::MoveToTrash(path);
                           if (!outcome.done) {
                               MsgBox::ShowMsgBox("Not Deleted", "\"" + name + "\" was not deleted. " + outcome.message,
                                                  MsgBox::Ok, nullptr);
                               return;
                           }
                           lastLoadedDirectory.clear();
                           registryRefreshRequested = true;
                       });
}

void ProjectBrowser::refreshRegistry()
{
    // Cleared first, so a failed or throwing refresh is not repeated every frame.
    registryRefreshRequested = false;
    try {
        if (!Project::Assets::Registry::Get().Refresh())
            spdlog::error("The asset registry could not be refreshed");
    } catch (const std::exception& error) {
        spdlog::error("The asset registry could not be refreshed: {}", error.what());
    }
}

} // namespace Corvantis::GUI
