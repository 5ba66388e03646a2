#include "app/Gettext.h"

// Until catalogues are loaded every text is shown as written.
namespace Corvantis {

const char* gettext(const char* messageId) { return messageId; }
const char* dgettext(const char*, const char* messageId) { return messageId; }
const char* ngettext(const char* singular, const char* plural, unsigned long count)
{
    return count == 1 ? singular : plural;
}
const char* pgettext(const char*, const char* messageId) { return messageId; }

} // namespace Corvantis
