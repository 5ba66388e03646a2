#include "app/config/EngineConfig.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace Corvantis {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "de", "de_DE", "pt-BR", "sr@latin", "en_US.UTF-8"; never "." or "..".
bool isLanguageTag(const std::string& tag)
{
    if (tag.empty() || !isLetter(tag.front()))
        return false;
    return std::all_of(tag.begin(), tag.end(), [](char c) {
        return isLetter(c) || isDigit(c) || c == '_' || c == '-' || c == '@' || c == '.';
    });
}

} // namespace

void EngineConfig::OnDefaultsCreated()
{
    data.repos.push_back(Repository{"default", CORVANTIS_DEFAULT_PACKAGE_REPO, 1});
}

bool EngineConfig::IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
        name.find('\0') == std::string::npos;
}

bool EngineConfig::IsLanguageList(const std::string& languages)
{
    std::size_t start = 0;
    while (start <= languages.size()) {
        const std::size_t end = std::min(languages.find(':', start), languages.size());
        const std::string tag = languages.substr(start, end - start);
        if (!tag.empty() && !isLanguageTag(tag))
            return false;
        start = end + 1;
    }
    return true;
}

void EngineConfig::OnLoaded()
{
    AppearanceSettings& appearance = data.appearance;
    const AppearanceSettings defaults;
    if (!IsPlainFileName(appearance.themeFile)) {
        spdlog::warn("The setting \"themeFile\" must be the name of a file in the settings folder, not \"{}\"; "
                     "\"{}\" is used instead",
                     appearance.themeFile, defaults.themeFile);
        appearance.themeFile = defaults.themeFile;
    }
    if (!IsLanguageList(appearance.language)) {
        spdlog::warn("The setting \"language\" must be a language tag such as \"de\" or \"pt_BR\", not \"{}\"; "
                     "\"{}\" is used instead",
                     appearance.language, defaults.language);
        appearance.language = defaults.language;
    }
}

} // namespace Corvantis
