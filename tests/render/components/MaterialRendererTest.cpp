/*
 * The Material Renderer component is tested with a real GL context, a temporary project and a
 * headless ImGui. The tests cover how it reads and writes each texture slot's file and sampling
 * settings into the entity's mesh material, and when those textures load. They also cover how its
 * inspector loads material files, edits slot settings and takes images dragged from the project
 * browser. The fixture opens a project holding two small images and, after each test, clears the
 * material, the project and the shader cache. Helpers build a slot's JSON, read a texture's GL
 * parameters, draw the inspector while logging its text, and find where a slot's picture is drawn.
 */
#include "render/components/MaterialRenderer.h"
#include "app/Application.h"
#include "app/gui/FileDialog.h"
#include "app/gui/Icons.h"
#include "app/gui/ProjectBrowserFilePayload.h"
#include "render/ShaderCache.h"
#include "render/material/Material.h"
#include "scene/Entity.h"
#include "scene/ecs/ComponentRegistry.h"
#include "scene/project/Project.h"
#include "support/GlContext.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

using Corvantis::ECS::MaterialRenderer;
using Corvantis::GUI::FileDialog;
using Corvantis::Material::Material;
using nlohmann::json;

namespace {
// The registry gives a base Component; dynamic_cast yields null when it is not a MaterialRenderer,
// and release hands ownership to the new pointer either way.
std::unique_ptr<MaterialRenderer> makeRenderer()
{
    auto component = Corvantis::ECS::ComponentRegistry::Get().Create("Material Renderer", "id");
    return std::unique_ptr<MaterialRenderer>(dynamic_cast<MaterialRenderer*>(component.release()));
}

// The JSON of one texture slot as the component stores it; the defaults are trilinear
// minification, linear magnification, repeat on both axes and a UV scale of 1.
json slot(const std::string& path, int minFilter = GL_LINEAR_MIPMAP_LINEAR, int magFilter = GL_LINEAR,
          int wrapS = GL_REPEAT, int wrapT = GL_REPEAT, double uvX = 1.0, double uvY = 1.0)
{
    return {{"filePath", path},
            {"settings",
             {{"minFilter", minFilter},
              {"magFilter", magFilter},
              {"wrapS", wrapS},
              {"wrapT", wrapT},
              {"uvScale", {{"x", uvX}, {"y", uvY}}}}}};
}

// Binds the texture to GL_TEXTURE_2D of the current context and leaves it bound.
GLint parameterOf(int texture, GLenum name)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// An open project in a temporary folder holding two images, with a GL context
// for the textures and an entity whose mesh takes the material.
class MaterialRendererTest : public testing::Test {
protected:
    // wood.png is 2 x 2 with 3 channels (12 bytes), bumps.png a single pixel; relative slot paths
    // are resolved against the project opened here.
    void SetUp() override
    {
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        ASSERT_TRUE(TempDir::WritePng(project / "assets/wood.png", 2, 2, 3, std::vector<unsigned char>(12, 200)));
        ASSERT_TRUE(TempDir::WritePng(project / "assets/bumps.png", 1, 1, 3, {128, 128, 255}));
        Application::Get().SetProject(std::make_shared<Corvantis::Project::Project>(project / "project.corvantis"));
    }
    // The project and the shader cache are held by singletons that outlive the fixture, so each
    // test leaves them empty for the next.
    void TearDown() override
    {
        entity.mesh.material.reset();
        Application::Get().SetProject(nullptr);
        Corvantis::Graphics::ShaderCache::Clear();
    }
    Material* material() const { return entity.mesh.material.get(); }

    // Members are made in this order and destroyed in reverse, so the renderer and the entity go
    // before the project folder and the GL context.
    SettingsFolder settings;
    GlContext gl{32, 32};
    TempDir project;
    LogCapture log;
    Entity entity{"Box", false};
    std::unique_ptr<MaterialRenderer> renderer = makeRenderer();
};
} // namespace

