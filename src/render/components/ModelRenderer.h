#pragma once

#include "render/components/OwnedFileDialog.h"
#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

#include <optional>
#include <string>

namespace Corvantis::ECS {

// Gives its entity the geometry of a 3D model file: the file's triangle meshes,
// joined into one (see ModelImporter), replace the entity mesh's geometry, which
// then draws with the entity's material like any other (so nothing shows without
// a material renderer). The component draws nothing itself; the mesh keeps the
// model after the component is removed. Main thread only.
class ModelRenderer : public Component {
public:
    ModelRenderer();

    // The file in use, "Load Model" and its file dialog.
    void DrawInspector(Entity* entity) override;
    void Update(Entity* entity) override;
    // Loads the model when Deserialize has not already loaded this file.
    void OnLoad(Entity* entity) override;
    // {"file": file}.
    nlohmann::json Serialize(Entity* entity) override;
    // Takes "file" (a string; otherwise the JSON library's type error, nothing
    // changed) and loads that model at once.
    using Component::Deserialize;
    void Deserialize(const ComponentData& data, Entity* entity) override;

    // Imports the file (stored path, resolved through the open project) into the
    // entity's mesh. An empty path or a failed import leaves the mesh as it was and
    // logs why; false then.
    bool LoadModel(Entity* entity, const std::string& path);

    // The shared file dialog's key for choosing a model.
    static constexpr const char* ChooseModelKey = "ChooseModel";
    static constexpr const char* ModelFilter = ".obj,.fbx,.dae,.3ds,.gltf,.glb";

    // The model file as stored: relative to the open project when inside it.
    std::string file;

private:
    // The file whose import was last attempted, so each change loads once.
    std::optional<std::string> attempted;
    GUI::OwnedFileDialog dialog;
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool modelRendererRegistered =
    Corvantis::ECS::registerComponent<Corvantis::ECS::ModelRenderer>();
}
