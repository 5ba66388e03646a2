#pragma once

#include "app/git/FailureLog.h"
#include "app/git/GitHandle.h"
#include "app/gui/Icons.h"
#include "app/gui/Window.h"
#include "packages/BlobLines.h"
#include "packages/StatusWorker.h"

#include <imgui_internal.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Corvantis::Project {
class Project;
}

namespace Corvantis::GUI {

// The open project's changed files, for a project folder that is a git repository:
// files changed in the working tree and files staged as new or deleted. Clicking a
// file changed in the working tree opens the "Diff Viewer" with its committed
// version (HEAD) beside its staged version (LOCAL), line against line. Reads the
// repository and never writes to it. The status is read by a worker thread, so a
// large repository never holds up a frame; the list follows the working copy
// within a second or so.
class VersionControl : public Window {
public:
    static constexpr const char* Title = ICON_CI_GIT_COMMIT " Version Control";
    static constexpr const char* DiffViewerTitle = "Diff Viewer";

    VersionControl() : Window(false) {}

    // The window, and the diff viewer while it is open. With no open project, or a
    // project folder that is not a repository, the window stays empty.
    void Draw() override;

    // Blocks until the status read in flight (if any) has finished; the next frame
    // shows it.
    void WaitForStatus() { statusWorker.WaitIdle(); }

    // The file last clicked in the list, as listed (project root joined with its
    // path in the repository).
    std::string selectedFile;
    // The listed files, in the git library's order.
    std::vector<std::string> modifiedFiles;
    // The clicked file's HEAD and index versions; kept until another file opens.
    Git::BlobLines headLines;
    Git::BlobLines localLines;
    bool diffOpen = false;

private:
    // (Re)opens the repository for the project's root and takes the newest status.
    void refreshStatus(const Corvantis::Project::Project& project);
    void takeLatestStatus();
    void drawFileList();
    // Loads both versions of a listed file and opens the viewer; a file without a
    // working-tree change opens nothing.
    void openDiff(const std::string& file);
    // A failure is logged and gives no lines.
    Git::BlobLines readHeadLines(const std::string& file);
    Git::BlobLines readIndexLines(const std::string& file);
    void placeDiffViewer() const;
    void drawDiffViewer(const Git::BlobLines& head, const Git::BlobLines& local);
    // The file's path inside the repository, "/" separated.
    std::string repositoryPath(const std::string& file) const;

    Git::RepositoryHandle repository;
    std::filesystem::path repositoryRoot;
    Git::FailureLog openFailures;
    Git::StatusWorker statusWorker;
    // The status the list was last built from; null until one arrives for this root.
    std::shared_ptr<const Git::StatusWorker::Result> shownStatus;
    // Whether a status of this root was ever read, so a failure is not shown as a
    // clean working tree.
    bool statusRead = false;
    // This window's place in the last frame it was drawn, where the diff viewer
    // first opens beside or below it.
    ImRect listWindow;
};

} // namespace Corvantis::GUI
