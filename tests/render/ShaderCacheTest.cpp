/*
 * Checks that ShaderCache hands out one shared Shader per vertex and fragment pair, whether named
 * by a ShaderFiles entry or by paths, and that Clear only drops the cache's own references. The
 * build counter is static and kept across tests, so counts are compared as differences from a
 * starting value.
 */
#include "render/ShaderCache.h"
#include "support/GlContext.h"

#include <gtest/gtest.h>

using Corvantis::Graphics::ShaderCache;
using Corvantis::Graphics::ShaderFiles;

TEST(ShaderCache, BuildsEachPairOnceAndReleasesItAfterClear)
{
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();

    // Taken as a baseline, since other tests may already have built programs.
    const std::size_t before = ShaderCache::ProgramsBuilt();
    std::shared_ptr<Shader> lit = ShaderCache::Get(ShaderFiles::DefaultLit);
    EXPECT_EQ(ShaderCache::Get(ShaderFiles::DefaultLit), lit);
    // Paths with ./ and /../ resolve to the same files, so the cached shader comes back without a
    // new build.
    EXPECT_EQ(ShaderCache::Get("./res/shaders/opengl/430/graphical/default_lit.vert",
                               "res/shaders/opengl/430/../430/graphical/default_lit.frag"),
              lit)
        << "the same files spelled differently";
    EXPECT_EQ(ShaderCache::ProgramsBuilt() - before, 1u);
    EXPECT_NE(ShaderCache::Get(ShaderFiles::Billboard), lit);
    EXPECT_EQ(ShaderCache::ProgramsBuilt() - before, 2u);

    // Cleared, the cache lets go; the program lives on with its holder only.
    const GLuint program = lit->GetProgram();
    ShaderCache::Clear();
    // Clear alone does not delete a program that is still held.
    EXPECT_TRUE(glIsProgram(program));
    lit.reset();
    // Releasing the last holder deletes the GL program.
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_NE(ShaderCache::Get(ShaderFiles::DefaultLit)->GetProgram(), 0u);
    EXPECT_EQ(ShaderCache::ProgramsBuilt() - before, 3u);
    // Leaves the static cache empty for whichever test runs next.
    ShaderCache::Clear();
}

TEST(ShaderCache, APairThatFailsIsReportedOnce)
{
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    testing::internal::CaptureStdout();
    const auto first = ShaderCache::Get("res/missing.vert", "res/missing.frag");
    const auto again = ShaderCache::Get("res/missing.vert", "res/missing.frag");
    const std::string output = testing::internal::GetCapturedStdout();
    // A failed pair is cached as well, so asking again returns the same object.
    EXPECT_EQ(first, again);
    // The first and last positions are equal only when the read message was printed at most once;
    // the next line checks it was printed at all.
    EXPECT_EQ(output.find("FILE_NOT_SUCCESSFULLY_READ"), output.rfind("FILE_NOT_SUCCESSFULLY_READ")) << output;
    EXPECT_NE(output.find("FILE_NOT_SUCCESSFULLY_READ"), std::string::npos);
    ShaderCache::Clear();
}
