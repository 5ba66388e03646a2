#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The JSON library's own reading of the first value of the text (what follows it
// is ignored), as a document handed over in memory holds it: what the editor's
// fast reader must agree with.
nlohmann::json LibraryReading(const std::string& text);
