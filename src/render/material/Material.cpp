#include "render/material/Material.h"

#include "render/LoadTexture.h"

#include <glad/gl.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <array>

namespace Corvantis::Material {

namespace {
void deleteTexture(TextureData& slot)
{
    if (slot.id == 0)
        return;
    const GLuint texture = static_cast<GLuint>(slot.id);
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
    writable = false;
    data = value.get<MaterialData>();
    writable = true;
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
    slot->id = static_cast<int>(LoadTexture(path, slot->settings));
    if (slot->id == 0)
        return;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(slot->id));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, slot->settings.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, slot->settings.wrapT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, slot->settings.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, slot->settings.magFilter);
}

TextureData* Material::GetSlot(int slot)
{
    const std::array<TextureData*, SlotCount> slots{&albedo, &normal, &specular, &roughness};
    return slot >= 0 && slot < SlotCount ? slots[static_cast<std::size_t>(slot)] : nullptr;
}

void Material::OnDefaultsCreated()
{
    data.albedo = albedo;
    data.normal = normal;
    data.specular = specular;
    data.roughness = roughness;
}

} // namespace Corvantis::Material
