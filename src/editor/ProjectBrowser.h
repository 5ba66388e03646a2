#pragma once

#include "app/Utils.h"
#include "app/gui/Icons.h"
#include "app/gui/Window.h"
#include "editor/BrowseLocation.h"
#include "editor/BrowserFileActions.h"
#include "editor/DirectoryEntry.h"
#include "editor/EntryClassifier.h"
#include "editor/ThumbnailLoader.h"

#include <imgui.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Corvantis::GUI {

// The browser of the open project's files: in Project mode the content folders
// "assets", "data" and "src" merged into one listing, in Files mode the project
// folder itself; as tiles with thumbnails or as a table. Folders are entered by
// double click and left with "..", the listing is filtered by name, and files are
// opened by kind, dragged onto the inspectors, created and deleted (to the
// trash, after a question).
//
// The listing is read when the browsed folder changes, on Refresh, after the
// browser changed something, and when the folders' modification times say that
// an entry came or went; each entry is classified once per listing, when it is
// first drawn. Only the entries in view are drawn, so a folder of thousands of
// files costs about what a screenful does. Main thread only; pictures come from
// the thumbnail loader.
class ProjectBrowser : public Window {
public:
    static constexpr const char* Title = ICON_CI_ZOOM_IN " Project Browser";
    static constexpr const char* NoProjectText = "Open a project to view its assets";
    // How often the browsed folders are looked at for entries that came or went.
    static constexpr double ChangeCheckSeconds = 1.0;

    explicit ProjectBrowser(bool open) : Window(open) {}

    void Draw() override;

    // The tile columns that fit: max(1, width / (tile + padding)).
    static int TileColumns(float availableWidth, float tileSize, float tilePadding);
    // The kind of a file by its extension (see EntryClassifier::FileKindOf).
    static FileKind fileKindOf(const std::filesystem::path& extension)
    {
        return EntryClassifier::FileKindOf(extension);
    }

    // Lists the browsed folders (see BrowseLocation::Scan) and calls back with
    // each entry in sorted order.
    void scanDirectory(const std::function<void(const DirectoryEntry&)>& callback) const;
    // Sets the entry's kind, label and open action (once per listing).
    void processItem(DirectoryEntry& entry);
    // The picture shown for an entry: the folder icon, an image's thumbnail, or
    // the document icon (also for an image with no thumbnail yet or none at all).
    ThumbnailLoader::Picture pictureFor(const DirectoryEntry& entry);
    unsigned int textureFor(const DirectoryEntry& entry) { return pictureFor(entry).texture; }

    // The open actions. openScene loads the scene of that UUID from the project's
    // "data" folder unless it is loaded already, and makes it active.
    void openScene(const std::string& uuid);
    void openProjectSettings();

    // Where the browser is, as the listing and the loader see it.
    BrowseLocation Location() const;
    // The entries listed after the filter and the shown roots, as indices into
    // entries, in listing order.
    const std::vector<std::size_t>& Listed();

    // 0 Project (the content folders), 1 Files (the project folder).
    std::int32_t browseMode = BrowseLocation::ProjectMode;
    // 0 tiles, 1 list.
    std::int32_t viewMode = 0;
    float tileSize = 128.0f;
    float tilePadding = 16.0f;
    bool showAssets = true;
    bool showData = true;
    bool showSource = true;
    // The selected row of the list, -1 for none.
    std::int32_t selectedRow = -1;
    std::array<char, 512> searchBuffer{};
    bool registryRefreshRequested = false;
    bool createDirectoryRequested = false;
    // A document of this kind is to be made ("Create New"); its save dialog opens
    // in this frame.
    std::optional<BrowserFileActions::NewFile> newFileRequested;
    std::array<char, 64> newDirectoryName{};
    // The entry right-clicked for "Create New", or the file chosen in its dialog.
    std::string newItemPath;
    // The folder "Create New" puts things in.
    std::filesystem::path newItemFolder;
    std::filesystem::path assetsRoot;
    std::filesystem::path dataRoot;
    std::filesystem::path sourceRoot;
    // The browsed sub-folder, relative to the roots; empty for the roots.
    std::filesystem::path currentDirectory;
    // The full path text of the folder listed in entries; cleared to list again.
    std::string lastLoadedDirectory;
    std::vector<DirectoryEntry> entries;
    ThumbnailLoader loader;
    // Hands a file to the desktop's default program.
    std::function<void(const std::string&)> openExternally = Utils::OpenWithShell;

private:
    void drawToolbar();
    void drawListing();
    void drawTiles();
    // A picture fitted into a square, centred, keeping its proportions.
    static void drawPicture(const ThumbnailLoader::Picture& picture, ImVec2 corner, float edge);
    void drawList();
    void drawTile(DirectoryEntry& entry);
    void drawListRow(DirectoryEntry& entry, int row);
    void drawItemBehaviours(DirectoryEntry& entry, unsigned int texture);
    void drawItemTooltip(const DirectoryEntry& entry);
    void drawBottomBar();
    static ImU32 kindColour(BrowseRoot root);

    void handleDoubleClick(const DirectoryEntry& entry);
    void drawItemContextMenu(const DirectoryEntry& entry);
    void drawBackgroundContextMenu();
    void drawCreateNewMenu(const std::filesystem::path& folder, const std::string& recordedPath);
    void drawDragSource(const DirectoryEntry& entry, unsigned int texture);
    void drawCreateDirectoryPopup();
    void drawNewFileDialog();

    // Lists again when the browsed folder changed, was marked for it, or its
    // entries came or went; hands the loader the new listing.
    void reloadIfNeeded();
    void enter(const std::string& folderName);
    void goUp();
    void askToOpenExternally(const std::string& path);
    void askToDelete(const DirectoryEntry& entry);
    void refreshRegistry();
    bool isShown(BrowseRoot root) const;
    // The folder new things go to when nothing was right-clicked.
    std::filesystem::path defaultNewItemFolder() const;

    EntryClassifier classifier;
    std::filesystem::path projectRoot;
    // The folder and mode entries were listed for: another one is a new
    // generation for the loader.
    std::string listedFolder;
    std::vector<std::filesystem::file_time_type> folderStamps;
    double nextChangeCheck = 0.0;
    // The listing after the filter, and what it was made from.
    std::vector<std::size_t> listed;
    std::uint64_t listingVersion = 0;
    std::uint64_t listedVersion = ~0ull;
    std::string listedSearch;
    std::array<bool, 3> listedShown{};
    // Image files drawn in this frame without a thumbnail, for the loader.
    std::vector<std::string> wanted;
    // A change to the listing asked for while it was being drawn.
    std::function<void()> pendingAction;
    bool createDirectoryOpen = false;
    std::string createDirectoryProblem;
    std::optional<BrowserFileActions::NewFile> fileDialogKind;
    bool loaderStartTried = false;
};

} // namespace Corvantis::GUI
