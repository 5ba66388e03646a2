/*
 * Checks EntryClassifier::Classify on entries that BrowseLocation::Scan lists from a temporary
 * project folder. The first test writes a set of files and expects a kind, a label and an opening
 * for each. The kind comes from a case-sensitive extension. JSON documents are read for their type
 * and name: a scene gets its name as label and opens as a scene only under data. The second test
 * uses DocumentsRead to show that a document is read once, read again after it is rewritten, and
 * that plain files are never read.
 */
#include "editor/EntryClassifier.h"
#include "editor/BrowseLocation.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Corvantis::GUI::BrowseLocation;
using Corvantis::GUI::DirectoryEntry;
using Corvantis::GUI::EntryClassifier;
using Corvantis::GUI::FileKind;
using Opening = EntryClassifier::Opening;

namespace {

// The uuid in this scene document is compared with Classify's sceneUuid later, so both must match.
const std::string SceneDocument =
    R"({"type": "Corvantis::Scene", "name": "Cave", "uuid": "7b0c1d2e-0000-4000-8000-000000000001"})";

// content is written verbatim; it is left empty where the outcome depends only on the file's name.
struct Case {
    std::string file;
    std::string content;
    FileKind kind;
    std::string label;
    Opening opening;
};

// The entry of a file in a project folder, as the browser lists it.
DirectoryEntry listed(const fs::path& project, const fs::path& relative)
{
    BrowseLocation location;
    location.projectRoot = project;
    // Paths under "assets" or "data" are browsed in project mode and everything else in files
    // mode.
    location.browseMode = relative.begin()->string() == "assets" || relative.begin()->string() == "data"
        ? BrowseLocation::ProjectMode
        : BrowseLocation::FilesMode;
    // In project mode, currentDirectory is relative to that first folder;
    // "data/entities/rock.json" gives "entities". In files mode the full relative parent is used,
    // so "settings.corv" gives an empty directory.
    const fs::path inRoot =
        location.browseMode == BrowseLocation::ProjectMode ? relative.lexically_relative(*relative.begin()) : relative;
    location.currentDirectory = inRoot.parent_path();
    // The folder is scanned afresh on every call, and the entry whose path equals the file's full
    // path is returned.
    for (DirectoryEntry& entry : location.Scan()) {
        if (entry.entry.path() == project / relative)
            return entry;
    }
    // On a miss, the test is marked failed but carries on with a default entry, so the checks that
    // follow report against it.
    ADD_FAILURE() << relative << " is not listed";
    return {};
}

} // namespace

TEST(EntryClassifierTest, KindsByExtensionAndWhatDocumentsSayOfThemselves)
{
    TempDir project;
    // Extensions match case-sensitively (photo.PNG and cave.JSON get nothing). A scene whose name
    // is not a string still opens as a scene with an empty label, and the same scene under assets
    // keeps its label but opens externally.
    const std::vector<Case> cases = {
        {"assets/hero.png", "", FileKind::Image, "", Opening::External},
        {"assets/hero.jpg", "", FileKind::Image, "", Opening::External},
        {"assets/spin.gif", "", FileKind::Image, "", Opening::External},
        {"assets/photo.PNG", "", FileKind::Unknown, "", Opening::External},
        {"assets/intro.mp4", "", FileKind::Video, "", Opening::External},
        {"assets/intro.avi", "", FileKind::Video, "", Opening::External},
        {"data/ai.lua", "", FileKind::Script, "", Opening::Nothing},
        {"data/main.cpp", "", FileKind::Code, "", Opening::Nothing},
        {"data/notes.txt", "", FileKind::Text, "", Opening::Nothing},
        {"data/Makefile", "", FileKind::Unknown, "", Opening::Nothing},
        {"data/cave.json", SceneDocument, FileKind::Unknown, "Cave", Opening::Scene},
        {"data/cave.JSON", SceneDocument, FileKind::Unknown, "", Opening::Nothing},
        {"data/entities/rock.json", R"({"type": "Corvantis::Entity", "name": "Rock"})", FileKind::Unknown, "Rock",
         Opening::Nothing},
        {"data/nameless.json", R"({"type": "Corvantis::Scene", "name": 5, "uuid": "u"})", FileKind::Unknown, "",
         Opening::Scene},
        {"data/broken.json", R"({"type": "Corvantis::Scene", "name": )", FileKind::Unknown, "", Opening::Nothing},
        {"data/list.json", R"([{"type": "Corvantis::Scene"}])", FileKind::Unknown, "", Opening::Nothing},
        {"data/other.json", R"({"type": "Something", "name": "X"})", FileKind::Unknown, "", Opening::Nothing},
        {"assets/cave.json", SceneDocument, FileKind::Unknown, "Cave", Opening::External},
        {"settings.corv", R"({"type": "Corvantis::Project::Settings", "productName": "Game"})", FileKind::Unknown, "",
         Opening::ProjectSettings},
    };
    // Directories are created first so that nested cases such as data/entities/rock.json can be
    // written.
    for (const Case& c : cases) {
        fs::create_directories((project / c.file).parent_path());
        TempDir::WriteFile(project / c.file, c.content);
    }
    // A folder named like an image is a folder.
    fs::create_directories(project / "assets/folder.png");

    EntryClassifier classifier;
    for (const Case& c : cases) {
        // Each failure message names the file, because all cases share one loop.
        const EntryClassifier::Result result = classifier.Classify(listed(project.Path(), c.file));
        EXPECT_EQ(result.fileKind, c.kind) << c.file;
        EXPECT_EQ(result.label, c.label) << c.file;
        EXPECT_EQ(result.opening, c.opening) << c.file;
    }
    // The scene's uuid is carried through as sceneUuid.
    EXPECT_EQ(classifier.Classify(listed(project.Path(), "data/cave.json")).sceneUuid,
              "7b0c1d2e-0000-4000-8000-000000000001");
    const DirectoryEntry folder = listed(project.Path(), "assets/folder.png");
    EXPECT_TRUE(folder.isFolder);
    // The scan marks the entry as a folder, and classification gives it no image kind despite its
    // extension.
    EXPECT_EQ(classifier.Classify(folder).fileKind, FileKind::Unknown);
}

TEST(EntryClassifierTest, DocumentsAreReadOnceUntilTheyChangeOnDisk)
{
    TempDir project;
    fs::create_directories(project / "data");
    TempDir::WriteFile(project / "data/cave.json", SceneDocument);
    const DirectoryEntry entry = listed(project.Path(), "data/cave.json");

    EntryClassifier classifier;
    // The same entry is classified on each of 100 simulated frames; the count below shows the
    // document was read only once.
    for (int frame = 0; frame < 100; ++frame)
        EXPECT_EQ(classifier.Classify(entry).label, "Cave");
    EXPECT_EQ(classifier.DocumentsRead(), 1u);

    TempDir::WriteFile(
        project / "data/cave.json",
        R"({"type": "Corvantis::Scene", "name": "Flooded Cave", "uuid": "7b0c1d2e-0000-4000-8000-000000000001"})");
    // The same entry, listed before the rewrite, now yields the new name after a second read.
    EXPECT_EQ(classifier.Classify(entry).label, "Flooded Cave");
    EXPECT_EQ(classifier.DocumentsRead(), 2u);
    // Plain files are told by their name alone.
    TempDir::WriteFile(project / "data/notes.txt", "x");
    classifier.Classify(listed(project.Path(), "data/notes.txt"));
    // The read count stays at two, so classifying the .txt file did not add a read.
    EXPECT_EQ(classifier.DocumentsRead(), 2u);
}
