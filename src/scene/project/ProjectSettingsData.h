#pragma once

#include "app/JsonField.h"

#include <string>

#include <nlohmann/json.hpp>

// Every key is required when reading; keys the record does not know are dropped.

namespace Corvantis::Project {

// The project's settings file ("settings.corv" by default).
struct ProjectSettingsData {
    // Kept as read: older projects carry another tag here.
    std::string type = "Corvantis::Project::Settings";
    std::string productName = "Corvantis Project";
    std::string companyName = "Example Company";
    std::string description = "A Corvantis Project";
    // The product's version text, not a document version.
    std::string version = "v0.0.1";
    bool msaaEnabled = true;
    // Samples per pixel of the scene framebuffers; 0 with multisampling off.
    int msaaSampleCount = 8;

    bool operator==(const ProjectSettingsData&) const = default;
};
CORVANTIS_JSON_RECORD(ProjectSettingsData, type, productName, companyName, description, version, msaaEnabled,
                      msaaSampleCount)

} // namespace Corvantis::Project
