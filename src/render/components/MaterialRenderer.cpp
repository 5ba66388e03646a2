/*
 * Implements the material renderer's inspector and persistence. Without a material, the inspector
 * opens a dialog for a .crvmat file, whose record must read before it is given to the mesh. With
 * one, it shows per slot an image drop target, a texture chooser, and filter and UV scale controls
 * that write straight into the slot's settings and, for filters, into the GL texture. Serialize
 * writes each slot's path and settings. Deserialize parses them all first, then builds a fresh
 * material from its record, overrides the stored slots and queues their textures.
 */
#include "render/components/MaterialRenderer.h"

#include "app/Application.h"
#include "app/ResourceChanges.h"
#include "app/gui/Icons.h"
#include "app/gui/ProjectBrowserFilePayload.h"
#include "app/gui/components/FormTable.h"
#include "render/material/Material.h"
#include "render/material/MaterialJson.h"
#include "scene/Entity.h"
#include "scene/project/Project.h"
#include "scene/project/ProjectFilePath.h"

#include <glad/gl.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace Corvantis::ECS {

namespace {
using Material::MaterialJson;
using Material::TextureData;
using Project::ProjectFilePath;

// Indexed by slot index, in the same order as SlotNames.
constexpr std::array<const char*, 4> SlotLabels{"Albedo", "Normal", "Specular", "Roughness"};
const std::vector<std::string> FilterNames{"Nearest", "Linear", "Mipmap Nearest", "Mipmap Linear"};
// FilterNames and MinFilters share indices: the combo index picks the GL constant, so index 2
// stores GL_NEAREST_MIPMAP_NEAREST.
constexpr std::array<int, 4> MinFilters{GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
constexpr const char* NoProjectText = "No project loaded!";

// The inverse of MinFilters; any other value, including an unknown one, shows as index 3, Mipmap
// Linear.
int minFilterIndex(int filter)
{
    switch (filter) {
    case GL_NEAREST: return 0;
    case GL_LINEAR: return 1;
    case GL_NEAREST_MIPMAP_NEAREST: return 2;
    default: return 3;
    }
}

// Magnification knows no mipmaps: both mipmap entries store GL_LINEAR.
int magFilterIndex(int filter)
{
    // Any value other than GL_NEAREST and GL_LINEAR shows as index 2. Choosing entry 2 or 3 stores
    // GL_LINEAR, which reads back as index 1 on the next frame.
    switch (filter) {
    case GL_NEAREST: return 0;
    case GL_LINEAR: return 1;
    default: return 2;
    }
}

// Applies a sampling parameter to the slot's texture at once, when it has one.
void applyParameter(const TextureData& slot, GLenum parameter, int value)
{
    // With no loaded texture (id 0), only the stored setting changes and no GL call is made.
    if (slot.id == 0)
        return;
    Graphics::ResourceChanges::Note();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(slot.id));
    glTexParameteri(GL_TEXTURE_2D, parameter, value);
}

void separatorText(const std::string& label)
{
    ImGui::TextUnformatted(label.c_str());
    ImGui::Separator();
}

// The project's folder (or its "assets" folder) to start a file dialog in, or
// nothing while no project is open.
std::optional<std::string> projectFolder(const char* below = nullptr)
{
    const auto project = Application::Get().GetProject();
    if (project == nullptr)
        return std::nullopt;
    // For example, a project root of /work/game with below "assets" gives /work/game/assets.
    return (below != nullptr ? project->root / below : project->root).string();
}

// The tags the type is listed under.
constexpr std::string_view Categories[] = {"General"};
} // namespace

MaterialRenderer::MaterialRenderer()
{
    name = "Material Renderer";
    description = "Adds a material renderer component\nAllows the assignment of albedo, normal, and other types of "
                  "texture maps to an entity.";
    categories = Categories;
}

void MaterialRenderer::Update(Entity*) {}

