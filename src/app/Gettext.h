#pragma once

// The editor's translation lookups over GNU .mo catalogues. They live in our own
// namespace: glibc exports the same names from <libintl.h>.
namespace Corvantis {

const char* gettext(const char* messageId);
const char* dgettext(const char* domain, const char* messageId);
const char* ngettext(const char* singular, const char* plural, unsigned long count);
// Looks up context + '\x04' + messageId; the message id itself when untranslated.
const char* pgettext(const char* context, const char* messageId);

} // namespace Corvantis