// What is stored comes back: each slot's file, filters, wrap modes and UV scale;
// files are loaded (from the project for relative paths) at the first chance with
// a GL context, and their sampling applied; slots without a file stay empty
// rather than taking the fallback image.
TEST_F(MaterialRendererTest, StoredSlotsComeBackAndTheirTexturesLoad)
{
    // The roughness file does not exist, and specular has settings but no file; both must still
    // come back as written.
    const json data = {
        {"materialPath", "assets/wood.crvmat"},
        {"textures",
         {{"albedo", slot("assets/wood.png", GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_REPEAT, 2.0, 0.5)},
          {"normal", slot((project / "assets/bumps.png").string())},
          {"specular", slot("", GL_LINEAR, GL_LINEAR, GL_MIRRORED_REPEAT, GL_REPEAT, 3.0, 3.0)},
          {"roughness", slot("assets/missing.png")}}}};
    renderer->Deserialize(data, &entity);
    ASSERT_NE(material(), nullptr);
    EXPECT_EQ(material()->GetFilePath(), project / "assets/wood.crvmat");
    EXPECT_EQ(material()->albedo.id, 0) << "nothing loads without a draw";
    // The normal path was given absolute and stays absolute; the relative ones stay relative.
    EXPECT_EQ(renderer->Serialize(&entity), data) << "stored as read, paths relative to the project as they were";

    material()->LoadQueuedTextures();
    EXPECT_NE(material()->albedo.id, 0);
    EXPECT_EQ(parameterOf(material()->albedo.id, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(parameterOf(material()->albedo.id, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_NE(material()->normal.id, 0);
    EXPECT_EQ(material()->specular.id, 0) << "an empty path loads nothing";
    EXPECT_EQ(material()->specular.filePath, "");
    EXPECT_EQ(material()->roughness.id, 0);
    // A missing file logs an error naming it and leaves its slot without a texture.
    EXPECT_TRUE(log.Contains("assets/missing.png", LogCapture::Error));
    EXPECT_EQ(renderer->Serialize(&entity), data) << "loading changes nothing stored";

    // Read again, the old textures are not kept.
    const GLuint old = static_cast<GLuint>(material()->albedo.id);
    // Reading the same data again queues new loads, and the load deletes the texture the slot held
    // before.
    renderer->Deserialize(data, &entity);
    material()->LoadQueuedTextures();
    EXPECT_FALSE(glIsTexture(old));
}

// Nothing changes for data that names no material; a slot missing a key or
// holding a wrong value is refused before anything changes; a slot left out
// comes from the material file when it can be read, else stays empty.
TEST_F(MaterialRendererTest, BadDataChangesNothingAndMissingSlotsComeFromTheMaterialFile)
{
    Entity plain("Plain", false);
    // None of these names a material path, so no material is made.
    for (const char* text : {"null", "[1, 2]", R"({"textures": {}})", "{}"}) {
        renderer->Deserialize(json::parse(text), &plain);
        EXPECT_EQ(plain.mesh.material, nullptr) << text;
    }
    EXPECT_TRUE(renderer->Serialize(&plain).is_null());

    // A material file that does not exist still gives a material, with every slot at its default.
    renderer->Deserialize({{"materialPath", "assets/none.crvmat"}}, &entity);
    ASSERT_NE(material(), nullptr);
    for (int index = 0; index < Material::SlotCount; ++index)
        EXPECT_EQ(*material()->GetSlot(index), Corvantis::Material::TextureData{}) << index;
    const auto kept = entity.mesh.material;

    json missingKey = slot("assets/wood.png");
    missingKey["settings"].erase("wrapT");
    json infinite = slot("assets/wood.png");
    infinite["settings"]["uvScale"]["x"] = 1e300;
    json wrongKind = slot("assets/wood.png");
    wrongKind["filePath"] = 3;
    // The cases are a slot missing wrapT, a UV scale of 1e300, a number for the file path, and a
    // slot that is only text. Each must throw while the entity keeps the very same material.
    for (const json& bad : {missingKey, infinite, wrongKind, json("albedo")}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_THROW(
            renderer->Deserialize({{"materialPath", "assets/x.crvmat"}, {"textures", {{"normal", bad}}}}, &entity),
            json::exception);
        EXPECT_EQ(entity.mesh.material, kept);
    }

    Material file(project / "assets/stone.crvmat", "Stone", "a-uuid");
    file.data.albedo.filePath = "assets/wood.png";
    file.data.albedo.settings.uvScaleX = 4.0f;
    file.data.normal.filePath = "assets/bumps.png";
    ASSERT_TRUE(file.Save());
    // The file gives albedo and normal, but the entity's data names normal with an empty path, so
    // only albedo comes from the file.
    renderer->Deserialize({{"materialPath", "assets/stone.crvmat"}, {"textures", {{"normal", slot("")}}}}, &entity);
    EXPECT_EQ(material()->albedo.filePath, "assets/wood.png");
    EXPECT_EQ(material()->albedo.settings.uvScaleX, 4.0f);
    EXPECT_EQ(material()->normal.filePath, "") << "the entity's own slot wins";
    EXPECT_TRUE(material()->IsWritable()) << "its record was read from its file";
}

namespace {
// The inspector in a window of its own; what it wrote goes into text.
void inspectorWindow(MaterialRenderer& renderer, Entity& entity, std::string& text)
{
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(420.0f, 780.0f));
    ImGui::Begin("Details");
    // Everything the inspector writes between here and LogFinish collects in ImGui's log buffer,
    // which is copied before LogFinish ends the capture.
    ImGui::LogToBuffer();
    renderer.DrawInspector(&entity);
    text = GImGui->LogBuffer.c_str();
    ImGui::LogFinish();
    ImGui::End();
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // Searches again one character past each match, so overlapping matches are counted too.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A point on the line above a slot's "Choose Texture" button: its image, or its
// "No texture loaded".
ImVec2 slotPicture(const ImGuiHeadless& gui, const std::string& slotLabel)
{
    const auto button = gui.FindItem("Details", "Choose Texture##" + slotLabel);
    EXPECT_TRUE(button) << slotLabel;
    // 20 pixels in and 10 pixels above the button's top; the window's origin when the button is
    // not found.
    return button ? ImVec2(20.0f, button->Min.y - 10.0f) : ImVec2();
}
} // namespace

// "Load Material" as the user meets it: no project, no dialog; with one, the
// dialog starts in the project; a file that is no material is refused with an
// error; a material file chosen shows its textures.
TEST_F(MaterialRendererTest, LoadMaterialAssignsAChosenMaterialFileWithItsTextures)
{
    // A file with only a name, which the renderer must refuse as a material.
    TempDir::WriteFile(project / "broken.crvmat", R"({"name": "Broken"})");
    Material stone(project / "assets/stone.crvmat", "Stone", "a-uuid");
    stone.data.albedo.filePath = "assets/wood.png";
    ASSERT_TRUE(stone.Save());

    ImGuiHeadless gui;
    std::string text;
    const auto draw = [&] { inspectorWindow(*renderer, entity, text); };
    const std::string button = ICON_CI_FOLDER_OPENED " Load Material";
    Application::Get().SetProject(nullptr);
    gui.Frames(2, draw);
    EXPECT_NE(text.find("No material assigned."), std::string::npos) << text;
    const auto buttonRect = gui.FindItem("Details", button);
    ASSERT_TRUE(buttonRect);
    // The button acts on release, so the message shows only in the frame after the release and is
    // gone from the frame after that.
    gui.MoveMouse(buttonRect->GetCenter().x, buttonRect->GetCenter().y);
    gui.Frame(draw);
    gui.MouseButton(0, true);
    gui.Frame(draw);
    gui.MouseButton(0, false);
    gui.Frame(draw);
    EXPECT_NE(text.find("No project loaded!"), std::string::npos) << "said in the frame of the press: " << text;
    gui.Frame(draw);
    EXPECT_EQ(text.find("No project loaded!"), std::string::npos) << "and only then";
    FileDialog& dialog = FileDialog::Get();
    EXPECT_FALSE(dialog.IsOpened());

    Application::Get().SetProject(std::make_shared<Corvantis::Project::Project>(project / "project.corvantis"));
    // Clicks Load Material and waits two frames for the dialog, which must start in the project
    // folder. A folder is entered by clicking it twice, and then the file is chosen and opened.
    const auto choose = [&](const std::string& folder, const std::string& file) {
        ASSERT_TRUE(gui.ClickItem("Details", button, draw));
        gui.Frames(2, draw);
        ASSERT_TRUE(dialog.IsOpened(MaterialRenderer::LoadMaterialKey));
        EXPECT_EQ(dialog.GetCurrentPath(), project.Path().string());
        if (!folder.empty()) {
            const auto rect = gui.FindItem(dialog.WindowName(), std::string(FileDialog::FolderIcon) + " " + folder);
            ASSERT_TRUE(rect);
            gui.Click(rect->GetCenter().x, rect->GetCenter().y, draw);
            gui.Click(rect->GetCenter().x, rect->GetCenter().y, draw);
            gui.Frame(draw);
        }
        ASSERT_TRUE(gui.ClickItem(dialog.WindowName(), std::string(FileDialog::FileIcon) + " " + file, draw));
        ASSERT_TRUE(gui.ClickItem(dialog.WindowName(), "Open", draw));
        gui.Frames(2, draw);
        EXPECT_FALSE(dialog.IsOpened());
    };
    // The broken file leaves no material and logs an error with its full path.
    choose("", "broken.crvmat");
    EXPECT_EQ(material(), nullptr);
    EXPECT_TRUE(log.Contains("The material file " + (project / "broken.crvmat").string() + " holds no valid material",
                             LogCapture::Error));

    choose("assets", "stone.crvmat");
    ASSERT_NE(material(), nullptr);
    // The renderer keeps the absolute path but writes it relative to the project.
    EXPECT_EQ(renderer->materialPath, project / "assets/stone.crvmat");
    EXPECT_EQ(material()->data.name, "Stone");
    gui.Frames(2, draw);
    EXPECT_NE(material()->albedo.id, 0) << "the material's own albedo is shown";
    for (const char* section : {"Albedo", "Normal", "Specular", "Roughness"})
        EXPECT_TRUE(gui.FindItem("Details", section)) << section;
    // Only albedo has a file, so normal, specular and roughness each show "No texture loaded".
    EXPECT_EQ(occurrences(text, "No texture loaded"), 3u) << text;
    EXPECT_EQ(renderer->Serialize(&entity)["materialPath"], "assets/stone.crvmat");
}

// Each slot's filters act on its texture at once; magnification has no mipmaps;
// the UV scale fields of two slots are apart, and refuse what is not a number.
TEST_F(MaterialRendererTest, SlotSettingsEditTheirOwnSlot)
{
    renderer->Deserialize({{"materialPath", "assets/wood.crvmat"},
                           {"textures", {{"albedo", slot("assets/wood.png")}, {"normal", slot("")}}}},
                          &entity);
    ImGuiHeadless gui;
    std::string text;
    const auto draw = [&] { inspectorWindow(*renderer, entity, text); };
    gui.Frames(2, draw);
    ASSERT_NE(material()->albedo.id, 0);

    // Opens the slotNumber-th combo of that label, then clicks the entry in the popup, which ImGui
    // names "##Combo_00".
    const auto pick = [&](const std::string& combo, const std::string& entry, int slotNumber) {
        const auto combos = gui.FindItems("Details", combo);
        ASSERT_GT(combos.size(), static_cast<std::size_t>(slotNumber));
        gui.Click(combos[slotNumber].GetCenter().x, combos[slotNumber].GetCenter().y, draw);
        gui.Frame(draw);
        ASSERT_TRUE(gui.ClickItem("##Combo_00", entry, draw)) << entry;
        gui.Frame(draw);
    };
    pick("##Min Filter1", "Mipmap Nearest", 0);
    EXPECT_EQ(material()->albedo.settings.minFilter, GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(parameterOf(material()->albedo.id, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(material()->normal.settings.minFilter, GL_LINEAR_MIPMAP_LINEAR);
    pick("##Mag Filter2", "Mipmap Linear", 0);
    // Magnification has no mipmaps, so a mipmap entry leaves it linear.
    EXPECT_EQ(material()->albedo.settings.magFilter, GL_LINEAR);
    pick("##Mag Filter2", "Nearest", 0);
    EXPECT_EQ(parameterOf(material()->albedo.id, GL_TEXTURE_MAG_FILTER), GL_NEAREST);

    const auto fields = gui.FindItems("Details", "##UV Scale3x");
    ASSERT_GE(fields.size(), 2u);
    // Ctrl-click turns the field into text input, and Enter confirms what was typed.
    const auto type = [&](const ImRect& field, const char* typed) {
        gui.Key(GLFW_KEY_LEFT_CONTROL, true);
        gui.Click(field.GetCenter().x, field.GetCenter().y, draw);
        gui.Key(GLFW_KEY_LEFT_CONTROL, false);
        gui.TypeText(typed);
        gui.Frame(draw);
        gui.PressKey(GLFW_KEY_ENTER, draw);
    };
    // The second field belongs to the normal slot.
    type(fields[1], "5");
    EXPECT_EQ(material()->normal.settings.uvScaleX, 5.0f);
    EXPECT_EQ(material()->albedo.settings.uvScaleX, 1.0f) << "the other slot's field is another field";
    // Text that is no number leaves the albedo's scale at 1.
    type(gui.FindItems("Details", "##UV Scale3x")[0], "nan");
    EXPECT_EQ(material()->albedo.settings.uvScaleX, 1.0f);
}

// Files dragged from the project browser: an image replaces the slot's texture
// (the replaced one is deleted) and is stored relative to the project; anything
// else is refused with an error.
TEST_F(MaterialRendererTest, ImagesDroppedOnASlotReplaceItsTexture)
{
    renderer->Deserialize({{"materialPath", "assets/wood.crvmat"}, {"textures", {{"albedo", slot("assets/wood.png")}}}},
                          &entity);
    ImGuiHeadless gui;
    std::string text;
    // Kind 0 at first; the test sets it before each drag.
    Corvantis::GUI::ProjectBrowserFilePayload dragged{0, (project / "assets/bumps.png").string()};
    const auto draw = [&] {
        // Placed right of the 420-wide inspector, so the drag source never covers a slot.
        ImGui::SetNextWindowPos(ImVec2(500.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(200.0f, 100.0f));
        ImGui::Begin("Browser");
        ImGui::Button("file");
        if (ImGui::BeginDragDropSource()) {
            dragged.SetAsDragPayload();
            ImGui::EndDragDropSource();
        }
        ImGui::End();
        inspectorWindow(*renderer, entity, text);
    };
    gui.Frames(2, draw);
    const GLuint wood = static_cast<GLuint>(material()->albedo.id);
    ASSERT_NE(wood, 0u);
    const auto source = gui.FindItem("Browser", "file");
    ASSERT_TRUE(source);

    // Onto the normal slot, which shows no texture: first a file that is no image.
    dragged.fileKind = 5;
    // The normal slot shows no texture, so the point above its button is its "No texture loaded"
    // line.
    gui.Drag(source->GetCenter(), slotPicture(gui, "Normal"), draw);
    EXPECT_TRUE(log.Contains("Texture must be an image", LogCapture::Error));
    EXPECT_EQ(material()->normal.filePath, "");

    dragged.fileKind = Corvantis::GUI::ProjectBrowserFilePayload::ImageKind;
    gui.Drag(source->GetCenter(), slotPicture(gui, "Normal"), draw);
    EXPECT_EQ(material()->normal.filePath, "assets/bumps.png");
    EXPECT_NE(material()->normal.id, 0);

    // Onto the albedo's image: the image it showed is gone.
    gui.Drag(source->GetCenter(), slotPicture(gui, "Albedo"), draw);
    EXPECT_EQ(material()->albedo.filePath, "assets/bumps.png");
    EXPECT_NE(material()->albedo.id, 0);
    // The albedo's former texture is deleted when the dropped image replaces it.
    EXPECT_FALSE(glIsTexture(wood));
    gui.Frame(draw);
    // Albedo and normal now show images, leaving specular and roughness without.
    EXPECT_EQ(occurrences(text, "No texture loaded"), 2u) << text;
}
