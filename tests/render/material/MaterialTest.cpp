/*
 * Tests how a material record is written to its file, read back from it, and how its runtime
 * texture slots behave. Save on a new material writes a fixed text with four default slots. Load
 * parses the file into data, and LoadFromJson runs the same parsing on a JSON value; the tests pin
 * which JSON types are coerced and which are refused. A save over an existing file is refused
 * unless the material read that file successfully. A missing file is created on Load. SetTexture
 * fills runtime slots with GL textures that the material deletes when they are replaced and when
 * the material is destroyed.
 */
#include "render/material/Material.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>

#include <sys/stat.h>

using Corvantis::Material::Material;
using Corvantis::Material::MaterialData;
using Corvantis::Material::TextureData;
using nlohmann::json;

namespace {

constexpr int Error = 4;

// A default slot as written at the top level of a material file.
const std::string DefaultSlot = R"({
    "filePath": "",
    "id": 0,
    "mode": 0,
    "settings": {
      "magFilter": 9729,
      "minFilter": 9987,
      "uvScaleX": 1.0,
      "uvScaleY": 1.0,
      "wrapS": 10497,
      "wrapT": 10497
    }
  })";

// What a new material's file holds: four default slots.
const std::string NewMaterialFile = "{\n  \"albedo\": " + DefaultSlot +
    ",\n  \"name\": \"Bricks\",\n  \"normal\": " + DefaultSlot + ",\n  \"roughness\": " + DefaultSlot +
    ",\n  \"specular\": " + DefaultSlot +
    ",\n  \"type\": \"Corvantis::Material\",\n  \"uuid\": \"0b7c6d3e-1f2a-4b5c-8d9e-0f1a2b3c4d5e\",\n  \"version\": "
    "1\n}";

// Same identifier as the one written into NewMaterialFile, so a material built with it saves to
// exactly that text.
constexpr const char* Uuid = "0b7c6d3e-1f2a-4b5c-8d9e-0f1a2b3c4d5e";

} // namespace

TEST(Material, ANewMaterialIsWrittenWithFourDefaultSlots)
{
    TempDir temp;
    // No file exists at this path yet, so Save may write at once without a Load first.
    Material material(temp / "bricks.crvmat", "Bricks", Uuid);
    ASSERT_TRUE(material.Save());
    // The expected text pins alphabetical key order at every level, two-space indent and no
    // trailing newline, so any change to the writer's formatting fails here.
    EXPECT_EQ(TempDir::ReadFile(temp / "bricks.crvmat"), NewMaterialFile);
}

TEST(Material, RoundTripsThroughItsFileExactly)
{
    TempDir temp;
    const auto path = temp / "stone.crvmat";
    MaterialData record;
    // A name with bytes beyond ASCII, a path with a space and a scale of 1e-7 check that strings
    // and small floats survive the text and read back equal.
    record.name = "Stone \xC3\xA9";
    record.uuid = Uuid;
    record.albedo = {
        7, "assets/stone albedo.png", 3, {GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_NEAREST, GL_NEAREST, 0.1f, 2.5f}};
    record.normal.filePath = "assets/stone_n.png";
    record.roughness.settings.uvScaleY = 1e-7f;
    {
        Material written(path, "Stone", Uuid);
        // Assigning data also replaces the name given to the constructor, so the saved name is the
        // record's and not "Stone".
        written.data = record;
        ASSERT_TRUE(written.Save());
    }
    const std::string firstText = TempDir::ReadFile(path);

    // Name and uuid are empty, so everything compared below has to come from the file.
    Material read(path, "", "");
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(read.data, record);
    // A successful Load makes the material writable, and writing back must reproduce the first
    // text byte for byte, so reading and writing are exact inverses for this record.
    ASSERT_TRUE(read.Save()) << "read from its file, it may be written back";
    EXPECT_EQ(TempDir::ReadFile(path), firstText);

    Material fromValue(path, "", "");
    // LoadFromJson fills only data; runtime slots such as albedo keep their defaults, as the last
    // check shows.
    fromValue.LoadFromJson(json::parse(firstText));
    EXPECT_EQ(fromValue.data, record);
    EXPECT_EQ(fromValue.albedo, TextureData{}) << "runtime slots are untouched";
}

