#pragma once
#include "shared/locale/KeltoLocale.h"

#include <string>

// The AutoCAD plug-in's locale: one per module, asked for its strings by id.
// It leaves the module's resource chain alone; the plug-in's entry puts the
// language file into the chain itself.
class KeltoLocaleEx : public KeltoLocale {
public:
    static KeltoLocaleEx& Instance();

    // Reads the locale file and loads the language file unless one is loaded.
    bool Init(const std::string& cadName, int useRegistry) override;
    // Frees the language file.
    void RestoreResourceHandle() override;

    // The string with `id` from the language file; from the module's own
    // string table when no language file is loaded or it lacks the id (the
    // own table carries the same ids); empty when neither has it.
    std::string GetString(unsigned id) const;
};
