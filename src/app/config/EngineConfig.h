#pragma once

#include "app/config/EditorFile.h"
#include "app/config/EngineConfigStruct.h"

namespace Corvantis {

// The editor's settings document, "settings.json" in the settings folder.
class EngineConfig : public EditorFile<EngineConfig, EngineConfigStruct> {
protected:
    // A first start lists the default package repository.
    void OnDefaultsCreated() override;

private:
    friend class EditorFile<EngineConfig, EngineConfigStruct>;
    EngineConfig() : EditorFile("settings.json") {}
};

} // namespace Corvantis
