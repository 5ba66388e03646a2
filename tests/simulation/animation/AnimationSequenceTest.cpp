/*
 * Tests how an animation sequence moves between its JSON file, its fields and the project's asset
 * registry. Each test writes a file into a fresh project folder, constructs an AnimationSequence
 * on that path, then calls Load or Save and checks the fields, the file text and Registry::assets.
 * Construction and copying must leave the registry and the disk alone. Only Load and Save touch
 * them, and a failed call must change nothing. The tests cover a byte-exact round trip, uuid
 * creation for new sequences, registry writes that happen only when a record changes, upgrading
 * first-version frame files, and refusing broken or missing files.
 */
#include "simulation/animation/AnimationSequence.h"
#include "app/Utils.h"
#include "scene/assets/Registry.h"
#include "support/LogCapture.h"
#include "support/ProjectFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace fs = std::filesystem;
using Corvantis::Animation::AnimationSequence;
using Corvantis::Animation::Frame;
using Corvantis::Project::Assets::AssetRecord;
using Corvantis::Project::Assets::Registry;

namespace {

// A fixed uuid is stored in WalkFile, so the tests can check that Load takes the identity from the
// file rather than making a new one.
const std::string WalkId = "0e4c6d1a-7b1f-4c55-9a43-3f2d8e1b9c01";

// A sequence file as the editor writes it, with one frame.
const std::string WalkFile = R"({
  "duration": 2.5,
  "frames": [
    {
      "offset": [
        1.5,
        -2.0
      ],
      "speed": 0.125,
      "sprite": "assets/sprites/player.png"
    }
  ],
  "loop": true,
  "offset": [
    0.0,
    0.0
  ],
  "speed": 0.0,
  "sprite": "",
  "type": "Corvantis::Animation::Sequence",
  "uuid": ")" +
    WalkId + R"(",
  "version": 2
})";

// Each test gets its own project folder, so a record registered in one test does not appear in the
// next.
class AnimationSequenceTest : public testing::Test {
protected:
    ProjectFolder project;
    // The file sits under the project's assets folder, so its registry record stores the
    // project-relative path "assets/walk.animseq".
    fs::path walkPath = project / "assets/walk.animseq";
};

} // namespace

// Load takes every field from the file and registers the sequence under the file's uuid, not a new
// one. Save then reproduces the original text exactly.
TEST_F(AnimationSequenceTest, FileRoundTripsExactlyAndRegistersUnderItsOwnUuid)
{
    TempDir::WriteFile(walkPath, WalkFile);
    AnimationSequence walk(walkPath, "walk");
    EXPECT_TRUE(Registry::assets.empty()) << "constructing registers nothing";

    ASSERT_TRUE(walk.Load());
    EXPECT_EQ(walk.uuid, WalkId);
    EXPECT_EQ(walk.name, "walk");
    EXPECT_FLOAT_EQ(walk.duration, 2.5f);
    EXPECT_TRUE(walk.loop);
    ASSERT_EQ(walk.frames.size(), 1u);
    EXPECT_EQ(walk.frames[0].sprite, "assets/sprites/player.png");
    EXPECT_EQ(walk.frames[0].offset.y, -2.0f);
    // One record keyed by the uuid holds the uuid, the name given to the constructor, the
    // project-relative path, the sequence type tag and version 2.
    EXPECT_EQ(Registry::assets,
              (Registry::Table{{WalkId, {WalkId, "walk", "assets/walk.animseq", AnimationSequence::TypeTag, 2}}}));

    // Written back unchanged, byte for byte.
    fs::remove(walkPath);
    ASSERT_TRUE(walk.Save());
    EXPECT_EQ(TempDir::ReadFile(walkPath), WalkFile);
}

