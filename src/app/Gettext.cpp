/*
 * Keeps one process-wide state: the chosen language list, a loaded catalogue per domain name and
 * the current domain. bindtextdomain walks candidateSuffixes for the folder and the effective
 * language list, and keeps the first file that exists and loads. Every lookup falls back to the
 * message id it was given when the domain or the entry is missing. The map's transparent
 * comparator lets string_view keys find domains without building a string.
 */
#include "app/Gettext.h"

#include "app/MessageCatalog.h"

#include <spdlog/spdlog.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace {

struct CatalogueState {
    std::string languages;
    std::map<std::string, std::unique_ptr<MessageCatalog>, std::less<>> domains;
    std::optional<std::string> currentDomain;
};

CatalogueState& state()
{
    static CatalogueState instance;
    return instance;
}

std::string effectiveLanguages()
{
    if (!state().languages.empty())
        return state().languages;
    const char* environment = std::getenv("LANGUAGE");
    return environment != nullptr ? environment : "";
}

// The folder itself first, then one catalogue path per non-empty language name.
std::vector<std::string> candidateSuffixes(const std::string& languages, const std::string& domain)
{
    // Example: languages "de_AT::de" with domain "app" give "", "/de_AT/LC_MESSAGES/app.mo" and
    // "/de/LC_MESSAGES/app.mo"; the empty name between the colons is skipped.
    std::vector<std::string> suffixes{""};
    std::size_t start = 0;
    while (start < languages.size()) {
        std::size_t end = languages.find(':', start);
        if (end == std::string::npos)
            end = languages.size();
        if (end > start)
            suffixes.push_back("/" + languages.substr(start, end - start) + "/LC_MESSAGES/" + domain + ".mo");
        start = end + 1;
    }
    return suffixes;
}

// Missing files are the normal case while the language list is walked; a file that
// is there but refused is worth a line, since the user expected it to work.
std::unique_ptr<MessageCatalog> loadCandidate(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return nullptr;
    std::string error;
    auto catalog = MessageCatalog::Load(path, &error);
    if (!catalog)
        spdlog::warn("Message catalogue {} refused: {}", path, error);
    // A refused file gives null here too, so the caller goes on to the next candidate.
    return catalog;
}

const char* lookup(const char* domain, const char* messageId)
{
    if (messageId == nullptr)
        return nullptr;
    // A null domain stands for the current one; with none chosen yet, nothing is translated.
    if (domain == nullptr) {
        if (!state().currentDomain)
            return messageId;
        domain = state().currentDomain->c_str();
    }
    const auto it = state().domains.find(std::string_view(domain));
    if (it == state().domains.end())
        return messageId;
    const char* translation = it->second->Find(messageId);
    return translation != nullptr ? translation : messageId;
}

} // namespace

namespace Corvantis {

void setLanguage(const char* languages) { state().languages = languages != nullptr ? languages : ""; }

std::string getLanguage() { return state().languages; }

bool bindtextdomain(const char* domain, const char* folder)
{
    if (domain == nullptr || folder == nullptr)
        return false;
    for (const std::string& suffix : candidateSuffixes(effectiveLanguages(), domain)) {
        auto catalog = loadCandidate(folder + suffix);
        if (!catalog)
            continue;
        // An empty catalogue still ends the search as a success but is not stored, so the domain
        // keeps whatever catalogue it had.
        if (catalog->Count() > 0)
            state().domains.insert_or_assign(std::string(domain), std::move(catalog));
        return true;
    }
    return false;
}

const char* textdomain(const char* domain)
{
    if (domain == nullptr)
        return nullptr;
    // The returned pointer points into the stored copy, so it lasts until textdomain or
    // unloadAllDomains replaces or drops it.
    state().currentDomain = domain;
    return state().currentDomain->c_str();
}

const char* gettext(const char* messageId) { return lookup(nullptr, messageId); }

const char* dgettext(const char* domain, const char* messageId) { return lookup(domain, messageId); }

const char* ngettext(const char* singular, const char* plural, unsigned long count)
{
    return dngettext(nullptr, singular, plural, count);
}

const char* dngettext(const char* domain, const char* singular, const char* plural, unsigned long count)
{
    // A count of 0 takes the plural form, as in English.
    return lookup(domain, count == 1 ? singular : plural);
}

const char* pgettext(const char* context, const char* messageId)
{
    if (messageId == nullptr || context == nullptr)
        return gettext(messageId);
    const std::string joined = std::string(context) + '\x04' + messageId;
    const char* translation = gettext(joined.c_str());
    // Pointer comparison: gettext hands back its own argument when untranslated, so the temporary
    // joined key, which ends with this function, is replaced by the plain message id.
    return translation == joined.c_str() ? messageId : translation;
}

void unloadDomain(const char* domain)
{
    if (domain == nullptr)
        return;
    const auto it = state().domains.find(std::string_view(domain));
    if (it != state().domains.end())
        state().domains.erase(it);
}

void unloadAllDomains()
{
    // Pointers from earlier lookups into these catalogues, and the one textdomain returned, no
    // longer hold after this.
    state().domains.clear();
    state().currentDomain.reset();
}

} // namespace Corvantis
