#pragma once
#include "shared/locale/ResourceFile.h"

#include <memory>
#include <string>

// The plug-ins' locale: finds the installation and its locale file
// ("local/local.xml"), reads the language chosen there for the plug-in's CAD
// name ("autocad", "solidworks") and loads that language's resource file, so
// that texts, menus and dialogs show in the user's language. The language
// file is data, never code: a missing or damaged one counts as a library
// that did not load, and the module's own resources stay in use.
//
// Paths come from HKLM "Software\Kelto" ("LocaleFile", "InstallDir") or from
// the module's own folder. Runs on the host's main thread.
class KeltoLocale {
public:
    static constexpr const char* kRegistryKey = "Software\\Kelto";
    // A path value must fit the 260-character buffer it was read into.
    static constexpr std::size_t kMaxPathCharacters = 259;

    KeltoLocale();
    virtual ~KeltoLocale();
    KeltoLocale(const KeltoLocale&) = delete;
    KeltoLocale& operator=(const KeltoLocale&) = delete;

    // Reads the locale file and loads the language file, which then answers
    // the module's resource lookups first. False when the locale file cannot
    // be found or read; true otherwise, also when no language file loaded.
    virtual bool Init(const std::string& cadName, int useRegistry);
    // Makes the module's resources answer as before Init.
    virtual void RestoreResourceHandle();
    // Frees the language file; lookups no longer reach it.
    virtual void FreeResourceDll();
    // Reads the locale file at `path` without loading a language file.
    virtual bool LoadFromFile(std::string path);

    // Empty when the paths cannot be found.
    std::string GetLocaleFile();
    std::string GetInstallDir();
    bool ReadPathsFromRegistry();
    bool ReadPathsFromModule();

    const std::string& cadName() const { return m_cadName; }
    const std::string& resourceDllPath() const { return m_resourceDllPath; }
    const std::string& configPath() const { return m_configPath; }
    // The loaded language file; null when none.
    const kelto::locale::ResourceFile* resourceDll() const { return m_resourceDll.get(); }

protected:
    void setUseRegistry(int useRegistry) { m_useRegistry = useRegistry; }
    // Reads the locale file for `cadName` and loads the language file it
    // names; false when the locale file cannot be read.
    bool readLocaleAndLoadLanguage(const std::string& cadName);

private:
    friend class KeltoLocaleXmlParser;

    bool lookUpPaths();

    std::string m_cadName;
    std::string m_resourceDllPath;
    std::string m_configPath;
    std::string m_localeFile;
    std::string m_installDir;
    std::unique_ptr<kelto::locale::ResourceFile> m_resourceDll;
    bool m_resourceHandleSaved = false;
    const kelto::locale::ResourceFile* m_savedResourceHandle = nullptr;
    int m_useRegistry = 0;
};