TEST(Material, ReadingAcceptsAndRefusesValuesAsTheFormatSays)
{
    using Edit = std::function<void(json&)>;
    // Each case edits one key of a valid new-material document. A case with a check must load and
    // is then inspected. A case whose check is null must throw a json::exception whose text
    // contains error.
    struct Case {
        const char* what;
        Edit edit;
        // Empty: the document is refused with an error containing this text.
        std::function<void(const MaterialData&)> check;
        const char* error;
    };
    // Returns a reference into the document, so each edit lands in the albedo slot's settings.
    const auto settings = [](json& document) -> json& { return document["albedo"]["settings"]; };
    // Accepted cases show the coercions: true reads as 1 in integer fields and false as 0.0 in
    // floats, and fractions truncate toward zero, so 9729.9 gives 9729 and -2.7 gives -2. A
    // boolean mode is refused, although a boolean wrap is accepted, and so are text ids, numeric
    // names and values beyond the target type: 1e20 for an id, 2^32 for a filter, 1e300 for a
    // float.
    const Case cases[] = {
        {"boolean wrap", [&](json& d) { settings(d)["wrapS"] = true; },
         [](const MaterialData& m) { EXPECT_EQ(m.albedo.settings.wrapS, 1); }, nullptr},
        {"fractional filter", [&](json& d) { settings(d)["minFilter"] = 9729.9; },
         [](const MaterialData& m) { EXPECT_EQ(m.albedo.settings.minFilter, 9729); }, nullptr},
        {"boolean scale", [&](json& d) { settings(d)["uvScaleX"] = false; },
         [](const MaterialData& m) { EXPECT_EQ(m.albedo.settings.uvScaleX, 0.0f); }, nullptr},
        {"boolean version", [](json& d) { d["version"] = true; },
         [](const MaterialData& m) { EXPECT_EQ(m.version, 1); }, nullptr},
        {"negative fractional id", [](json& d) { d["normal"]["id"] = -2.7; },
         [](const MaterialData& m) { EXPECT_EQ(m.normal.id, -2); }, nullptr},
        {"no roughness", [](json& d) { d.erase("roughness"); }, nullptr, "'roughness'"},
        {"no scale", [&](json& d) { settings(d).erase("uvScaleY"); }, nullptr, "'uvScaleY'"},
        {"boolean mode", [](json& d) { d["albedo"]["mode"] = true; }, nullptr, "mode"},
        {"numeric name", [](json& d) { d["name"] = 5; }, nullptr, "name"},
        {"text id", [](json& d) { d["albedo"]["id"] = "7"; }, nullptr, "id"},
        {"settings not an object", [](json& d) { d["albedo"]["settings"] = 3; }, nullptr, "number"},
        {"huge id", [](json& d) { d["albedo"]["id"] = 1e20; }, nullptr, "out of range"},
        {"huge unsigned filter", [&](json& d) { settings(d)["magFilter"] = 4294967296u; }, nullptr, "out of range"},
        {"scale beyond a float", [&](json& d) { settings(d)["uvScaleX"] = 1e300; }, nullptr, "out of range"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case starts from a fresh parse, so no edit leaks into the next case.
        json document = json::parse(NewMaterialFile);
        test.edit(document);
        // The name "Kept" is the marker that a refused document leaves data exactly as it was
        // constructed.
        Material material("unused.crvmat", "Kept", Uuid);
        if (test.check) {
            material.LoadFromJson(document);
            test.check(material.data);
            continue;
        }
        try {
            material.LoadFromJson(document);
            ADD_FAILURE() << "accepted";
        } catch (const json::exception& error) {
            EXPECT_NE(std::string(error.what()).find(test.error), std::string::npos) << error.what();
        }
        // A refused document must change nothing in data and must leave IsWritable false, which is
        // what keeps Save from writing.
        EXPECT_EQ(material.data.name, "Kept") << "the record stays as it was";
        EXPECT_FALSE(material.IsWritable());
    }
}

TEST(Material, ARecordNotReadFromItsFileIsNeverWrittenOverIt)
{
    TempDir temp;
    LogCapture log;
    const auto broken = temp / "broken.crvmat";
    // A truncated JSON text, so Load fails while parsing.
    TempDir::WriteFile(broken, "{ \"albedo\": ");

    Material material(broken, "", "");
    EXPECT_FALSE(material.Load());
    // This message names the file by its file name only, while the refusal from Save below carries
    // the full path.
    EXPECT_TRUE(log.Contains("Failed to load config file: broken.crvmat", Error));
    EXPECT_FALSE(material.Save());
    EXPECT_TRUE(log.Contains("Not saving material " + broken.string(), Error));
    EXPECT_EQ(TempDir::ReadFile(broken), "{ \"albedo\": ");

    // Not even as a new document once its reading failed.
    Material fresh(broken, "Fresh", Uuid);
    EXPECT_FALSE(fresh.Load());
    EXPECT_FALSE(fresh.Save());

    // A valid file that was never read (a material rebuilt from component data).
    const auto valid = temp / "valid.crvmat";
    TempDir::WriteFile(valid, NewMaterialFile);
    // The file exists but was never read, so Save refuses rather than overwrite contents it has
    // not checked.
    Material rebuilt(valid, "", "");
    EXPECT_FALSE(rebuilt.Save());
    EXPECT_EQ(TempDir::ReadFile(valid), NewMaterialFile);

    // A file that is missing a key is reported the same way.
    json incomplete = json::parse(NewMaterialFile);
    incomplete.erase("specular");
    // The text is still valid JSON but lacks the specular key. Load fails with that key named in
    // the log, and again nothing is written.
    TempDir::WriteFile(valid, incomplete.dump());
    Material partial(valid, "", "");
    EXPECT_FALSE(partial.Load());
    EXPECT_TRUE(log.Contains("'specular'", Error));
    EXPECT_FALSE(partial.Save());
    EXPECT_EQ(TempDir::ReadFile(valid), incomplete.dump());
}

TEST(Material, ASaveThatFailsSaysSo)
{
    TempDir temp;
    LogCapture log;
    // The parent folder does not exist, so the write itself fails and is logged.
    Material nowhere(temp / "missing folder" / "new.crvmat", "New", Uuid);
    EXPECT_FALSE(nowhere.Save());
    EXPECT_TRUE(log.Contains("Failed to write", Error));

    Material endless(temp / "endless.crvmat", "Endless", Uuid);
    // A non-finite scale must make Save fail before any file appears at the path.
    endless.data.albedo.settings.uvScaleX = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(endless.Save());
    EXPECT_FALSE(std::filesystem::exists(temp / "endless.crvmat"));
}

TEST(Material, RuntimeSlotsOwnTheirTextures)
{
    // A current GL context is needed; the test stops early if one cannot be made.
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    GLuint first = 0, second = 0;
    {
        Material material("unused.crvmat", "", "");
        // Indices 4 and -1 lie outside the slots. SetTexture ignores them, GetSlot(4) returns
        // null, and every valid slot still holds id 0.
        material.SetTexture(4, "");
        material.SetTexture(-1, "");
        EXPECT_EQ(material.GetSlot(4), nullptr);
        for (int slot = 0; slot < Material::SlotCount; ++slot)
            EXPECT_EQ(material.GetSlot(slot)->id, 0) << "other indices do nothing";

        // An empty path puts the fallback image into the normal slot, sampled as the slot says.
        material.normal.settings.wrapS = GL_CLAMP_TO_EDGE;
        material.normal.settings.minFilter = GL_NEAREST;
        // An empty path loads a built-in fallback image 256 pixels wide and leaves filePath empty.
        material.SetTexture(1, "");
        first = static_cast<GLuint>(material.normal.id);
        ASSERT_NE(first, 0u);
        EXPECT_EQ(material.normal.filePath, "");
        GLint width = 0, wrap = 0, filter = 0;
        glBindTexture(GL_TEXTURE_2D, first);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(width, 256);
        EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
        EXPECT_EQ(filter, GL_NEAREST);

        // Setting the same slot again creates a new texture and deletes the previous one, so
        // replacing a slot leaks no GL names.
        material.SetTexture(1, "");
        second = static_cast<GLuint>(material.normal.id);
        EXPECT_FALSE(glIsTexture(first)) << "the replaced texture is deleted";
        EXPECT_TRUE(glIsTexture(second));

        LogCapture log;
        // A path that fails to load leaves id 0 but still records the path; the log is captured
        // around the failing load.
        material.SetTexture(0, "no/such/image.png");
        EXPECT_EQ(material.albedo.id, 0);
        EXPECT_EQ(material.albedo.filePath, "no/such/image.png");
    }
    // Leaving the block destroys the material, which must delete the texture still held in its
    // normal slot.
    EXPECT_FALSE(glIsTexture(second)) << "the material's textures go with it";
}

TEST(Material, AMissingFileIsCreatedFromTheRuntimeSlots)
{
    TempDir temp;
    Material material(temp / "made.crvmat", "Made", Uuid);
    material.albedo.filePath = "assets/a.png";
    material.albedo.settings.uvScaleX = 3.0f;
    // Load on a missing file creates the file from the runtime slots. The values set above become
    // the record and are written, and the material is writable afterwards.
    ASSERT_TRUE(material.Load());
    EXPECT_EQ(material.data.albedo.filePath, "assets/a.png");
    // The file is parsed independently, so the check relies on what was written and not on data.
    const MaterialData written = json::parse(TempDir::ReadFile(temp / "made.crvmat")).get<MaterialData>();
    EXPECT_EQ(written.albedo.settings.uvScaleX, 3.0f);
    EXPECT_TRUE(material.IsWritable());
}