void MaterialRenderer::OnLoad(Entity*) {}

void MaterialRenderer::DrawInspector(Entity* entity)
{
    // The assert stops a null entity in debug builds; other builds return instead.
    assert(entity != nullptr);
    if (entity == nullptr)
        return;
    ImGui::TextUnformatted(name.c_str());
    Material::Material* material = entity->mesh.material.get();
    if (material == nullptr) {
        drawLoadMaterial(entity);
        return;
    }
    // Loads textures still queued (Deserialize queues them), so the slot images can show before
    // the mesh first draws.
    material->LoadQueuedTextures();
    for (int index = 0; index < Material::Material::SlotCount; ++index) {
        const char* label = SlotLabels[static_cast<std::size_t>(index)];
        if (ImGui::CollapsingHeader(label, ImGuiTreeNodeFlags_DefaultOpen))
            drawTextureSlot(label, index, entity);
    }
}

void MaterialRenderer::drawLoadMaterial(Entity* entity)
{
    ImGui::TextUnformatted("No material assigned.");
    if (ImGui::Button(ICON_CI_FOLDER_OPENED " Load Material")) {
        if (const auto folder = projectFolder()) {
            dialog.Open(LoadMaterialKey, "Select Material", ".crvmat", *folder);
        } else {
            ImGui::TextUnformatted(NoProjectText);
        }
    }
    // Display is called every frame, not only in the frame of the click, so an open dialog keeps
    // being drawn until a path is chosen.
    dialog.Display(LoadMaterialKey, [this, entity](const std::string& chosen) { loadChosenMaterial(chosen, entity); });
}

// A material that cannot be read is not assigned at all, so no half-read material
// is ever drawn or saved.
void MaterialRenderer::loadChosenMaterial(const std::string& chosen, Entity* entity)
{
    auto material = std::make_shared<Material::Material>(std::filesystem::path(chosen), "", "");
    if (!material->ReadRecord())
        return;
    materialPath = chosen;
    // The runtime slots are taken from the record before the material reaches the mesh, so the
    // mesh never sees empty slots.
    material->UseRecordSlots();
    entity->mesh.material = std::move(material);
}

void MaterialRenderer::drawTextureSlot(const std::string& label, int slotIndex, Entity* entity)
{
    Material::Material* material = entity->mesh.material.get();
    // A material or slot that is missing draws nothing for this slot, and the later helpers
    // dereference both without checking.
    if (material == nullptr || material->GetSlot(slotIndex) == nullptr)
        return;
    // The slots' controls share their labels: each slot is a scope of its own.
    ImGui::PushID(label.c_str());
    separatorText(label);
    drawSlotImage(slotIndex, entity);
    drawChooseTexture(label, slotIndex, entity);
    drawSlotSettings(label, slotIndex, entity);
    ImGui::PopID();
}

void MaterialRenderer::drawSlotImage(int slotIndex, Entity* entity)
{
    Material::Material& material = *entity->mesh.material;
    const TextureData& slot = *material.GetSlot(slotIndex);
    if (slot.id != 0) {
        // The GL texture name serves as ImGui's texture id. The v coordinates run from 1 to 0 to
        // flip the image, because GL stores rows bottom first.
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(slot.id)), ImVec2(128.0f, 128.0f),
                     ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
    } else {
        ImGui::TextUnformatted("No texture loaded");
    }
    if (!ImGui::BeginDragDropTarget())
        return;
    if (const auto dropped = GUI::ProjectBrowserFilePayload::AcceptDrop()) {
        // Only files the project browser marks as images are taken; anything else logs an error
        // and leaves the slot as it was.
        if (dropped->fileKind != GUI::ProjectBrowserFilePayload::ImageKind)
            spdlog::error("Texture must be an image");
        else
            material.SetTexture(slotIndex, ProjectFilePath::Stored(dropped->path));
    }
    ImGui::EndDragDropTarget();
}

