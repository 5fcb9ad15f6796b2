/*
 * Loads the language file at most once and answers each string from it, falling back id by id to
 * the module's own table, so a language file that lacks some ids still yields text.
 */
#include "shared/locale/KeltoLocaleEx.h"

#include "shared/locale/ModuleResources.h"

KeltoLocaleEx& KeltoLocaleEx::Instance()
{
    static KeltoLocaleEx instance;
    return instance;
}

bool KeltoLocaleEx::Init(const std::string& cadName, int useRegistry)
{
    setUseRegistry(useRegistry);
    // A loaded file is kept even when the call names another CAD program.
    if (resourceDll())
        return true;
    return readLocaleAndLoadLanguage(cadName);
}

void KeltoLocaleEx::RestoreResourceHandle()
{
    FreeResourceDll();
}

std::string KeltoLocaleEx::GetString(unsigned id) const
{
    if (resourceDll()) {
        if (const std::string* text = resourceDll()->string(id))
            return *text;
    }
    const std::string* own = kelto::locale::moduleOwnResources().string(id);
    return own ? *own : std::string();
}
