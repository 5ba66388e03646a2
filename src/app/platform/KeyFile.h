#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct _GKeyFile;

namespace Corvantis::Platform {

// A freedesktop key file (desktop entries, mimeapps.list): groups of key=value lines.
// Values are escaped on writing the way the format asks (backslashes, line breaks, list
// separators); comments and keys the editor does not know survive a load and save.
class KeyFile {
public:
    KeyFile();
    ~KeyFile();
    KeyFile(const KeyFile&) = delete;
    KeyFile& operator=(const KeyFile&) = delete;

    // Reads the file; false with the reason in error when it is unreadable or malformed.
    bool Load(const std::filesystem::path& file, std::string& error);

    void SetString(const std::string& group, const std::string& key, const std::string& value);
    void SetBoolean(const std::string& group, const std::string& key, bool value);
    void SetList(const std::string& group, const std::string& key, const std::vector<std::string>& values);
    // Empty when the key is missing.
    std::vector<std::string> GetList(const std::string& group, const std::string& key) const;

    std::string ToText() const;

private:
    _GKeyFile* file;
};

} // namespace Corvantis::Platform
