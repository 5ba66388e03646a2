#include "support/EditorProcess.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A model that takes the model library many seconds to import: `faces` triangles
// over a small set of vertices, so the file stays small (about 12 bytes a face).
std::string slowModel(int faces)
{
    constexpr int Vertices = 900;
    std::string text;
    text.reserve(static_cast<std::size_t>(faces) * 14 + Vertices * 16);
    for (int i = 0; i < Vertices; ++i)
        text += "v " + std::to_string(i % 30) + ' ' + std::to_string(i / 30) + " 0\n";
    for (int i = 0; i < faces; ++i) {
        const int a = 1 + i % (Vertices - 31);
        text += "f " + std::to_string(a) + ' ' + std::to_string(a + 1) + ' ' + std::to_string(a + 30) + '\n';
    }
    return text;
}

// The leftovers of a document write that did not finish (".<name>.tmp-<id>").
std::vector<fs::path> unfinishedWrites(const fs::path& folder)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(entry.path());
    return found;
}

} // namespace

// SIGTERM while the sample's scene imports a large model: the editor keeps
// drawing meanwhile, so it takes the signal at once, cancels the import instead
// of waiting for it and ends the normal way; every document it wrote is whole.
TEST(EndToEndStop, SigtermDuringALongModelImportEndsTheEditorPromptly)
{
    PrivateDisplay display(1280, 720);
    ASSERT_TRUE(display.Ok());
    TempDir home;
    const fs::path sample = home / "sample";
    fs::copy(fs::path(CORVANTIS_SOURCE_DIR) / "examples/sample", sample, fs::copy_options::recursive);
    TempDir::WriteFile(sample / "assets/models/gem.obj", slowModel(2'000'000));
    const std::string entityFile =
        TempDir::ReadFile(sample / "data/entities/94eac298-dd41-4e0c-943b-a185ca38e514.json");

    EditorProcess editor(home.Path(),
                         {"--no-splash", "--project", (sample / "project.corvantis").string(), "--scene", "Main"});
    ASSERT_TRUE(editor.WaitForOutput("Importing model")) << editor.Output();
    const auto signalled = std::chrono::steady_clock::now();
    // Generous for a machine under load; the import alone takes longer unhindered.
    EXPECT_EQ(editor.Terminate(std::chrono::seconds(60)), 0) << editor.Output();
    const auto took = std::chrono::steady_clock::now() - signalled;
    std::printf("Ended %.1f s after the signal\n", std::chrono::duration<double>(took).count());

    const std::string output = editor.Output();
    EXPECT_NE(output.find("Received signal 15"), std::string::npos) << output;
    // The stop cancelled the import rather than waiting for it.
    EXPECT_NE(output.find("The import of model " + (sample / "assets/models/gem.obj").string() + " was cancelled"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("Loaded model"), std::string::npos) << output;
    EXPECT_EQ(output.find("ending now"), std::string::npos) << "the stop sequence ran:\n" << output;
    EXPECT_TRUE(unfinishedWrites(home.Path()).empty());
    EXPECT_TRUE(nlohmann::json::accept(TempDir::ReadFile(home / "corvantis-engine" / "settings.json")));
    EXPECT_EQ(TempDir::ReadFile(sample / "data/entities/94eac298-dd41-4e0c-943b-a185ca38e514.json"), entityFile);
}