// A sequence that was never loaded starts with an empty uuid. Save must generate a uuid before
// registering, so no record ends up under the empty key.
TEST_F(AnimationSequenceTest, NewSequenceGetsItsUuidBeforeItIsRegistered)
{
    AnimationSequence run(walkPath, "run.animseq");
    run.duration = 0.75f;
    ASSERT_TRUE(run.Save());
    ASSERT_TRUE(Utils::IsUUID(run.uuid));
    EXPECT_EQ(Registry::assets.count(""), 0u);
    ASSERT_NE(Registry::FindByUUID(run.uuid), nullptr);

    // The defaults of an unset sequence are written here: an empty frame list, loop false, a zero
    // offset and speed, and an empty sprite.
    EXPECT_EQ(TempDir::ReadFile(walkPath),
              R"({
  "duration": 0.75,
  "frames": [],
  "loop": false,
  "offset": [
    0.0,
    0.0
  ],
  "speed": 0.0,
  "sprite": "",
  "type": "Corvantis::Animation::Sequence",
  "uuid": ")" + run.uuid +
                  R"(",
  "version": 2
})");

    // Reading the file back under another name shows that the generated uuid and the duration were
    // persisted.
    AnimationSequence again(walkPath, "run");
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.uuid, run.uuid);
    EXPECT_FLOAT_EQ(again.duration, 0.75f);
}

TEST_F(AnimationSequenceTest, RegisteringAgainAsItIsLeavesTheRegistryFileAlone)
{
    TempDir::WriteFile(walkPath, WalkFile);
    AnimationSequence walk(walkPath, "walk");
    ASSERT_TRUE(walk.Load());
    // The registry file is overwritten with a marker, so any later write of the registry would
    // show up as changed text.
    TempDir::WriteFile(project.RegistryFile(), "untouched");

    // Loading the same file under the same name again, and saving a changed duration, both leave
    // the record as it was, so the registry is not rewritten.
    AnimationSequence again(walkPath, "walk");
    ASSERT_TRUE(again.Load());
    walk.duration = 4.0f;
    ASSERT_TRUE(walk.Save());
    const AnimationSequence copy = walk;
    EXPECT_EQ(TempDir::ReadFile(project.RegistryFile()), "untouched");

    // Only a changed record is written.
    AnimationSequence renamed(walkPath, "Walk Cycle");
    // A different name changes the record, and only then is the registry file written again.
    ASSERT_TRUE(renamed.Load());
    EXPECT_NE(TempDir::ReadFile(project.RegistryFile()).find("Walk Cycle"), std::string::npos);
}

TEST_F(AnimationSequenceTest, CopiesKeepEveryFieldWithoutTouchingRegistryOrFile)
{
    // The object is built and filled by hand and never loaded or saved, so copying alone must not
    // create the file or a record.
    AnimationSequence walk(walkPath, "walk.animseq");
    walk.uuid = WalkId;
    walk.duration = 3.0f;
    walk.loop = true;
    walk.frames.push_back(Frame{});
    const AnimationSequence copy = walk;
    EXPECT_TRUE(Registry::assets.empty());
    EXPECT_FALSE(fs::exists(walkPath));
    EXPECT_EQ(copy.uuid, WalkId);
    EXPECT_EQ(copy.name, "walk.animseq");
    EXPECT_EQ(copy.GetFilePath(), walkPath);
    EXPECT_EQ(copy.duration, 3.0f);
    EXPECT_TRUE(copy.loop);
    EXPECT_EQ(copy.frames.size(), 1u);
}