void MaterialRenderer::drawChooseTexture(const std::string& label, int slotIndex, Entity* entity)
{
    const std::string button = "Choose Texture##" + label;
    // Measures only the visible text before "##" (hide-after flag true), plus both frame paddings.
    const float width = ImGui::CalcTextSize(button.c_str(), nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
    // Right-aligns the button: with 300 pixels available and a width of 120, the cursor moves 180.
    // max(0, ...) keeps it from moving left in a narrower region.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - width));
    // One dialog key per slot label, so each chooser's Display answers only the dialog its own
    // button opened.
    const std::string key = "SelectTexture_" + label;
    if (ImGui::Button(button.c_str())) {
        if (const auto folder = projectFolder("assets")) {
            dialog.Open(key, "Select image file", ".png,.jpg,.jpeg", *folder);
        } else {
            ImGui::TextUnformatted(NoProjectText);
        }
    }
    // The material is looked up again when a file is chosen, so a material removed in between is
    // skipped.
    dialog.Display(key, [entity, slotIndex](const std::string& chosen) {
        if (const auto& material = entity->mesh.material)
            material->SetTexture(slotIndex, ProjectFilePath::Stored(chosen));
    });
}

void MaterialRenderer::drawSlotSettings(const std::string& label, int slotIndex, Entity* entity)
{
    using GUI::Components::ControlKind;
    using GUI::Components::FormEntry;
    ImGui::Indent();
    if (ImGui::CollapsingHeader(("Settings##" + label).c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
        // Dereferenced without a check because drawTextureSlot already ruled out a missing
        // material or slot.
        TextureData& slot = *entity->mesh.material->GetSlot(slotIndex);
        int minIndex = minFilterIndex(slot.settings.minFilter);
        int magIndex = magFilterIndex(slot.settings.magFilter);
        // The vec4 is only the control's storage; z and w are unused, and only x and y reach the
        // settings.
        glm::vec4 uvScale(slot.settings.uvScaleX, slot.settings.uvScaleY, 0.0f, 0.0f);

        GUI::Components::FormTable form;
        // These callbacks capture slot, minIndex and magIndex by reference, so the form is drawn
        // inside this block, where all three are alive.
        form.Add(FormEntry("Min Filter", &minIndex)).SetOptions(FilterNames).SetOnChange([&slot, &minIndex] {
            slot.settings.minFilter = MinFilters[static_cast<std::size_t>(minIndex)];
            applyParameter(slot, GL_TEXTURE_MIN_FILTER, slot.settings.minFilter);
        });
        form.Add(FormEntry("Mag Filter", &magIndex)).SetOptions(FilterNames).SetOnChange([&slot, &magIndex] {
            slot.settings.magFilter = magIndex == 0 ? GL_NEAREST : GL_LINEAR;
            applyParameter(slot, GL_TEXTURE_MAG_FILTER, slot.settings.magFilter);
        });
        // Read by the mesh at its next draw. A typed value that is not a finite
        // number is refused: the scene could not be saved with it.
        FormEntry& scale = form.Add(FormEntry("UV Scale", &uvScale)).SetControl(ControlKind::AxisVec2);
        scale.speed = 0.1f;
        scale.format = "%.3f";
        // The axes are checked separately: a non-finite x keeps the old x but still stores a valid
        // y.
        scale.SetOnChange([&slot, &uvScale] {
            if (std::isfinite(uvScale.x))
                slot.settings.uvScaleX = uvScale.x;
            if (std::isfinite(uvScale.y))
                slot.settings.uvScaleY = uvScale.y;
        });
        form.Draw();
    }
    ImGui::Unindent();
}

nlohmann::json MaterialRenderer::textureSlotToJson(const TextureData& slot)
{
    const TextureSettings& settings = slot.settings;
    return {{"filePath", slot.filePath},
            {"settings",
             {{"minFilter", settings.minFilter},
              {"magFilter", settings.magFilter},
              {"wrapS", settings.wrapS},
              {"wrapT", settings.wrapT},
              {"uvScale", {{"x", settings.uvScaleX}, {"y", settings.uvScaleY}}}}}};
}

void MaterialRenderer::textureSlotFromJson(const nlohmann::json& json, TextureData& slot)
{
    // at() throws when "settings" or "uvScale" is missing, before any value is read.
    const nlohmann::json& settings = json.at("settings");
    const nlohmann::json& uvScale = settings.at("uvScale");
    TextureSettings read;
    read.minFilter = MaterialJson::Integer(settings, "minFilter", true);
    read.magFilter = MaterialJson::Integer(settings, "magFilter", true);
    read.wrapS = MaterialJson::Integer(settings, "wrapS", true);
    read.wrapT = MaterialJson::Integer(settings, "wrapT", true);
    read.uvScaleX = MaterialJson::Float(uvScale, "x");
    read.uvScaleY = MaterialJson::Float(uvScale, "y");
    std::string path = MaterialJson::Text(json, "filePath");
    // Keep every read above these two assignments, so a throwing read leaves the slot untouched.
    slot.filePath = std::move(path);
    slot.settings = read;
}

nlohmann::json MaterialRenderer::Serialize(Entity* entity)
{
    assert(entity != nullptr);
    // Returns JSON null both for a null entity, once past the assert, and for an entity without a
    // material.
    if (entity == nullptr || entity->mesh.material == nullptr)
        return nullptr;
    Material::Material& material = *entity->mesh.material;
    nlohmann::json textures = nlohmann::json::object();
    for (int index = 0; index < Material::Material::SlotCount; ++index)
        textures[SlotNames[index]] = textureSlotToJson(*material.GetSlot(index));
    // The path comes from the material itself, not from materialPath, so it is also right for a
    // material set by Deserialize.
    return {{"materialPath", ProjectFilePath::Stored(material.GetFilePath().string())}, {"textures", textures}};
}

void MaterialRenderer::Deserialize(const ComponentData& view, Entity* entity)
{
    assert(entity != nullptr);
    // Without "materialPath", nothing is read and the mesh keeps its current material.
    if (entity == nullptr || !view.Find("materialPath"))
        return;
    // Read rarely, next to a material file each: the library's readers stay.
    const nlohmann::json data = view.ToJson();
    const std::string path = MaterialJson::Text(data, "materialPath");
    // Everything is read before anything changes.
    std::array<std::optional<TextureData>, Material::Material::SlotCount> stored;
    // A missing "textures" object or a missing slot name leaves that slot to the record's values.
    if (const auto textures = data.find("textures"); textures != data.end()) {
        for (int index = 0; index < Material::Material::SlotCount; ++index) {
            const auto slot = textures->find(SlotNames[index]);
            if (slot == textures->end())
                continue;
            // emplace makes a default TextureData for textureSlotFromJson to fill. A throw here
            // still leaves the entity untouched, since the material is built only afterwards.
            textureSlotFromJson(*slot, stored[static_cast<std::size_t>(index)].emplace());
        }
    }

    auto material = std::make_shared<Material::Material>(ProjectFilePath::Resolve(path), "", "");
    // A record that cannot be read still gives a material; its slots then come only from the
    // stored data.
    if (material->ReadRecord())
        material->UseRecordSlots();
    for (int index = 0; index < Material::Material::SlotCount; ++index) {
        const auto& read = stored[static_cast<std::size_t>(index)];
        if (!read)
            continue;
        TextureData& slot = *material->GetSlot(index);
        slot.filePath = read->filePath;
        slot.settings = read->settings;
        // Queued rather than loaded, so no GL call is made while a scene is read.
        material->QueueTexture(index);
    }
    // The previous material is replaced only now, after all parsing has succeeded.
    entity->mesh.material = std::move(material);
}

} // namespace Corvantis::ECS
