/*
 * Manages a material's four texture slots and its record on disk. A texture loads either at once
 * through SetTexture or later: QueueTexture marks a slot, and LoadQueuedTextures loads each marked
 * slot that has a path. UseRecordSlots copies the record's slot paths and settings into the live
 * slots, deletes their textures and queues all four. Save refuses while writable is false, which
 * an empty uuid at construction, a failed Load or a failed parse leaves in place.
 */
#include "render/material/Material.h"

#include "app/JsonReader.h"
#include "app/ResourceChanges.h"
#include "app/platform/FileLimits.h"
#include "app/platform/FileReader.h"
#include "render/LoadTexture.h"
#include "scene/project/ProjectFilePath.h"

#include <glad/gl.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace Corvantis::Material {

namespace {
void deleteTexture(TextureData& slot)
{
    // Id 0 marks an empty slot, so a second call on the same slot does nothing.
    if (slot.id == 0)
        return;
    const GLuint texture = static_cast<GLuint>(slot.id);
    Graphics::ResourceChanges::Note();
    glDeleteTextures(1, &texture);
    slot.id = 0;
}
} // namespace

Material::Material(std::filesystem::path path, std::string name, std::string uuid)
    : Config<MaterialData>(std::move(path)), writable(!uuid.empty())
{
    currentVersion = materialVersion;
    data.version = materialVersion;
    data.name = std::move(name);
    data.uuid = std::move(uuid);
}

Material::~Material()
{
    for (TextureData* slot : {&albedo, &normal, &specular, &roughness})
        deleteTexture(*slot);
}

bool Material::Load(GUI::ConfigErrorDialog* dialog)
{
    writable = Config<MaterialData>::Load(dialog);
    return writable;
}

void Material::LoadFromJson(const nlohmann::json& value)
{
    // writable is dropped before the conversion. If get throws, writable stays false, data is not
    // replaced, and Save will not write over the file.
    writable = false;
    data = value.get<MaterialData>();
    writable = true;
}

bool Material::ReadRecord()
{
    const std::string path = GetFilePath().string();
    std::string text;
    const Platform::FileReader reader;
    const auto read = reader.ReadDocument(path, text);
    if (read != Platform::FileReader::Outcome::Read) {
        spdlog::error("Cannot read the material file {}: {}", path,
                      reader.Explain(read, path, Platform::FileLimits::Document));
        return false;
    }
    try {
        // Errors thrown as nlohmann::json exceptions are logged and reported as false, with
        // writable left false by LoadFromJson.
        LoadFromJson(JsonReader().ParseWhole(text));
    } catch (const nlohmann::json::exception& error) {
        spdlog::error("The material file {} holds no valid material: {}", path, error.what());
        return false;
    }
    return true;
}

void Material::UseRecordSlots()
{
    const std::array<const TextureData*, SlotCount> recorded{&data.albedo, &data.normal, &data.specular,
                                                             &data.roughness};
    for (int index = 0; index < SlotCount; ++index) {
        TextureData& slot = *GetSlot(index);
        // Each live texture is deleted before its path changes. The slot is only queued, so the GL
        // loading waits for LoadQueuedTextures.
        deleteTexture(slot);
        const TextureData& source = *recorded[static_cast<std::size_t>(index)];
        // Only path, mode and settings are copied; the live slot keeps id 0 from the delete above.
        slot.filePath = source.filePath;
        slot.mode = source.mode;
        slot.settings = source.settings;
        QueueTexture(index);
    }
}

bool Material::Save()
{
    if (!writable) {
        spdlog::error("Not saving material {}: its data was not read from that file, and the file keeps what it holds",
                      GetFilePath().string());
        return false;
    }
    return Config<MaterialData>::Save();
}

void Material::SetTexture(int index, const std::string& path)
{
    TextureData* slot = GetSlot(index);
    if (slot == nullptr)
        return;
    deleteTexture(*slot);
    slot->filePath = path;
    // Clears the slot's queue mark so that a pending LoadQueuedTextures does not load it a second
    // time.
    queued[static_cast<std::size_t>(index)] = false;
    // The stored path is resolved for loading, while filePath keeps the stored form.
    slot->id = static_cast<int>(LoadTexture(Project::ProjectFilePath::Resolve(path).string(), slot->settings));
    // A failed load leaves id 0, so the parameters below are skipped and the slot reads as empty.
    if (slot->id == 0)
        return;
    Graphics::ResourceChanges::Note();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(slot->id));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, slot->settings.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, slot->settings.wrapT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, slot->settings.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, slot->settings.magFilter);
}

void Material::QueueTexture(int slot)
{
    if (slot >= 0 && slot < SlotCount)
        queued[static_cast<std::size_t>(slot)] = true;
}

void Material::LoadQueuedTextures()
{
    for (int index = 0; index < SlotCount; ++index) {
        if (!queued[static_cast<std::size_t>(index)])
            continue;
        // The mark is cleared before loading; a slot with an empty path is left unloaded and
        // unmarked.
        queued[static_cast<std::size_t>(index)] = false;
        const std::string path = GetSlot(index)->filePath;
        if (!path.empty())
            SetTexture(index, path);
    }
}

bool Material::HasQueuedTextures() const { return std::find(queued.begin(), queued.end(), true) != queued.end(); }

TextureData* Material::GetSlot(int slot)
{
    const std::array<TextureData*, SlotCount> slots{&albedo, &normal, &specular, &roughness};
    // Returns null outside 0 to SlotCount - 1, which SetTexture checks. The loops here stay within
    // that range.
    return slot >= 0 && slot < SlotCount ? slots[static_cast<std::size_t>(slot)] : nullptr;
}

void Material::OnDefaultsCreated()
{
    // Copies each live slot, id included, into the record.
    data.albedo = albedo;
    data.normal = normal;
    data.specular = specular;
    data.roughness = roughness;
}

} // namespace Corvantis::Material