// A first-version file is a lone frame record: offset, speed and sprite at the top level, with no
// type, uuid or version. Its fields go into the data member, duration falls back to 1.0 and loop
// to false.
TEST_F(AnimationSequenceTest, FrameRecordFilesOfTheFirstVersionAreUpgradedWithAUuid)
{
    const std::string old =
        "{\n  \"offset\": [\n    4.0,\n    0.5\n  ],\n  \"speed\": 2.0,\n  \"sprite\": \"a.png\"\n}";
    TempDir::WriteFile(walkPath, old);
    AnimationSequence walk(walkPath, "walk");
    ASSERT_TRUE(walk.Load());
    EXPECT_TRUE(Utils::IsUUID(walk.uuid));
    EXPECT_EQ(walk.data.offset.x, 4.0f);
    EXPECT_EQ(walk.data.sprite, "a.png");
    EXPECT_FLOAT_EQ(walk.duration, 1.0f);
    EXPECT_FALSE(walk.loop);
    EXPECT_NE(Registry::FindByUUID(walk.uuid), nullptr);

    // The file now carries the identity it was registered under.
    AnimationSequence reread(walkPath, "walk");
    // The second Load sees the same uuid, so the first Load wrote the generated uuid back into the
    // file it upgraded.
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.uuid, walk.uuid);
    EXPECT_EQ(reread.data.speed, 2.0f);
}

TEST_F(AnimationSequenceTest, BrokenFilesAreRefusedAndLeftAsTheyAre)
{
    // Each case pairs a broken file with a substring that the error log must contain. For example,
    // 1e300 is a valid JSON number but lies far above the largest float, about 3.4e38.
    const struct {
        const char* name;
        std::string content;
        const char* reason;
    } cases[] = {
        {"not JSON", "{\"uuid\": ", "parse error"},
        {"not an object", "[1, 2]", "must be a JSON object"},
        {"another kind", R"({"type": "Corvantis::Material", "version": 2})", "not an animation sequence"},
        {"negative duration",
         R"({"type": "Corvantis::Animation::Sequence", "version": 2, "uuid": "x", "duration": -1, "loop": false,
             "frames": [], "offset": [0, 0], "speed": 0, "sprite": ""})",
         "not below 0"},
        {"duration too large for a float",
         R"({"type": "Corvantis::Animation::Sequence", "version": 2, "uuid": "x", "duration": 1e300, "loop": false,
             "frames": [], "offset": [0, 0], "speed": 0, "sprite": ""})",
         "number 1e+300 is out of range for key 'duration'"},
        {"no uuid",
         R"({"type": "Corvantis::Animation::Sequence", "version": 2, "duration": 1, "loop": false, "frames": [],
             "offset": [0, 0], "speed": 0, "sprite": ""})",
         "key 'uuid' not found"},
        {"short offset",
         R"({"type": "Corvantis::Animation::Sequence", "version": 2, "uuid": "x", "duration": 1, "loop": false,
             "frames": [], "offset": [0], "speed": 0, "sprite": ""})",
         "two numbers"},
    };
    // For every case, Load must fail without partly filling the object, without rewriting the file
    // and without registering anything.
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        TempDir::WriteFile(walkPath, broken.content);
        AnimationSequence walk(walkPath, "walk");
        // A non-default duration is set so that any field assigned before the failure was detected
        // would be caught.
        walk.duration = 7.0f;
        LogCapture log;
        EXPECT_FALSE(walk.Load());
        EXPECT_TRUE(log.Contains(broken.reason, spdlog::level::err));
        EXPECT_EQ(walk.duration, 7.0f);
        EXPECT_TRUE(walk.uuid.empty());
        EXPECT_EQ(TempDir::ReadFile(walkPath), broken.content);
        EXPECT_TRUE(Registry::assets.empty());
    }

    LogCapture log;
    // A missing path fails with a logged error, and Load must not create the file.
    AnimationSequence missing(project / "assets/gone.animseq", "gone");
    EXPECT_FALSE(missing.Load());
    EXPECT_TRUE(log.Contains("does not exist", spdlog::level::err));
    EXPECT_FALSE(fs::exists(project / "assets/gone.animseq"));
}

TEST_F(AnimationSequenceTest, SaveReportsAFileThatCannotBeWritten)
{
    // The parent folders do not exist, so the write fails. A failed Save must leave the registry
    // empty.
    AnimationSequence walk(project / "no/such/folder/walk.animseq", "walk");
    LogCapture log;
    EXPECT_FALSE(walk.Save());
    EXPECT_TRUE(Registry::assets.empty());
}
