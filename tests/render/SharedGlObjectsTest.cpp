#include "render/SharedGlObjects.h"

#include "app/gui/markdown/MarkdownImageCache.h"
#include "render/FallbackTexture.h"
#include "render/ShaderCache.h"
#include "render/components/LightIcon.h"
#include "support/GlContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace Corvantis::Graphics;

// A program that keeps its context in a function-local static made before any
// shared object (as the benchmarks do) releases them from that static's
// destructor, while the process exits and destroys its other statics: the shared
// objects must still be there to release, whatever the order.
TEST(SharedGlObjects, AreReleasedAtExitByAContextMadeBeforeThem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static TempDir folder;
            static GlContext gl;
            if (!gl.Ok()) {
                std::fprintf(stderr, "%s\n", gl.Error().c_str());
                std::_Exit(2);
            }
            TempDir::WritePng(folder / "picture.png", 2, 2, 4, std::vector<unsigned char>(16, 255));
            const bool made = ShaderCache::Get(ShaderFiles::DefaultLit) != nullptr && FallbackTexture::Get() != 0 &&
                Corvantis::GUI::MarkdownImageCache::Get().Find(folder.Path(), "picture.png").texture != 0;
            LightIcon::Draw(glm::vec3(0.0f), glm::mat4(1.0f), glm::mat4(1.0f));
            if (!made || LightIcon::Get() == nullptr) {
                std::fprintf(stderr, "a shared object was not made\n");
                std::_Exit(3);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// Released, they are made anew by the next context that asks for them.
TEST(SharedGlObjects, AreMadeAgainAfterRelease)
{
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    const GLuint program = ShaderCache::Get(ShaderFiles::DefaultLit)->GetProgram();
    const GLuint fallback = FallbackTexture::Get();
    const std::size_t loads = FallbackTexture::TimesLoaded();
    ASSERT_TRUE(glIsProgram(program));
    ASSERT_TRUE(glIsTexture(fallback));

    SharedGlObjects::Release();
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_FALSE(glIsTexture(fallback));
    EXPECT_NE(FallbackTexture::Get(), 0u);
    EXPECT_EQ(FallbackTexture::TimesLoaded(), loads + 1);
    EXPECT_TRUE(glIsProgram(ShaderCache::Get(ShaderFiles::DefaultLit)->GetProgram()));
}
