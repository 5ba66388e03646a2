#pragma once

#include "render/components/OwnedFileDialog.h"
#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace Corvantis::Material {
struct TextureData;
}

namespace Corvantis::ECS {

// Gives an entity a material: a ".crvmat" file chosen in the inspector becomes the
// material of the entity's mesh (the mesh draws only for entities carrying this
// component), and the inspector edits the material's four texture slots (albedo,
// normal, specular, roughness): each slot's image, filters and UV scale. The mesh
// samples the albedo and normal slots; the other two are kept and stored all the
// same. Edits stay with the entity (its component data); the material file is
// never written from here.
//
// Files inside the open project are stored relative to its folder. Textures are
// loaded when the mesh first draws (or the inspector first shows them), so a scene
// loads without a GL context. Main thread only.
class MaterialRenderer : public Component {
public:
    MaterialRenderer();

    // Without a material: "Load Material" and its file dialog. With one: a section
    // per texture slot (see drawTextureSlot).
    void DrawInspector(Entity* entity) override;
    void Update(Entity* entity) override;
    void OnLoad(Entity* entity) override;
    // Null while the entity has no material; else "materialPath" and "textures"
    // with all four slots.
    nlohmann::json Serialize(Entity* entity) override;
    // Data that is not an object with "materialPath" changes nothing. Otherwise the
    // entity's mesh gets a new material for that file: its record read from the
    // file when it can be, the runtime slots taken from the record and then from
    // each slot present under "textures" (which wins), textures queued for loading.
    // A slot that lacks a key, or a value of the wrong kind, raises the JSON
    // library's error before anything changed.
    using Component::Deserialize;
    void Deserialize(const ComponentData& data, Entity* entity) override;

    // The editor of one runtime slot of the entity's material: its image (a drop
    // target for image files of the project browser), "Choose Texture" with its
    // file dialog, and the slot's filters and UV scale. slotIndex 0 to 3.
    void drawTextureSlot(const std::string& label, int slotIndex, Entity* entity);

    // A slot as component data: "filePath" and "settings" ("minFilter",
    // "magFilter", "wrapS", "wrapT" and "uvScale" {"x", "y"}).
    static nlohmann::json textureSlotToJson(const Material::TextureData& slot);
    // The same read back into the slot's file path and settings: every key is
    // required, integers are range-checked and UV scales finite (the JSON library's
    // errors otherwise, with the slot unchanged).
    static void textureSlotFromJson(const nlohmann::json& json, Material::TextureData& slot);

    // The shared file dialog's key for choosing a material.
    static constexpr const char* LoadMaterialKey = "LoadMaterial";
    // Component data names of the slots, in slot order.
    static constexpr const char* SlotNames[4] = {"albedo", "normal", "specular", "roughness"};

    // The material file last chosen with "Load Material"; informational.
    std::filesystem::path materialPath;

private:
    void drawLoadMaterial(Entity* entity);
    void loadChosenMaterial(const std::string& chosen, Entity* entity);
    void drawSlotImage(int slotIndex, Entity* entity);
    void drawChooseTexture(const std::string& label, int slotIndex, Entity* entity);
    void drawSlotSettings(const std::string& label, int slotIndex, Entity* entity);
    // The shared file dialog as this component opened it; closed when it goes.
    GUI::OwnedFileDialog dialog;
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool materialRendererRegistered =
    Corvantis::ECS::registerComponent<Corvantis::ECS::MaterialRenderer>();
}
