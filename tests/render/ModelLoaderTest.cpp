#include "render/ModelLoader.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

using Corvantis::Graphics::ModelLoader;

namespace {
constexpr const char* Triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
constexpr std::chrono::seconds Patience{60};
} // namespace

// Imports arrive on the asker's side with their outcome, in the order asked.
TEST(ModelLoader, ImportsArriveWithTheirOutcome)
{
    TempDir temp;
    TempDir::WriteFile(temp / "good.obj", Triangle);
    ModelLoader loader;
    const auto good = loader.Request(temp / "good.obj");
    const auto missing = loader.Request(temp / "missing.obj");
    ASSERT_TRUE(loader.WaitIdle(Patience));
    ASSERT_TRUE(good->Done());
    ASSERT_TRUE(good->Geometry()) << good->Error();
    EXPECT_EQ(good->Geometry()->indices.size(), 3u);
    ASSERT_TRUE(missing->Done());
    EXPECT_FALSE(missing->Geometry());
    EXPECT_FALSE(missing->Error().empty());
}

// Shutdown leaves no import unfinished (those not run end as cancelled) and joins
// the worker; a later request starts it again.
TEST(ModelLoader, ShutdownEndsEveryImportAndALaterRequestStillImports)
{
    TempDir temp;
    TempDir::WriteFile(temp / "m.obj", Triangle);
    ModelLoader loader;
    std::vector<std::shared_ptr<ModelLoader::Import>> asked;
    for (int i = 0; i < 8; ++i)
        asked.push_back(loader.Request(temp / "m.obj"));
    loader.Shutdown();
    for (const auto& import : asked) {
        ASSERT_TRUE(import->Done());
        EXPECT_TRUE(import->Geometry() || import->Error() == "the import was cancelled") << import->Error();
    }
    const auto again = loader.Request(temp / "m.obj");
    ASSERT_TRUE(loader.WaitIdle(Patience));
    EXPECT_TRUE(again->Geometry()) << again->Error();
}
