#pragma once

#include <string>

// The editor's translation lookups over GNU .mo catalogues. They live in our own
// namespace: glibc exports the same names from <libintl.h>.
//
// The state is process-wide and meant for the main thread: start-up sets the
// language, binds the domain and chooses it once; drawing code then looks texts up.
// A returned translation stays valid until its domain is loaded again or unloaded.
namespace Corvantis {

// Stores a copy of the colon-separated language list that later bindings use.
// An empty list lets the environment variable "LANGUAGE" decide.
void setLanguage(const char* languages);
std::string getLanguage();

// Loads the catalogue of a domain: first the folder itself as a catalogue file,
// then folder/<language>/LC_MESSAGES/<domain>.mo for each language of the list in
// turn. True when a catalogue file was loaded (one with no strings counts too, and
// leaves a catalogue the domain already had in place).
bool bindtextdomain(const char* domain, const char* folder);

// Makes a copy of the name the current domain and returns it; null changes nothing
// and returns null.
const char* textdomain(const char* domain);

// The translation in the current domain, or the message id itself.
const char* gettext(const char* messageId);
// The same in a given domain; null means the current domain.
const char* dgettext(const char* domain, const char* messageId);
// Looks up the singular text when count is 1, the plural text otherwise. Each form
// is an entry of its own in the catalogue.
const char* ngettext(const char* singular, const char* plural, unsigned long count);
const char* dngettext(const char* domain, const char* singular, const char* plural, unsigned long count);
// Looks up context + '\x04' + messageId; the message id itself when untranslated.
const char* pgettext(const char* context, const char* messageId);

// Frees the catalogue of one domain (null does nothing), or of all domains and the
// current domain choice.
void unloadDomain(const char* domain);
void unloadAllDomains();

} // namespace Corvantis
