#pragma once

#include "app/config/EditorFile.h"
#include "app/config/EngineConfigStruct.h"

#include <string>

namespace Corvantis {

// The editor's settings document, "settings.json" in the settings folder.
class EngineConfig : public EditorFile<EngineConfig, EngineConfigStruct> {
public:
    // A plain file name, as "themeFile" must be: it names a file in the settings
    // folder and can lead nowhere else.
    static bool IsPlainFileName(const std::string& name);
    // A language list, as "language" must be: language tags (a letter, then
    // letters, digits, "_", "-", "@" or ".") separated by ":", empty ones allowed.
    static bool IsLanguageList(const std::string& languages);

protected:
    // A first start lists the default package repository.
    void OnDefaultsCreated() override;
    // A "themeFile" or "language" that could reach outside the settings folder or
    // the catalogue folder is replaced by its default, with a warning.
    void OnLoaded() override;

private:
    friend class EditorFile<EngineConfig, EngineConfigStruct>;
    EngineConfig() : EditorFile("settings.json") {}
};

} // namespace Corvantis
