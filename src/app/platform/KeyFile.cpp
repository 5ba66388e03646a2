/*
 * Wraps a GLib GKeyFile that the object owns from construction to destruction. The setters edit it
 * in memory, and ToText serialises the whole of it, including the comments and translations kept
 * from Load.
 */
#include "app/platform/KeyFile.h"

#include <glib.h>

namespace Corvantis::Platform {

KeyFile::KeyFile() : file(g_key_file_new()) {}

KeyFile::~KeyFile() { g_key_file_free(file); }

bool KeyFile::Load(const std::filesystem::path& path, std::string& error)
{
    GError* failure = nullptr;
    const auto flags = static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS);
    // Keeping comments and translated keys lets ToText write a loaded file back without losing
    // them.
    if (g_key_file_load_from_file(file, path.c_str(), flags, &failure))
        return true;
    error = failure->message;
    g_error_free(failure);
    return false;
}

void KeyFile::SetString(const std::string& group, const std::string& key, const std::string& value)
{
    g_key_file_set_string(file, group.c_str(), key.c_str(), value.c_str());
}

void KeyFile::SetBoolean(const std::string& group, const std::string& key, bool value)
{
    g_key_file_set_boolean(file, group.c_str(), key.c_str(), value ? TRUE : FALSE);
}

void KeyFile::SetList(const std::string& group, const std::string& key, const std::vector<std::string>& values)
{
    std::vector<const gchar*> items;
    for (const std::string& value : values)
        items.push_back(value.c_str());
    g_key_file_set_string_list(file, group.c_str(), key.c_str(), items.data(), items.size());
}

std::vector<std::string> KeyFile::GetList(const std::string& group, const std::string& key) const
{
    std::vector<std::string> values;
    gsize count = 0;
    // A missing group or key yields a null list and a count of zero, so the loop adds nothing and
    // g_strfreev does nothing.
    gchar** items = g_key_file_get_string_list(file, group.c_str(), key.c_str(), &count, nullptr);
    for (gsize i = 0; i < count; ++i)
        values.emplace_back(items[i]);
    g_strfreev(items);
    return values;
}

std::string KeyFile::ToText() const
{
    gsize length = 0;
    gchar* data = g_key_file_to_data(file, &length, nullptr);
    // The returned length is used, not the terminating zero byte.
    std::string text(data, length);
    g_free(data);
    return text;
}

} // namespace Corvantis::Platform
