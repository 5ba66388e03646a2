/*
 * Shows the open project's changed files and, on a click, one file's committed and staged versions
 * side by side. Each frame Draw calls refreshStatus, which opens the repository for the project
 * root when needed, polls the status worker and copies its newest result into modifiedFiles.
 * drawFileList lists those files, and a click goes to openDiff. openDiff confirms that the file
 * has a working-tree change and then fills headLines and localLines through readHeadLines and
 * readIndexLines. While diffOpen is set, Draw draws a second window from those fields, first
 * placed next to the list's rectangle recorded in listWindow.
 */
#include "packages/VersionControl.h"

#include "app/Application.h"
#include "app/FrameScheduler.h"
#include "app/git/GitLibrary.h"
#include "scene/project/Project.h"

#include <fmt/format.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <optional>

namespace Corvantis::GUI {

using Git::BlobLines;
using Git::GitLibrary;

namespace {

// White marks a line both versions share at the same index; Red marks a changed HEAD line and
// Green a changed LOCAL line.
const ImVec4 White(1.0f, 1.0f, 1.0f, 1.0f);
const ImVec4 Red(1.0f, 0.0f, 0.0f, 1.0f);
const ImVec4 Green(0.0f, 1.0f, 0.0f, 1.0f);

// Line i of one version: white when the other version has the same line i, else
// in the colour that marks this side's changes; an empty cell past its last line.
void drawDiffCell(const std::vector<std::string>& own, const std::vector<std::string>& other, std::size_t i,
                  const ImVec4& changed)
{
    // Past this side's end the cell still gets an empty text item, so the row keeps both columns
    // filled.
    if (i >= own.size()) {
        ImGui::TextUnformatted("");
        return;
    }
    const std::string& line = own[i];
    // Lines are compared by index only, with no alignment. For example, with HEAD {a, b} and LOCAL
    // {x, a, b}, rows 0 and 1 differ on both sides, and row 2 exists only in LOCAL, so it is
    // green.
    const bool same = i < other.size() && other[i] == line;
    ImGui::PushStyleColor(ImGuiCol_Text, same ? White : changed);
    // The begin and end pointers draw the line verbatim, so a "%" in the file is not read as a
    // format specifier.
    ImGui::TextUnformatted(line.data(), line.data() + line.size());
    ImGui::PopStyleColor();
}

void drawNote(const std::string& note)
{
    if (note.empty())
        return;
    // Notes use the style's disabled-text colour and wrap at the end of the available width, since
    // they can be longer than a column.
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(note.data(), note.data() + note.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

} // namespace

void VersionControl::Draw()
{
    // At first no taller than two fifths of the editor's window, so that the diff
    // viewer fits below it where it does not fit beside it.
    const ImVec2 work = ImGui::GetMainViewport()->WorkSize;
    // ImGuiCond_FirstUseEver applies this only when the window has no saved size. For example, a
    // 1280 x 720 work area gives 560 x 288.
    ImGui::SetNextWindowSize(ImVec2(std::min(560.0f, work.x), std::min(380.0f, work.y * 0.4f)), ImGuiCond_FirstUseEver);
    const bool visible = BeginWindow(Title, &open);
    const std::shared_ptr<Corvantis::Project::Project> project = Application::Get().GetProject();
    const bool gitProject = project && project->IsGitRepository();
    if (visible && gitProject) {
        // The rectangle is recorded only while the window is visible, so placeDiffViewer uses the
        // last place where the list was actually seen.
        listWindow = ImGui::GetCurrentWindow()->Rect();
        refreshStatus(*project);
        drawFileList();
    }
    EndWindow(Title);
    // The viewer is its own window, drawn after EndWindow. It keeps showing while the list is
    // collapsed and disappears when the project is no longer a repository.
    if (gitProject && diffOpen)
        drawDiffViewer(headLines, localLines);
}

void VersionControl::refreshStatus(const Corvantis::Project::Project& project)
{
    GitLibrary::Init();
    const std::filesystem::path& root = project.root;
    // The repository is reopened when the last open failed or the project root changed. A failed
    // open is therefore retried on every frame.
    if (!repository || repositoryRoot != root) {
        if (repositoryRoot != root) {
            // Another project: nothing of the last one's list may show.
            modifiedFiles.clear();
            // Dropping shownStatus lets the first result for the new root be taken even if the
            // worker hands out the same pointer again.
            shownStatus.reset();
            statusRead = false;
        }
        // On failure repository stays empty, which drawFileList reports as an unreadable status.
        repository.reset();
        git_repository* opened = nullptr;
        if (git_repository_open(&opened, root.c_str()) != 0) {
            openFailures.Error(fmt::format("Failed to open Git repository: {}", GitLibrary::LastErrorMessage()));
            return;
        }
        openFailures.Succeeded();
        repository.reset(opened);
        // repositoryRoot changes only after a successful open. takeLatestStatus compares results
        // against it.
        repositoryRoot = root;
    }
    statusWorker.Poll(root);
    // While no frame is drawn the working copy is still scanned; a scan that finds
    // another status than the last draws a frame (see StatusWorker).
    FrameScheduler::Get().CheckEvery(std::chrono::duration<double>(Git::StatusWorker::RescanDelay).count(),
                                     [this, root] {
                                         // root is captured by value, so the callback keeps
                                         // polling the path of this refresh rather than reading
                                         // the project again.
                                         statusWorker.Poll(root);
                                         return false;
                                     });
    takeLatestStatus();
}

void VersionControl::takeLatestStatus()
{
    std::shared_ptr<const Git::StatusWorker::Result> latest = statusWorker.Latest();
    // Nothing is taken when there is no result yet, when the result is the one already shown (same
    // pointer), or when it belongs to an earlier root, such as a scan started before the project
    // changed.
    if (!latest || latest == shownStatus || latest->root != repositoryRoot)
        return;
    // A failed result is also kept as shown, so it is not taken again. drawFileList reads a
    // non-null shownStatus without statusRead as a failure.
    shownStatus = std::move(latest);
    // A failed read was logged; the list stays as it was.
    if (!shownStatus->ok)
        return;
    // The list is rebuilt whole from the result's repository-relative paths. For example, root
    // "/p" and path "src/a.cpp" give "/p/src/a.cpp".
    statusRead = true;
    modifiedFiles.clear();
    modifiedFiles.reserve(shownStatus->paths.size());
    for (const std::string& path : shownStatus->paths)
        modifiedFiles.push_back((repositoryRoot / path).string());
}

void VersionControl::drawFileList()
{
    if (!statusRead) {
        // A failure is either a repository that could not be opened or a result that arrived but
        // was not ok. Anything else is still waiting for the first scan.
        const bool failed = !repository || shownStatus != nullptr;
        ImGui::TextDisabled("%s",
                            failed ? "The repository's status could not be read; see the log."
                                   : "Reading the repository's status...");
        return;
    }
    if (modifiedFiles.empty()) {
        ImGui::TextUnformatted("No modified files.");
        return;
    }
    // Paths are drawn as plain text over a selectable without a visible label, so
    // that nothing in a file name is taken for formatting or an identifier marker.
    std::optional<std::size_t> clicked;
    // The clipper submits only the rows in view, so a long list costs about one screen of rows per
    // frame.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(modifiedFiles.size()));
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const std::string& file = modifiedFiles[static_cast<std::size_t>(row)];
            ImGui::PushID(row);
            const ImVec2 start = ImGui::GetCursorScreenPos();
            // The ID is the file name, pushed under the row index, so two rows with equal text
            // still get distinct IDs.
            if (ImGui::Selectable(("##" + file).c_str(), false))
                clicked = static_cast<std::size_t>(row);
            // Moving the cursor back makes the text overlay the selectable just drawn instead of
            // starting a new line.
            ImGui::SetCursorScreenPos(start);
            ImGui::TextUnformatted(file.data(), file.data() + file.size());
            ImGui::PopID();
        }
    }
    // The click is acted on once, after the whole list is drawn. selectedFile is set even when
    // openDiff then opens nothing.
    if (clicked) {
        selectedFile = modifiedFiles[*clicked];
        openDiff(selectedFile);
    }
}

std::string VersionControl::repositoryPath(const std::string& file) const
{
    // lexically_relative works on the strings alone. For example, "/p/src/a.cpp" under root "/p"
    // gives "src/a.cpp", and generic_string gives the "/" separators that git paths use.
    return std::filesystem::path(file).lexically_relative(repositoryRoot).generic_string();
}

void VersionControl::openDiff(const std::string& file)
{
    if (!repository) {
        spdlog::error("Repository is not initialized properly: {}", GitLibrary::LastErrorMessage());
        return;
    }
    // A repository without a commit yet has no HEAD to check; its files are all new.
    if (git_repository_head_unborn(repository.get()) != 1) {
        git_reference* head = nullptr;
        if (git_repository_head(&head, repository.get()) != 0 || head == nullptr) {
            spdlog::error("Failed to lookup HEAD commit, error: {}", GitLibrary::LastErrorMessage());
            return;
        }
        // The handles release HEAD's reference, commit and tree when this block ends.
        const Git::ReferenceHandle headReference(head);
        const git_oid* target = git_reference_target(headReference.get());
        // git_reference_target is null for a reference that is not direct, and this returns
        // without logging anything.
        if (target == nullptr)
            return;
        git_commit* commit = nullptr;
        if (git_commit_lookup(&commit, repository.get(), target) != 0) {
            spdlog::error("Failed to lookup HEAD commit, error: {}", GitLibrary::LastErrorMessage());
            return;
        }
        const Git::CommitHandle headCommit(commit);
        git_tree* tree = nullptr;
        if (git_commit_tree(&tree, headCommit.get()) != 0) {
            spdlog::error("Failed to get tree from HEAD commit: {}", GitLibrary::LastErrorMessage());
            return;
        }
        const Git::TreeHandle headTree(tree);
    }

    // Only this file's entry is compared, taken literally (no wildcards), so a click
    // costs the same in a large repository as in a small one.
    std::string rel = repositoryPath(file);
    // The pathspec points into rel, so rel must outlive the diff call. It is non-const because the
    // library's string array takes char pointers.
    char* pathspec[] = {rel.data()};
    git_diff_options options = GIT_DIFF_OPTIONS_INIT;
    options.flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;
    options.pathspec = {pathspec, 1};
    git_diff* diff = nullptr;
    // With a null index, the repository's own index is compared with the working tree. A file
    // whose only change is staged yields no delta, so nothing opens for it.
    if (git_diff_index_to_workdir(&diff, repository.get(), nullptr, &options) < 0) {
        spdlog::error("Failed to generate diff: {}", GitLibrary::LastErrorMessage());
        return;
    }
    const Git::DiffHandle workingTreeDiff(diff);
    const std::size_t deltas = git_diff_num_deltas(workingTreeDiff.get());
    for (std::size_t i = 0; i < deltas; ++i) {
        const git_diff_delta* delta = git_diff_get_delta(workingTreeDiff.get(), i);
        if (delta == nullptr)
            continue;
        // The file may be named on either side of the delta, so either path is accepted.
        const bool matches = (delta->new_file.path != nullptr && rel == delta->new_file.path) ||
            (delta->old_file.path != nullptr && rel == delta->old_file.path);
        if (!matches)
            continue;
        // The viewer's LOCAL column is the index version read by readIndexLines, not the
        // working-tree file whose change was just found.
        headLines = readHeadLines(file);
        localLines = readIndexLines(file);
        // The viewer opens even if a read failed. A failed read leaves that side empty with no
        // note.
        diffOpen = true;
        return;
    }
}

BlobLines VersionControl::readHeadLines(const std::string& file)
{
    // In a repository without a commit, the HEAD column shows only the note "No commit yet." and
    // no lines.
    if (git_repository_head_unborn(repository.get()) == 1)
        return {{}, "No commit yet."};
    git_oid headId;
    // HEAD is resolved again here by name, independently of the check in openDiff.
    if (git_reference_name_to_id(&headId, repository.get(), "HEAD") != 0) {
        spdlog::error("Failed to get HEAD reference: {}", GitLibrary::LastErrorMessage());
        return {};
    }
    git_commit* commit = nullptr;
    if (git_commit_lookup(&commit, repository.get(), &headId) != 0) {
        spdlog::error("Failed to lookup HEAD commit: {}", GitLibrary::LastErrorMessage());
        return {};
    }
    const Git::CommitHandle headCommit(commit);
    git_tree* tree = nullptr;
    if (git_commit_tree(&tree, headCommit.get()) != 0) {
        spdlog::error("Failed to get tree from commit: {}", GitLibrary::LastErrorMessage());
        return {};
    }
    const Git::TreeHandle headTree(tree);
    git_tree_entry* entry = nullptr;
    // A file that is not in HEAD, such as a newly added one, fails here. It is logged and gives no
    // lines.
    if (git_tree_entry_bypath(&entry, headTree.get(), repositoryPath(file).c_str()) != 0) {
        spdlog::error("Failed to get file from tree: {}", GitLibrary::LastErrorMessage());
        return {};
    }
    const Git::TreeEntryHandle treeEntry(entry);
    git_blob* blob = nullptr;
    if (git_blob_lookup(&blob, repository.get(), git_tree_entry_id(treeEntry.get())) != 0) {
        spdlog::error("Failed to lookup blob: {}", GitLibrary::LastErrorMessage());
        return {};
    }
    const Git::BlobHandle content(blob);
    return BlobLines::FromBlob(content.get());
}

BlobLines VersionControl::readIndexLines(const std::string& file)
{
    git_index* index = nullptr;
    // The repository keeps its index in memory: it is read again when it changed on
    // disk since, so the staged version is the current one.
    if (git_repository_index(&index, repository.get()) != 0 || git_index_read(index, 0) != 0) {
        spdlog::error("Failed to get repository index: {}", GitLibrary::LastErrorMessage());
        git_index_free(index);
        return {};
    }
    const Git::IndexHandle repositoryIndex(index);
    // Stage 0 is the normal entry. A file in conflict has entries only at the higher stages, so it
    // is reported as missing from the index.
    const git_index_entry* entry = git_index_get_bypath(repositoryIndex.get(), repositoryPath(file).c_str(), 0);
    if (entry == nullptr) {
        spdlog::error("Failed to get file from index: {}", GitLibrary::LastErrorMessage());
        return {};
    }
    git_blob* blob = nullptr;
    if (git_blob_lookup(&blob, repository.get(), &entry->id) != 0) {
        spdlog::error("Failed to lookup blob: {}", GitLibrary::LastErrorMessage());
        return {};
    }
    const Git::BlobHandle content(blob);
    return BlobLines::FromBlob(content.get());
}

void VersionControl::placeDiffViewer() const
{
    // The first time: beside the list where the editor's window has room, else below
    // it, else as low inside the editor's window as it fits, so that the list's top
    // stays in view.
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImRect work(viewport->WorkPos.x, viewport->WorkPos.y, viewport->WorkPos.x + viewport->WorkSize.x,
                      viewport->WorkPos.y + viewport->WorkSize.y);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const ImVec2 preferred(760.0f, 480.0f);
    const float minimumHeight = 200.0f;
    // The first try is beside the list, top-aligned. For example, with a 1920-wide work area and
    // the list at (0,0)-(560,380), spacing 8 gives the position (568,0) and size 760 x 480, which
    // fits. In a 1280-wide area, 568 + 760 passes the edge, so the viewer goes below at (0,388)
    // with size 760 x 480.
    ImVec2 position(listWindow.Max.x + spacing, listWindow.Min.y);
    ImVec2 size(preferred.x, std::min(preferred.y, work.Max.y - position.y));
    if (position.x + size.x > work.Max.x) {
        position = ImVec2(listWindow.Min.x, listWindow.Max.y + spacing);
        size = ImVec2(std::min(preferred.x, work.Max.x - position.x), std::min(preferred.y, work.Max.y - position.y));
    }
    // The fallback applies when narrower than 380 or shorter than 200. The viewer is then sized to
    // the work area, kept inside it horizontally near the list's left edge, and set flush with its
    // bottom.
    if (size.x < preferred.x / 2.0f || size.y < minimumHeight) {
        size = ImVec2(std::min(preferred.x, work.GetWidth()), std::min(preferred.y, work.GetHeight()));
        position = ImVec2(std::clamp(listWindow.Min.x, work.Min.x, work.Max.x - size.x), work.Max.y - size.y);
    }
    // These values are computed every frame but applied only when the viewer has no saved place.
    ImGui::SetNextWindowPos(position, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
}

void VersionControl::drawDiffViewer(const BlobLines& head, const BlobLines& local)
{
    placeDiffViewer();
    // With no close flag there is no title-bar close button. Clearing diffOpen takes effect next
    // frame, so the table is still drawn this frame.
    if (BeginWindow(DiffViewerTitle, nullptr)) {
        if (ImGui::Button("Close"))
            diffOpen = false;
        const ImGuiTableFlags flags = ImGuiTableFlags_Borders | ImGuiTableFlags_Resizable | ImGuiTableFlags_ScrollY;
        if (ImGui::BeginTable("DiffColumns", 2, flags)) {
            // The header row stays frozen at the top while the lines scroll.
            ImGui::TableSetupScrollFreeze(0, 1);
            ImGui::TableSetupColumn("HEAD");
            ImGui::TableSetupColumn("LOCAL");
            ImGui::TableHeadersRow();
            // The notes row is added before the clipped rows and is not counted by the clipper.
            if (!head.note.empty() || !local.note.empty()) {
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                drawNote(head.note);
                ImGui::TableSetColumnIndex(1);
                drawNote(local.note);
            }
            // The table has as many rows as the longer version. The shorter side's extra rows stay
            // empty.
            const std::size_t rows = std::max(head.lines.size(), local.lines.size());
            ImGuiListClipper clipper;
            clipper.Begin(static_cast<int>(rows));
            while (clipper.Step()) {
                for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                    const auto i = static_cast<std::size_t>(row);
                    ImGui::PushID(row);
                    ImGui::TableNextRow();
                    ImGui::TableSetColumnIndex(0);
                    drawDiffCell(head.lines, local.lines, i, Red);
                    ImGui::TableSetColumnIndex(1);
                    drawDiffCell(local.lines, head.lines, i, Green);
                    ImGui::PopID();
                }
            }
            ImGui::EndTable();
        }
    }
    EndWindow(DiffViewerTitle);
}

} // namespace Corvantis::GUI
