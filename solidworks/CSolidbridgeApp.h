#pragma once
#include "shared/locale/KeltoLocale.h"

// The add-in module's application: when SolidWorks (or regsvr32) loads the
// module it starts the locale for "solidworks", so that notices come in the
// user's language, and readies the link to the client with the add-in's
// request handlers; when the module is
// unloaded it frees the language file.
class CSolidbridgeApp {
public:
    bool InitInstance();
    int ExitInstance();

private:
    KeltoLocale m_locale;
};

// The module's one application, built and started when the module loads.
CSolidbridgeApp& theApp();
